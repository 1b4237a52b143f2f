// Marlit's editor and panel with a real processor: size and scale, attachments, readouts, the
// echo view swap, bypass and repeated opening and closing.

#include "EditorTestSupport.h"

#include "marlit/editor/ZR5MarlitAudioProcessorEditor.h"

#include "marlit/ParameterIDs.h"
#include "marlit/ZR5MarlitAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
using namespace marlit;
namespace ids = marlit::ParameterIDs;
using marlit::test::mouseAt;

// Opens Marlit's editor on a real processor and checks both directions between them: what is done
// to a control must reach the parameter or the stored scale, and what the processor holds must
// show in the panel. The tests share no state, and each makes its processor before its editors, so
// the editors are destroyed first. Pointer events are handed straight to the components, and the
// readout is asked for by calling showReadoutFor instead of waiting for the timer. A click made
// with triggerClick is merely posted, so the message queue has to be pumped before its result is
// read.
std::unique_ptr<ZR5MarlitAudioProcessorEditor> openEditor (ZR5MarlitAudioProcessor& processor)
{
    // createEditor makes a new editor on every call and leaves it to the caller to own, which is
    // what lets a test hold two editors on one processor. The cast gives null for an editor of
    // another type, hence the null checks in some tests.
    return std::unique_ptr<ZR5MarlitAudioProcessorEditor> (
        dynamic_cast<ZR5MarlitAudioProcessorEditor*> (processor.createEditor()));
}

// Sets a parameter as a host's automation or a user's drag would: value is the normalised 0 to 1
// position, not the parameter's own unit, and the change is wrapped in one gesture. The id must
// exist, since the pointer is used unchecked. Callers read the controls straight afterwards,
// without pumping messages.
void setNormalised (ZR5MarlitAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

/** Points at a fader's track (or below it) and runs one readout tick for it. */
void pointAt (TopLevelComponent& panel, VerticalCustomSlider& fader, float y)
{
    // The move has to come first: the fader works out from it whether the pointer is over its
    // track, and the readout depends on that answer. An x of 15 is the middle of the 30 pixel wide
    // fader.
    fader.mouseMove (mouseAt (fader, 15.0f, y));
    panel.showReadoutFor (&fader);
}

// The stored scale is limited to 0.5 to 1.0, and a NaN opens at 0.7. For 0.7 the width is 1700 x
// 0.7 = 1190, and the height of 289.8 becomes 290.
TEST (MarlitEditor, OpensAtTheStoredScaleInsideItsLimitsAndStoresTheNewOne)
{
    struct Case
    {
        float stored;
        int width, height;
        float after;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& c : { Case { 0.7f, 1190, 290, 0.7f }, Case { 0.0f, 850, 207, 0.5f },
                           Case { 1.0f, 1700, 414, 1.0f }, Case { 2.0f, 1700, 414, 1.0f },
                           Case { nan, 1190, 290, 0.7f } })
    {
        ZR5MarlitAudioProcessor processor;
        // The scale has to be stored before the editor is opened, because opening reads it and
        // writes the corrected value back: 2.0 is found as 1.0 afterwards.
        processor.guiScale = c.stored;
        auto editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor->getHeight(), c.height) << c.stored;
        EXPECT_FLOAT_EQ (processor.guiScale.load(), c.after) << c.stored;

        // The panel keeps its design size at every scale and is fitted by its transform alone, so
        // child positions can be tested in design pixels.
        auto& panel = editor->getPanel();
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1700, 414));
        // The panel's far corner must land on the editor's far corner. At 0.7 a single factor for
        // both axes would give a y of 289.8, outside the tolerance around 290, so the vertical
        // factor has to follow the whole-pixel height.
        const auto corner =
            juce::Point<float> (1700.0f, 414.0f).transformedBy (panel.getTransform());
        EXPECT_NEAR (corner.x, (float) c.width, 0.01f);
        EXPECT_NEAR (corner.y, (float) c.height, 0.01f);
    }

    ZR5MarlitAudioProcessor processor;
    EXPECT_TRUE (processor.hasEditor());
    auto editor = openEditor (processor);
    // The scale is taken from the width: 1275 / 1700 = 0.75. The exact height at that scale would
    // be 310.5, so a scale derived from the 310 used here would come out slightly different.
    editor->setSize (1275, 310);
    EXPECT_FLOAT_EQ (processor.guiScale.load(), 0.75f);
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_NEAR (editor->getConstrainer()->getFixedAspectRatio(), 1700.0 / 414.0, 1.0e-6);
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 850);
    EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), 414);
}

TEST (MarlitEditor, AReopenedEditorHasExactlyTheSizeItWasClosedAt)
{
    // Corner drags to these sizes (the reported 1679 x 409 among them), each followed by three
    // closings and openings: the editor and the scale it stores stay exactly as they were.
    const juce::Point<int> drags[] { { 1679, 409 }, { 1676, 408 }, { 850, 207 },  { 1700, 414 },
                                     { 1190, 289 }, { 1234, 350 }, { 1001, 244 }, { 1500, 300 } };
    for (const auto drag : drags)
    {
        SCOPED_TRACE (juce::String (drag.x) + " x " + juce::String (drag.y));
        ZR5MarlitAudioProcessor processor;
        auto editor = openEditor (processor);
        // Goes through the constrainer, as a corner drag does. A size such as 1234 x 350 is off
        // the 1700 to 414 ratio and gets corrected, which is why the size to compare with is read
        // back from the editor and not taken from the table.
        editor->setBoundsConstrained ({ 0, 0, drag.x, drag.y });
        const auto closedAt = editor->getLocalBounds();
        const float storedScale = processor.guiScale.load();

        for (int reopening = 0; reopening < 3; ++reopening)
        {
            // Closes the old editor before the next one is made. Assigning alone would create the
            // new editor while the old one was still open.
            editor.reset();
            editor = openEditor (processor);
            EXPECT_EQ (editor->getLocalBounds(), closedAt) << "reopening " << reopening;
            // Compared exactly, without a float tolerance, because a tiny rounding drift at each
            // opening could add up to a lost pixel.
            EXPECT_EQ (processor.guiScale.load(), storedScale) << "reopening " << reopening;
        }
    }
}

TEST (MarlitEditor, ControlsMoveTheirParametersAndFollowAutomation)
{
    ZR5MarlitAudioProcessor processor;
    auto editor = openEditor (processor);
    auto& panel = editor->getPanel();

    auto& cutoff = panel.getFader (ids::cutoff);
    EXPECT_EQ (cutoff.getBounds(), juce::Rectangle<int> (625, 90, 30, 262));
    // The synchronous notification makes the attachment write the parameter before the next line
    // reads it. The proportion is converted first because setValue expects a value in the slider's
    // own range.
    cutoff.setValue (cutoff.proportionOfLengthToValue (0.25), juce::sendNotificationSync);
    EXPECT_NEAR (processor.parameters.getParameter (ids::cutoff)->getValue(), 0.25f, 1.0e-4f);

    setNormalised (processor, ids::volume, 0.6f);
    auto& volume = panel.getFader (ids::volume);
    EXPECT_NEAR (volume.valueToProportionOfLength (volume.getValue()), 0.6, 1.0e-4);

    auto& speaker = panel.getSwitch (ids::speaker);
    EXPECT_EQ (speaker.getBounds(), juce::Rectangle<int> (320, 342, 70, 28));
    // triggerClick posts a message, so the parameter does not change until the queue is pumped.
    speaker.triggerClick();
    marlit::test::pumpMessages();
    EXPECT_EQ (processor.parameters.getParameter (ids::speaker)->getValue(), 1.0f);
    setNormalised (processor, ids::driveMode, 0.0f);
    EXPECT_FALSE (panel.getSwitch (ids::driveMode).getToggleState());
}

TEST (MarlitEditor, ReadoutShowsTheControlUnderThePointerInPlaceOfItsLabel)
{
    ZR5MarlitAudioProcessor processor;
    auto editor = openEditor (processor);
    auto& panel = editor->getPanel();
    auto& box = panel.getReadoutBox();
    EXPECT_FALSE (box.isVisible());

    setNormalised (processor, ids::mix, 1.0f);
    auto& mix = panel.getFader (ids::mix);
    pointAt (panel, mix, 100.0f);
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.text, "100");
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (1470, 340, 60, 26));

    // The dark readout counts 198 steps around a centre of 99, so step 98 reads 98 - 99 = -1,
    // printed as "-01".
    setNormalised (processor, ids::dark, 98.0f / 198.0f);
    // Row 240 is the last one that counts as track. The cap is near the middle here, so it cannot
    // be what makes the pointer count.
    pointAt (panel, panel.getFader (ids::dark), 240.0f);
    EXPECT_EQ (box.text, "-01");
    EXPECT_EQ (box.getX(), 792);

    // Below the track the fader shows nothing, and a tick with no component (the pointer has
    // left the window) hides the box.
    pointAt (panel, panel.getFader (ids::dark), 241.0f);
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (box.text, "");
    pointAt (panel, mix, 10.0f);
    // The line before has shown the box again, so its hiding can be put down to this call with
    // null.
    panel.showReadoutFor (nullptr);
    EXPECT_FALSE (box.isVisible()) << "the pointer outside the window";

    panel.showReadoutFor (&panel);
    EXPECT_FALSE (box.isVisible()) << "the panel's background";

    // A switch needs no mouse move first, unlike a fader: being the component under the pointer is
    // enough.
    panel.showReadoutFor (&panel.getSwitch (ids::speaker));
    EXPECT_EQ (box.text, "off");
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (245, 340, 65, 26));

    // The delay steps read by value, 2 pixels right of the free time's box.
    setNormalised (processor, ids::delaySync, 1.0f);
    // The eight steps lie 1/7 apart, so 2/7 is the third step, "1/8".
    setNormalised (processor, ids::delayLengthSteps, 2.0f / 7.0f);
    pointAt (panel, panel.getFader (ids::delayLengthSteps), 50.0f);
    EXPECT_EQ (box.text, "1/8");
    EXPECT_EQ (box.getX(), 1031);

    // The readout takes the label's place: the print under the box is not drawn.
    const auto withBox = marlit::test::snapshot (panel);
    // Asking for the panel itself hides the box, so the second picture shows the printed label
    // where the first has the readout.
    panel.showReadoutFor (&panel);
    const auto withoutBox = marlit::test::snapshot (panel);
    int changed = 0;
    for (int y = 340; y < 366; ++y)
        for (int x = 1031; x < 1091; ++x)
            changed += withBox.getPixelAt (x, y) != withoutBox.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 20);
}

TEST (MarlitEditor, ReadoutIgnoresControlsOfAnotherEditor)
{
    ZR5MarlitAudioProcessor first, second;
    auto a = openEditor (first);
    auto b = openEditor (second);
    auto& panel = a->getPanel();

    auto& foreign = b->getPanel().getFader (ids::mix);
    foreign.mouseMove (mouseAt (foreign, 15.0f, 100.0f));
    // Makes sure the foreign fader would qualify for a readout by its own state, so that the
    // hidden box below can only mean the panel rejected it as not its own.
    ASSERT_TRUE (foreign.isPointerOverTrack());
    panel.showReadoutFor (&foreign);
    EXPECT_FALSE (panel.getReadoutBox().isVisible());

    // A component of another kind carrying one of our IDs, as the synthesizer's panel does.
    juce::ToggleButton lookalike;
    // A matching ID is not enough to get a readout; the component must also be one of the panel's
    // own controls.
    lookalike.setComponentID (ids::delaySync);
    panel.showReadoutFor (&lookalike);
    EXPECT_FALSE (panel.getReadoutBox().isVisible());

    // The real timer tick with nothing of ours under the pointer is harmless.
    panel.timerCallback();
}

TEST (MarlitEditor, DelaySyncSwapsTheTimeFaderAndTheArtByClickAndByAutomation)
{
    ZR5MarlitAudioProcessor processor;
    auto editor = openEditor (processor);
    auto& panel = editor->getPanel();
    auto& freeTime = panel.getFader (ids::delayLength);
    auto& syncedTime = panel.getFader (ids::delayLengthSteps);
    EXPECT_EQ (freeTime.getBounds(), syncedTime.getBounds());

    // Exactly one of the two time faders may be visible, since they occupy the same bounds.
    auto expectView = [&] (bool synced)
    {
        EXPECT_EQ (panel.isDelaySyncViewShown(), synced);
        EXPECT_EQ (syncedTime.isVisible(), synced);
        EXPECT_EQ (freeTime.isVisible(), ! synced);
    };
    expectView (false);
    const auto freeArt = marlit::test::snapshot (panel);

    panel.getSwitch (ids::delaySync).triggerClick();
    marlit::test::pumpMessages();
    EXPECT_EQ (processor.parameters.getParameter (ids::delaySync)->getValue(), 1.0f);
    expectView (true);

    // The scale beside the time fader is printed differently for synced time.
    const auto syncedArt = marlit::test::snapshot (panel);
    // The strip of columns 1074 to 1107 lies between the time fader, which ends at column 1071,
    // and the sync switch, which starts at 1110. Neither control's own drawing can therefore
    // account for the changed pixels.
    int changed = 0;
    for (int y = 100; y < 330; ++y)
        for (int x = 1074; x < 1108; ++x)
            changed += freeArt.getPixelAt (x, y) != syncedArt.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 50);

    // Automation has to swap the view at once: nothing is pumped before the check.
    setNormalised (processor, ids::delaySync, 0.0f);
    expectView (false);

    // A panel opened on a synced session starts in the synced view.
    setNormalised (processor, ids::delaySync, 1.0f);
    editor.reset();
    editor = openEditor (processor);
    EXPECT_TRUE (editor->getPanel().isDelaySyncViewShown());
}

/** Records MIX's gestures and values in order. */
struct MixRecorder : juce::AudioProcessorParameter::Listener
{
    juce::StringArray events;
    void parameterValueChanged (int, float value) override
    {
        // Two decimals keep the text independent of float noise, so 0.8f is recorded as "0.80".
        events.add ("value " + juce::String (value, 2));
    }
    void parameterGestureChanged (int, bool starting) override
    {
        events.add (starting ? "begin" : "end");
    }
};

TEST (MarlitEditor, SideButtonsBypassAndTheOverlayRestoresMixEachInOneGesture)
{
    ZR5MarlitAudioProcessor processor;
    setNormalised (processor, ids::mix, 0.8f);
    auto editor = openEditor (processor);
    auto& panel = editor->getPanel();
    EXPECT_EQ (panel.getLeftBypassButton().getBounds(), juce::Rectangle<int> (35, 152, 13, 105));
    EXPECT_EQ (panel.getRightBypassButton().getBounds(), juce::Rectangle<int> (1655, 152, 13, 105));
    EXPECT_FALSE (panel.getOverlay().isVisible());

    auto* mix = processor.parameters.getParameter (ids::mix);
    MixRecorder recorder;
    mix->addListener (&recorder);

    // Both side buttons must act alike. The second pass also shows that the first left the
    // processor ready to be bypassed again.
    for (auto* button : { &panel.getLeftBypassButton(), &panel.getRightBypassButton() })
    {
        recorder.events.clear();
        // The press alone bypasses; no release is sent.
        button->mouseDown (mouseAt (*button, 5.0f, 50.0f));
        EXPECT_TRUE (processor.isBypassed());
        EXPECT_TRUE (panel.getOverlay().isVisible());
        EXPECT_EQ (mix->getValue(), 0.0f);
        EXPECT_EQ (panel.getFader (ids::mix).getValue(), 0.0);

        panel.getOverlay().mouseDown (mouseAt (panel.getOverlay(), 100.0f, 100.0f));
        EXPECT_FALSE (processor.isBypassed());
        EXPECT_FALSE (panel.getOverlay().isVisible());
        EXPECT_NEAR (mix->getValue(), 0.8f, 1.0e-6f);
        // One string checks count and order together. A second value inside a gesture, or a value
        // outside one, would make it differ.
        EXPECT_EQ (recorder.events.joinIntoString (", "),
                   "begin, value 0.00, end, begin, value 0.80, end");
    }
    // The parameter holds a plain pointer to the recorder, which is destroyed before the
    // processor, so it has to be taken off the list.
    mix->removeListener (&recorder);

    // An editor opened on a bypassed processor releases the bypass and hides the overlay.
    processor.toggleBypass();
    editor.reset();
    editor = openEditor (processor);
    EXPECT_FALSE (processor.isBypassed());
    EXPECT_NEAR (mix->getValue(), 0.8f, 1.0e-6f);
    EXPECT_FALSE (editor->getPanel().getOverlay().isVisible());
}

TEST (MarlitEditor, OpensAndClosesRepeatedly)
{
    ZR5MarlitAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    for (int round = 0; round < 12; ++round)
    {
        auto editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        if (round % 3 == 0)
            marlit::test::snapshot (*editor);
        // Two editors share the processor here. The second is closed while the first stays in use,
        // so closing one must not disturb the other's attachments or timer.
        auto second = openEditor (processor);
        editor->getPanel().timerCallback();
        marlit::test::pumpMessages();
        second.reset();
        // Widths run from 850 to 850 + 11 x 40 = 1290, so each round resizes to a different width.
        editor->setSize (850 + round * 40, 207);
        marlit::test::pumpMessages();
    }
    // Delivers whatever is still queued after the last editor is gone; such messages must not
    // reach a destroyed component.
    marlit::test::pumpMessages();
}

} // namespace
