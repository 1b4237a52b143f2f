/*
 * Opens a real editor on a real processor and runs the panel's commands and handlers directly,
 * checking both what the controls show and what the processor stores. Commands and key presses go
 * from the panel to the processor, while preset extras come back through the processor's push
 * target. Button clicks triggered in code, pushed extras and slider updates arrive as messages, so
 * these tests pump messages before checking them. The processor outlives its editor, which lets
 * some tests close and reopen the editor to check what is connected and released.
 */
#include "editor/PanelThemes.h"
#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace zr5
{
namespace
{

TEST (PanelWiring, StripAndPopupsOpenInTheirPlacesAndCloseFromTheBackground)
{
    test::OpenEditor open;
    auto& panel = open.panel();
    EXPECT_FALSE (panel.arpStrip.isVisible());
    EXPECT_EQ (panel.arpStrip.getBounds(), juce::Rectangle<int> (1559, 12, 376, 47));
    EXPECT_EQ (panel.chaosPanel.getBounds(), juce::Rectangle<int> (1810, 423, 160, 47));
    EXPECT_EQ (panel.lfoFadePanel.getBounds(), juce::Rectangle<int> (560, 423, 160, 47));

    panel.toggleArpeggiatorStrip();
    EXPECT_TRUE (panel.arpStrip.isVisible());
    // The snapshot is of the panel itself and not of the scaled editor, so the children's bounds
    // can be used as pixel positions.
    auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto strip = panel.arpStrip.getBounds();
    EXPECT_EQ (image.getPixelAt (strip.getX() + 120, strip.getY() + 40).getARGB(),
               panel.arpStrip.look.fillColour.getARGB());

    EXPECT_TRUE (panel.smallControls.arpButton.selected);
    // The first call opens the MIDI CC panel and closes the strip; the second closes it again, and
    // the strip has to stay closed.
    panel.toggleMidiCcPanel();
    EXPECT_FALSE (panel.arpStrip.isVisible()) << "the MIDI CC panel closes the strip";
    EXPECT_TRUE (panel.smallControls.midiCCButton.selected);
    EXPECT_FALSE (panel.smallControls.arpButton.selected);
    panel.toggleMidiCcPanel();
    EXPECT_FALSE (panel.arpStrip.isVisible());

    // triggerClick posts its click as a message, so neither popup reacts until the messages are
    // pumped.
    panel.lfoFadeToggle.triggerClick();
    panel.chaosToggle.triggerClick();
    test::pumpMessages();
    EXPECT_TRUE (panel.lfoFadePanel.isVisible() && panel.chaosPanel.isVisible());
    image = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto chaos = panel.chaosPanel.getBounds();
    EXPECT_EQ (image.getPixelAt (chaos.getX() + 10, chaos.getBottom() - 8).getARGB(),
               panel.chaosPanel.fillColour.getARGB());

    // Opens the strip beside both popups, so that the background click at the end has three things
    // to close at once.
    panel.toggleArpeggiatorStrip();
    // ZR5_SHOT_DIR=folder writes the panel with everything open, to look at (docs/screenshots).
    const auto shots = juce::SystemStats::getEnvironmentVariable ("ZR5_SHOT_DIR", {});
    for (int theme = 0; theme < 5 && shots.isNotEmpty(); ++theme)
    {
        // The theme is stored in the processor before applyTheme runs, which takes no argument and
        // has to find it there.
        open.processor.colourTheme = theme;
        panel.applyTheme();
        const auto all = open.render();
        juce::FileOutputStream out (
            juce::File (shots).getChildFile ("zr5-popups-theme" + juce::String (theme) + ".png"));
        // A file stream on an existing file starts at its end, so it is rewound and cut to replace
        // an earlier picture.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (all, out);
    }

    const auto dot = panel.chaosDot.getBounds().getCentre();
    // The image still dates from before the theme loop, so theme 0's dot colour is right even when
    // pictures were written in all five themes.
    EXPECT_EQ (image.getPixelAt (dot.x, dot.y).getARGB(), PanelThemes::dotColour (0).getARGB());

    panel.background.onClick(); // a click on the bare background
    EXPECT_FALSE (panel.lfoFadePanel.isVisible() || panel.chaosPanel.isVisible()
                  || panel.arpStrip.isVisible());
}

TEST (PanelWiring, PresetExtrasPushedFromAnotherThreadReachTheControlsOnTheMessageThread)
{
    test::OpenEditor open;
    // Without the panel as target the push below would have nowhere to go, so the test stops here.
    ASSERT_EQ (open.processor.editorPushes.getTarget(), &open.panel());

    PresetExtras extras;
    extras.lfoFadeAmount = 0.05f;
    extras.chaosAmount = 0.3f;
    extras.chorusAmount = 1.0f;
    extras.arpIsOn = 0.0f;
    extras.arpSync = 1.0f;
    extras.arpSpeedSync = 7.0f;
    extras.arpPattern = 2.0f;
    extras.arpRange = 1.0f;
    extras.arpSpeed = 0.25f;
    // Starts as on, so that reading 0 later proves the pushed value was written.
    open.processor.arpSettings.isOn = 1.0f;

    std::thread loader ([&] { open.processor.editorPushes.push (extras); });
    // After the join the push has returned, yet no message has run on this thread, so the amount
    // must not have been applied.
    loader.join();
    EXPECT_NE (open.processor.lfoFadeAmount.load(), 0.05f) << "not applied off the message thread";

    test::pumpMessages();
    // The popups show the amounts, which a preset load has stored in the processor already.
    EXPECT_NEAR (open.panel().lfoFadePanel.slider.getValue(), 0.05, 1.0e-6);
    // The slider shows a position, not the amount: (0.3 / 0.65) ^ 0.66 = 0.6003.
    EXPECT_NEAR (open.panel().chaosPanel.slider.getValue(), 0.6003, 1.0e-4);
    // Still 0 although the popup shows 0.05: the push updates the slider without writing the
    // amount back to the processor.
    EXPECT_EQ (open.processor.lfoFadeAmount.load(), 0.0f);
    EXPECT_EQ (open.processor.arpSettings.isOn.load(), 0.0f);
    EXPECT_EQ (open.processor.arpSettings.speedSync.load(), 7.0f);
    EXPECT_EQ (open.processor.arpSettings.pattern.load(), 2.0f);
    EXPECT_FALSE (open.panel().arpStrip.rangeSlider.isActive) << "the strip greys out";
    EXPECT_TRUE (open.panel().arpStrip.speedSyncSlider.isVisible());

    // Closing the editor has to clear the target, or a later push would reach a panel that no
    // longer exists.
    open.editor.reset();
    EXPECT_EQ (open.processor.editorPushes.getTarget(), nullptr);
}

TEST (PanelWiring, TheComputerKeyboardPlaysThroughTheAppsNoteInputOnly)
{
    // Declared before the editor, and so destroyed after it, because the sink writes here by
    // reference and is called even while an editor closes.
    std::vector<juce::MidiMessage> sent;
    {
        test::OpenEditor plugin; // nothing takes notes from the editor
        plugin.panel().keyPressed (juce::KeyPress ('a', 0, 'a'), nullptr);
        EXPECT_FALSE (plugin.panel().computerKeyboard.hasSink());
    }

    test::OpenEditor open;
    // The first editor is closed, the sink connected and a new editor created, in that order, so
    // the new panel starts with somewhere to send its notes.
    open.editor.reset();
    open.processor.connectEditorNoteInput ([&] (const juce::MidiMessage& m)
                                           { sent.push_back (m); });
    open.editor.reset (
        dynamic_cast<TestSynthAudioProcessorEditor*> (open.processor.createEditor()));

    auto& panel = open.panel();
    // The note plays but the key is reported as not handled, which leaves it free for others to
    // use.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a', 0, 'a'), nullptr));
    // A repeat of a key that is still held sends nothing, so three presses give two notes: 48 for
    // a and 60, an octave higher, for k.
    panel.keyPressed (juce::KeyPress ('a', 0, 'a'), nullptr);
    panel.keyPressed (juce::KeyPress ('k', 0, 'k'), nullptr);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_TRUE (sent[0].isNoteOn() && sent[0].getNoteNumber() == 48);
    EXPECT_TRUE (sent[1].isNoteOn() && sent[1].getNoteNumber() == 60);

    // Losing the focus means the key releases may never arrive, so both held notes are ended here.
    panel.focusLost (juce::Component::focusChangedDirectly);
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_TRUE (sent[2].isNoteOff() && sent[3].isNoteOff());

    panel.keyPressed (juce::KeyPress ('d', 0, 'd'), nullptr);
    open.editor.reset(); // closing with a key held releases it
    // The sixth message is the note off that closing the editor sent; the fifth was the note on
    // for d.
    ASSERT_EQ (sent.size(), 6u);
    EXPECT_TRUE (sent[5].isNoteOff() && sent[5].getNoteNumber() == 52);
}

TEST (PanelWiring, CommandsThemeBypassResetAndRegen)
{
    test::OpenEditor open;
    auto& panel = open.panel();
    open.render();

    // The PURPLE swatch's click.
    for (auto& swatch : panel.smallControls.swatches)
        if (swatch->getName() == "PURPLE")
            swatch->onClick();
    EXPECT_EQ (open.processor.colourTheme.load(), 2);
    EXPECT_EQ (panel.arpStrip.look.fillColour, PanelThemes::accentColour (2));
    EXPECT_EQ (panel.chaosPanel.fillColour, PanelThemes::accentColour (2));

    panel.toggleBypass();
    EXPECT_TRUE (open.processor.bypassRequested.load());
    EXPECT_TRUE (panel.bypassOverlay.isVisible());
    EXPECT_TRUE (panel.waveSlot->coveredByOverlay);
    panel.bypassOverlay.mouseDown (test::mouseEventOn (panel.bypassOverlay, { 5.0f, 5.0f }));
    EXPECT_FALSE (open.processor.bypassRequested.load()) << "one click on the overlay lifts it";
    EXPECT_FALSE (panel.bypassOverlay.isVisible());

    const auto volume = open.processor.parameters.getParameter ("VOLUME")->getValue();
    // Cleared first, so that finding it set afterwards can only come from the regenerate.
    open.processor.outputDipRequested = false;
    // A normal roll (its first draw at most 0.975) leaves a tenth of its chorus amount; the
    // editor's own seed comes from the clock and could roll the wild variant.
    constexpr juce::int64 normalSeed = 1;
    // A separate generator with the same seed repeats the first draw, confirming that this seed
    // takes the normal variant before the test relies on it.
    ASSERT_LE (juce::Random (normalSeed).nextFloat(), 0.975f);
    panel.patchRandomiser().reseed (normalSeed);
    panel.regenerate();
    EXPECT_TRUE (open.processor.outputDipRequested.load());
    EXPECT_EQ (open.processor.parameters.getParameter ("VOLUME")->getValue(), volume);
    // Read before the messages run, because the slider then takes ten times this amount: 0.05 here
    // would show as 0.5, capped at 1.
    const auto tenth = open.processor.chorusAmount.load();
    test::pumpMessages();
    EXPECT_NEAR (panel.slider ("CHORUS")->getValue(), juce::jmin (1.0f, tenth * 10.0f), 1.0e-5);

    // Runs first, because the reset and the reference below both depend on the init preset file.
    installFactoryContent (open.processor);
    panel.resetAllParameters();
    // A second processor loads the same file, and the reset has to match it parameter by
    // parameter, with no tolerance.
    TestSynthAudioProcessor reference;
    loadPresetFile (reference, initPresetFile());
    for (int i = 0; i < reference.getParameters().size(); ++i)
        EXPECT_EQ (open.processor.getParameters()[i]->getValue(),
                   reference.getParameters()[i]->getValue());
    EXPECT_EQ (juce::File (open.processor.getCurrentPresetPath()), initPresetFile());
}

} // namespace
} // namespace zr5
