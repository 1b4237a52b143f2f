#pragma once

#include "editor/browser/PresetManagerView.h"
#include "presets/ColourTags.h"
#include "processor/TestSynthAudioProcessor.h"

#include "BrowserTestSupport.h"
#include "LibraryTree.h"
#include "tests/support/MessagePump.h"

namespace zr5
{

/** The preset bar on a panel of the design size, its browser laid over the panel, with a
    library of three packs and choosers and the shop page replaced by recorders.
*/
struct PresetBrowser : LibraryTree
{
    PresetBrowser()
    {
        for (auto* name : { "Bass", "Keys", "Pads" })
            for (int i = 1; i <= 3; ++i)
                preset (name, juce::String (name) + " " + juce::String (i) + ".kivo", "<ZRSY01/>");
        ColourTags::writeTag (folders.presets.getChildFile ("Keys/Keys 2.kivo"), "r",
                              folders.tags());
        file ("KIVO Audio/settings/ZR-5/00 INIT.kivo", "<ZRSY01/>");
        build();
    }

    /** The bar and its browser built afresh on the library as it is now; unless told not to
        (while the library's work is held), once its tidying of the library on its worker (the
        default tags, the partial files) is done.
    */
    void build (bool tidied = true)
    {
        bar.reset();
        processor = std::make_unique<TestSynthAudioProcessor>();
        bar = std::make_unique<PresetManagerView> (*processor, folders);
        panel.setBounds (0, 0, 2174, 836);
        panel.addAndMakeVisible (*bar);
        bar->setBounds (722, 12, 730, 44);
        bar->setLookAndFeelColours();
        bar->attachBrowserTo (panel);
        browser().setBounds (0, 68, 2174, 768);
        bar->showHelpText = [this] (const juce::String& text) { helpTexts.add (text); };

        browser().openChooser = [this] (juce::FileChooser& chooser, int flags,
                                        std::function<void (juce::Array<juce::File>)> done)
        {
            choosers.add (&chooser);
            chooserFlags.add (flags);
            pendingChooser = std::move (done);
        };
        browser().openWebPage = [this] (const juce::URL& page)
        { pages.add (page.toString (true)); };

        if (tidied)
            EXPECT_TRUE (test::pumpUntil ([this] { return ! browser().isWorking(); }, 20000));
    }

    PresetWindowMenu& browser() { return bar->browser; }
    juce::File packFolder (const char* name) const { return folders.presets.getChildFile (name); }

    /** A click as the button's own: its action runs at once. */
    static void click (juce::Button& button) { button.onClick(); }

    void mouseDownAt (juce::Point<int> position)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (source, position.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &browser(), &browser(), now, position.toFloat(), now, 1,
                                      false);
        browser().mouseDown (event);
    }

    std::unique_ptr<TestSynthAudioProcessor> processor;
    juce::Component panel;
    std::unique_ptr<PresetManagerView> bar;
    juce::StringArray helpTexts, pages;
    juce::Array<juce::FileChooser*> choosers;
    juce::Array<int> chooserFlags;
    std::function<void (juce::Array<juce::File>)> pendingChooser;
};

} // namespace zr5
