// Writes pictures of both products' editors as a host opens them. The synthesizer: every colour
// theme at the smallest, the default and the largest size, and at the default size with the
// browser open and with each popup (MIDI CC panel, arpeggiator strip, LFO fade, chaos, bypass
// overlay). ZR-5 Marlit: the three sizes, its readout and its bypass overlay.
//
//     zr5_editor_shots <output folder>
//
// zr5-<theme>.png is the default look, zr5-<theme>-<smallest|largest|browser|midi-cc|arp-strip|
// lfo-fade|chaos|bypassed>.png the rest; marlit.png and marlit-<smallest|largest|readout|
// bypassed>.png. The browser's own states, for the manual, in the grey theme only:
// zr5-grey-browser-<colour-filter|pack-menu|tag-panel|import-progress|import-report|save-name|
// save-pack>.png (the import's two states as its panel shows them, with no archive read).

#include "editor/EditorScaling.h"
#include "editor/TestSynthAudioProcessorEditor.h"
#include "editor/WaveScope.h"
#include "editor/browser/FileItemP.h"
#include "editor/browser/PresetManagerView.h"
#include "marlit/ParameterIDs.h"
#include "marlit/ZR5MarlitAudioProcessor.h"
#include "marlit/editor/ZR5MarlitAudioProcessorEditor.h"
#include "processor/TestSynthAudioProcessor.h"
#include "tests/support/XvfbAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
bool pumpUntil (const std::function<bool()>& done, double seconds = 10.0)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::yield();
    }
    return true;
}

/** A held note's wave in the display's ring, as the audio thread leaves it. */
void feedWave (zr5::TestSynthAudioProcessor& processor)
{
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    for (int i = 0; i < 256; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * i / 128.0;
        const auto s = (float) (0.43 * std::sin (phase) + 0.14 * std::sin (2.0 * phase));
        block.setSample (0, i, s);
        block.setSample (1, i, s);
    }
    processor.scopeFeed.setScopeFrequency (44100.0f / 256.0f);
    for (int i = 0; i < 40; ++i)
        processor.scopeFeed.process (block);
}

/** What a picture shows beyond the panel itself: a popup opened, the browser, an overlay. */
using Opening = std::function<bool (zr5::TestSynthAudioProcessorEditor&)>;

template <typename Type>
Type* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* below = findChild<Type> (*child))
            return below;
    }
    return nullptr;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::PNGImageFormat png;
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && png.writeImageToStream (image, out);
}

/** open runs before the editor is shown, onScreen after its first paint (for what that paint
    would undo: the preset list's first scroll rebuilds its rows). */
bool writeShot (const juce::File& file, int theme, int width, const juce::String& readout = {},
                const Opening& open = {}, const Opening& onScreen = {})
{
    zr5::TestSynthAudioProcessor processor;
    processor.colourTheme = theme;
    processor.guiScale = (float) width / 2174.0f;
    processor.introPending = false;
    feedWave (processor);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    const auto size = zr5::EditorScaling::initialSize (processor.guiScale);
    editor->setSize (size.x, size.y);
    auto* synthEditor = dynamic_cast<zr5::TestSynthAudioProcessorEditor*> (editor.get());
    if (open && (synthEditor == nullptr || ! open (*synthEditor)))
    {
        std::cerr << "skipped " << file.getFileName() << ": not in this editor\n";
        return true;
    }

    // On screen, so the display's GL view runs; the picture of its wave is laid in by hand, since
    // a snapshot of the editor holds only what the framework paints in software.
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* scope = dynamic_cast<zr5::WaveScope*> (editor->findChildWithID ("oscilloscope"));
    if (scope == nullptr)
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<zr5::WaveScope*> (child))
                scope = found;
    juce::Image wave;
    // Until the editor's first size nudge the display renders nothing, so wait for it too.
    if (scope != nullptr
        && pumpUntil ([&] { return scope->shadersReady.load() && ! scope->skipRender.load(); }))
    {
        scope->requestWaveCapture();
        pumpUntil ([&] { return (wave = scope->takeWaveCapture()).isValid(); });
        if (readout.isNotEmpty())
            scope->showReadout (readout);
    }

    // Two passes: the first paint applies the theme and picks the labels.
    editor->createComponentSnapshot (editor->getLocalBounds());
    if (onScreen && ! onScreen (*synthEditor))
    {
        editor->removeFromDesktop();
        std::cerr << "skipped " << file.getFileName() << ": not in this editor\n";
        return true;
    }
    auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    if (scope != nullptr && wave.isValid())
    {
        juce::Graphics g (image);
        g.reduceClipRegion (scope->getBounds());
        g.setOrigin (scope->getPosition());
        g.drawImage (wave, scope->getLocalBounds().toFloat());
        scope->paint (g);
    }
    editor->removeFromDesktop();
    return writePng (image, file);
}

/** Opens the browser and then one of its states. */
Opening inBrowser (const std::function<bool (zr5::PresetWindowMenu&)>& open)
{
    return [open] (zr5::TestSynthAudioProcessorEditor& e)
    {
        auto* bar = findChild<zr5::PresetManagerView> (e);
        if (bar == nullptr)
            return false;
        bar->openBrowser();
        return open (bar->browser);
    };
}

/** The browser's row of a table, or nullptr. */
zr5::FileItemP* rowOf (juce::TableListBox& table, int row)
{
    return dynamic_cast<zr5::FileItemP*> (table.getCellComponent (1, row));
}

/** A state of the browser: what opens it before the editor is shown, what after. */
struct BrowserState
{
    const char* name;
    Opening open, onScreen;
};

const BrowserState browserStates[] {
    { "colour-filter",
      inBrowser (
          [] (zr5::PresetWindowMenu& b)
          {
              b.filterButton.onClick();
              return b.filterPanel.isVisible();
          }),
      {} },
    { "pack-menu",
      inBrowser (
          [] (zr5::PresetWindowMenu& b)
          {
              auto* row = rowOf (b.menu.packTable, 0);
              if (row == nullptr)
                  return false;
              row->editButton.onClick();
              return row->editPanel.isVisible();
          }),
      {} },
    { "tag-panel", inBrowser ([] (zr5::PresetWindowMenu&) { return true; }),
      [] (zr5::TestSynthAudioProcessorEditor& e)
      {
          auto* bar = findChild<zr5::PresetManagerView> (e);
          if (bar == nullptr)
              return false;
          auto& menu = bar->browser.menu;
          const auto currentRow = [&menu]
          {
              return rowOf (menu.presetTable,
                            menu.presetModel.getRows().indexOf (menu.presetModel.selectedFile));
          };
          auto* row = currentRow();
          if (row == nullptr || ! row->onTagButtonClicked)
              return false;
          row->onTagButtonClicked();
          row = currentRow();
          return row != nullptr && row->colourPanel.isVisible();
      } },
    { "import-progress",
      inBrowser (
          [] (zr5::PresetWindowMenu& b)
          {
              const auto pack = b.menu.packModel.getPacks()[0].getFileName();
              b.importPanel.showProgress (zr5::importProgressTexts (pack, 0, 1, 1250, 2500, false),
                                          0.5);
              b.importPanel.setVisible (true);
              return true;
          }),
      {} },
    { "import-report",
      inBrowser (
          [] (zr5::PresetWindowMenu& b)
          {
              zr5::PackImport imported;
              imported.pack = b.menu.packModel.getPacks()[0];
              imported.added = 1999;
              imported.replaced = 1;
              imported.refused = 1;
              imported.overLimit = 500;
              b.importPanel.showReport (zr5::importReportTexts ({ imported }, false));
              b.importPanel.setVisible (true);
              return true;
          }),
      {} },
    { "save-name",
      inBrowser (
          [] (zr5::PresetWindowMenu& b)
          {
              b.askPresetName();
              b.presetNamePrompt.textEditor.setText ("My Drone", false);
              return b.presetNamePrompt.isVisible();
          }),
      {} },
    { "save-pack",
      inBrowser (
          [] (zr5::PresetWindowMenu& b)
          {
              b.askPresetName();
              b.presetNamePrompt.textEditor.setText ("My Drone", false);
              b.openSaveDialog();
              return b.saveDialog.isVisible();
          }),
      {} },
};

bool writeMarlitShot (const juce::File& file, int width,
                      const std::function<void (marlit::TopLevelComponent&)>& open = {})
{
    marlit::ZR5MarlitAudioProcessor processor;
    processor.guiScale = (float) width / 1700.0f;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* marlitEditor = dynamic_cast<marlit::ZR5MarlitAudioProcessorEditor*> (editor.get());
    if (marlitEditor == nullptr)
        return false;
    editor->addToDesktop (0);
    editor->setVisible (true);
    if (open)
        open (marlitEditor->getPanel());
    editor->createComponentSnapshot (editor->getLocalBounds());
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    editor->removeFromDesktop();
    return writePng (image, file);
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: zr5_editor_shots <output folder>\n";
        return 2;
    }
    test::prepareBareXServer();
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    static const char* names[] { "grey", "blue", "purple", "orange", "black" };
    static const char* readouts[] { "CUTOFF: 42", "GO TO PREVIOUS PRESET", "SYNC: ON",
                                    "OUTPUT: -6 dB", "POLYPHONIC" };
    const std::pair<const char*, Opening> openings[] {
        { "browser",
          [] (zr5::TestSynthAudioProcessorEditor& e)
          {
              auto* bar = findChild<zr5::PresetManagerView> (e);
              if (bar != nullptr)
                  bar->openBrowser();
              return bar != nullptr;
          } },
        { "midi-cc",
          [] (zr5::TestSynthAudioProcessorEditor& e)
          {
              e.panel.toggleMidiCcPanel();
              return e.panel.popups().isMidiCcShown();
          } },
        { "arp-strip",
          [] (zr5::TestSynthAudioProcessorEditor& e)
          {
              e.panel.toggleArpeggiatorStrip();
              return e.panel.popups().isArpeggiatorStripShown();
          } },
        { "lfo-fade",
          [] (zr5::TestSynthAudioProcessorEditor& e)
          {
              e.panel.toggleLfoFadePopup();
              return e.panel.popups().isLfoFadeShown();
          } },
        { "chaos",
          [] (zr5::TestSynthAudioProcessorEditor& e)
          {
              e.panel.toggleChaosPopup();
              return e.panel.popups().isChaosShown();
          } },
        { "bypassed",
          [] (zr5::TestSynthAudioProcessorEditor& e)
          {
              e.panel.bypassOverlay.setVisible (true);
              return true;
          } },
    };

    bool ok = true;
    for (int theme = 0; theme < 5; ++theme)
    {
        const juce::String name = juce::String ("zr5-") + names[theme];
        ok &= writeShot (folder.getChildFile (name + ".png"), theme, 1306, readouts[theme]);
        ok &= writeShot (folder.getChildFile (name + "-smallest.png"), theme, 838);
        ok &= writeShot (folder.getChildFile (name + "-largest.png"), theme, 2174);
        for (const auto& [suffix, open] : openings)
        {
            // The LFO fade popup as its toggle opens it, with the pointer still on the toggle.
            const juce::String readout = juce::String (suffix) == "lfo-fade" ? "LFO FADE" : "";
            ok &= writeShot (folder.getChildFile (name + "-" + suffix + ".png"), theme, 1306,
                             readout, open);
        }
    }
    // The LFO rate in its synced scale, at full size so its words can be read.
    ok &= writeShot (folder.getChildFile ("zr5-grey-lfo-sync.png"), 0, 2174, {},
                     [] (zr5::TestSynthAudioProcessorEditor& e)
                     {
                         auto& synth = dynamic_cast<zr5::TestSynthAudioProcessor&> (e.processor);
                         auto* sync = synth.parameters.getParameter ("SYNCLFO");
                         if (sync != nullptr)
                             sync->setValueNotifyingHost (1.0f);
                         return sync != nullptr;
                     });
    for (const auto& state : browserStates)
        ok &= writeShot (
            folder.getChildFile (juce::String ("zr5-grey-browser-") + state.name + ".png"), 0, 1306,
            {}, state.open, state.onScreen);

    ok &= writeMarlitShot (folder.getChildFile ("marlit.png"), 1190);
    ok &= writeMarlitShot (folder.getChildFile ("marlit-smallest.png"), 850);
    ok &= writeMarlitShot (folder.getChildFile ("marlit-largest.png"), 1700);
    ok &= writeMarlitShot (
        folder.getChildFile ("marlit-readout.png"), 1190,
        [] (marlit::TopLevelComponent& panel)
        { panel.showReadoutFor (&panel.getSwitch (marlit::ParameterIDs::driveMode)); });
    ok &= writeMarlitShot (folder.getChildFile ("marlit-bypassed.png"), 1190,
                           [] (marlit::TopLevelComponent& panel)
                           { panel.getOverlay().setVisible (true); });
    return ok ? 0 : 1;
}
