// The readout callbacks: hover always writes, value and state changes only under the mouse,
// and the extra work of a control runs whatever the mouse does.

#include "editor/ReadoutCallbacks.h"
#include "ControlTestSupport.h"
#include "processor/TestSynthAudioProcessor.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
// Wires a fader and a toggle to live parameters through attachments, so a parameter change travels
// through the control to its callback, and any text written ends up in scope.hoverText. The
// counters and swappedTo record the extra work apart from the text, so a test can see one happen
// without the other.
struct ReadoutCallbacksTest : ::testing::Test
{
    ReadoutCallbacksTest()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &cutoff, &snap })
            panel.addAndMakeVisible (c);
        cutoff.setBounds (0, 0, 40, 200);
        snap.setBounds (100, 0, 40, 80);
        // The attachments are members and already exist when this body runs, so a value they push
        // while being constructed finds no hook here and is not counted.
        cutoff.onMouseEnterCallback = callbacks.onHover (cutoff, "FILTERFREQ");
        cutoff.onValueChange = callbacks.onValue (cutoff, "FILTERFREQ", [this] { ++cutoffWork; });
        snap.onStateChange = callbacks.onState (
            snap, "SNAP", [this] { swappedTo.push_back (snap.getToggleState()); },
            [this] { ++overlayChoices; });
    }

    // Takes the normalised 0..1 value, and id must name an existing parameter because the lookup
    // result is dereferenced directly. The pump runs pending messages so that the controls have
    // caught up before a test reads them.
    void setParameter (const char* id, float normalised)
    {
        processor.parameters.getParameter (id)->setValueNotifyingHost (normalised);
        test::pumpPending();
    }

    /** A fader that, like the panel's, calls a hook when the mouse enters. */
    struct HoverSlider : juce::Slider
    {
        std::function<void()> onMouseEnterCallback;
        void mouseEnter (const juce::MouseEvent&) override
        {
            if (onMouseEnterCallback)
                onMouseEnterCallback();
        }
    };

    test::DisplayInSlot display;
    WaveScope& scope = display.display;
    TestSynthAudioProcessor processor;
    ReadoutCallbacks callbacks { processor.parameters,
                                 [this] (const juce::String& text) { scope.showReadout (text); } };
    juce::Component panel;
    HoverSlider cutoff;
    juce::ToggleButton snap;
    // Declared after the processor and the controls, so the attachments are destroyed first, while
    // both ends still exist.
    juce::AudioProcessorValueTreeState::SliderAttachment cutoffAttachment { processor.parameters,
                                                                            "FILTERFREQ", cutoff };
    juce::AudioProcessorValueTreeState::ButtonAttachment snapAttachment { processor.parameters,
                                                                          "SNAP", snap };
    int cutoffWork = 0, overlayChoices = 0;
    std::vector<bool> swappedTo;
};

TEST_F (ReadoutCallbacksTest, HoverWritesTheFadersTextAtOnce)
{
    // 0.05 * 99 = 4.95, which rounds to 5 and is padded to two digits.
    setParameter ("FILTERFREQ", 0.05f);
    cutoff.mouseEnter (test::mouseEventOn (cutoff));
    EXPECT_EQ (scope.hoverText, juce::String ("CUTOFF: 05"));
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.65f);
    EXPECT_FLOAT_EQ (scope.hoverOpacity, 1.0f);
}

TEST_F (ReadoutCallbacksTest, ChangesAwayFromTheMouseWriteNothingButDoTheirWork)
{
    // Neither control produces this text, so finding it unchanged shows that nothing was written.
    scope.showReadout ("RESET");
    const int workBefore = cutoffWork, overlaysBefore = overlayChoices;

    // As automation or a preset would: both values differ from the defaults.
    setParameter ("FILTERFREQ",
                  processor.parameters.getParameter ("FILTERFREQ")->getValue() * 0.5f);
    // 1 - value flips the switch whichever way its default stands.
    setParameter ("SNAP", 1.0f - processor.parameters.getParameter ("SNAP")->getValue());

    EXPECT_EQ (scope.hoverText, juce::String ("RESET"));
    EXPECT_GT (cutoffWork, workBefore);
    EXPECT_GT (overlayChoices, overlaysBefore);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE (swappedTo.empty());
    EXPECT_EQ (swappedTo.back(), snap.getToggleState()) << "the place follows the new state";
}

TEST_F (ReadoutCallbacksTest, SwitchTextsComeFromTheParameterValue)
{
    setParameter ("SNAP", 1.0f);
    EXPECT_EQ (callbacks.switchText ("SNAP"), juce::String ("SYNC: ON"));
    setParameter ("SNAP", 0.0f);
    EXPECT_EQ (callbacks.switchText ("SNAP"), juce::String ("SYNC: OFF"));
    setParameter ("MONOPOLYSLIDER", 1.0f);
    EXPECT_EQ (callbacks.switchText ("MONOPOLYSLIDER"), juce::String ("POLYPHONIC"));
    EXPECT_EQ (callbacks.switchText ("NOSUCHID"), juce::String());
}

} // namespace
} // namespace zr5
