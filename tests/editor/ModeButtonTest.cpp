// The mono/poly, velocity and sidechain buttons and the volume knob.

#include "ControlTestSupport.h"
#include "editor/controls/MonoPolyButton.h"
#include "editor/controls/SidechainButton.h"
#include "editor/controls/VelocityButton.h"
#include "editor/controls/VolumeKnob.h"
#include "processor/TestSynthAudioProcessor.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
using ModeButtons = test::WithDisplay;

TEST_F (ModeButtons, MonoPolyNamesTheModeSeenAtItsLastPaint)
{
    MonoPolyButton button (display.slot);
    button.setSize (29, 29);
    button.whiteIcon = 1;
    int stateChanges = 0;
    // Counts notifications, to show that neither the silent setToggleState nor the mouse entry
    // raises one.
    button.onStateChange = [&] { ++stateChanges; };

    button.setToggleState (true, juce::dontSendNotification);
    // This paint must come before mouseEnter, because the readout names the mode recorded by the
    // last paint and not the current toggle state.
    const auto poly = test::paintOverBlack (button);
    button.mouseEnter (test::mouseEventOn (button));
    EXPECT_EQ (scope.hoverText, juce::String ("POLYPHONIC"));
    EXPECT_EQ (stateChanges, 0) << "entering is not a state change";
    EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 255, 2);
    // The poly picture was taken before the entry, so it has the resting level, 0.65 x 255, and
    // not the hovered 255.
    EXPECT_NEAR (test::brightest (poly), 166, 2);

    // A host change flips the icon at the next paint; the next entry names the new mode.
    button.setToggleState (false, juce::dontSendNotification);
    // The mouse leaves before the mono picture is taken, so both pictures have the resting opacity
    // and only the icon itself can make them differ.
    button.mouseExit (test::mouseEventOn (button));
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.0f);
    const auto mono = test::paintOverBlack (button);
    EXPECT_FALSE (test::samePixels (mono, poly));
    button.mouseEnter (test::mouseEventOn (button));
    EXPECT_EQ (scope.hoverText, juce::String ("MONOPHONIC"));
}

TEST_F (ModeButtons, MonoPolyIconIsBlackUntilAThemeIsApplied)
{
    MonoPolyButton button (display.slot);
    button.setSize (29, 29);
    EXPECT_EQ (test::brightest (test::paintOverBlack (button)), 0);
}

TEST_F (ModeButtons, VelocityShowsTheSettingAndPressesToggleIt)
{
    // Declared before the button, which is given its address, so the setting outlives the button.
    std::atomic<int> velocity { 1 };
    VelocityButton button (display.slot, &velocity);
    button.setSize (29, 29);

    // Lit by the setting, whatever the mouse does.
    EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 255, 2);
    button.mouseEnter (test::mouseEventOn (button));
    EXPECT_EQ (scope.hoverText, juce::String ("VELOCITY: ON"));

    // One press flips the setting and rewrites the readout at once, without a new entry.
    button.mouseDown (test::mouseEventOn (button));
    EXPECT_EQ (velocity.load(), 0);
    EXPECT_EQ (scope.hoverText, juce::String ("VELOCITY: OFF"));
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.65f);
    // The mouse is still over the button, yet it is dim: brightness follows the setting and not
    // the hover.
    EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 166, 2);
    EXPECT_FALSE (button.isLit());

    button.mouseDown (test::mouseEventOn (button));
    EXPECT_EQ (velocity.load(), 1);
    EXPECT_EQ (scope.hoverText, juce::String ("VELOCITY: ON"));

    button.mouseExit (test::mouseEventOn (button));
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.0f);
    EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 255, 2);
}

TEST_F (ModeButtons, SettingsRestoredOutOfRangeReadAndToggleAsOff)
{
    // Only 1 counts as on. Toggling by 1 - value would turn 2 into -1 and -1 into 2 and never get
    // back into range, so a press has to write 1 for whatever is not already on.
    for (int odd : { 2, -1 })
    {
        std::atomic<int> velocity { odd };
        VelocityButton button (display.slot, &velocity);
        button.setSize (29, 29);
        EXPECT_NEAR (test::brightest (test::paintOverBlack (button)), 166, 2);
        button.mouseEnter (test::mouseEventOn (button));
        EXPECT_EQ (scope.hoverText, juce::String ("VELOCITY: OFF"));
        button.mouseDown (test::mouseEventOn (button));
        EXPECT_EQ (velocity.load(), 1) << "a press switches it on";

        std::atomic<int> sidechain { odd };
        SidechainButton hotSpot (display.slot, &sidechain);
        // No entry and no size are set beforehand: the press alone changes the setting and writes
        // the text.
        hotSpot.mouseDown (test::mouseEventOn (hotSpot));
        EXPECT_EQ (sidechain.load(), 1);
        EXPECT_EQ (scope.hoverText, juce::String ("SC: EXT"));
    }
}

TEST_F (ModeButtons, SidechainTogglesItsModeAndDrawsNothing)
{
    std::atomic<int> sidechain { 0 };
    SidechainButton hotSpot (display.slot, &sidechain);
    hotSpot.setSize (68, 19);
    hotSpot.mouseEnter (test::mouseEventOn (hotSpot));
    // A setting of 0 reads as INT and 1 as EXT, and the text changes with each press.
    EXPECT_EQ (scope.hoverText, juce::String ("SC: INT"));
    hotSpot.mouseDown (test::mouseEventOn (hotSpot));
    EXPECT_EQ (sidechain.load(), 1);
    EXPECT_EQ (scope.hoverText, juce::String ("SC: EXT"));
    hotSpot.mouseDown (test::mouseEventOn (hotSpot));
    EXPECT_EQ (sidechain.load(), 0);
    // Painted with the mouse still over it, so the hover draws nothing either.
    EXPECT_EQ (test::brightest (test::paintOverBlack (hotSpot)), 0);
    hotSpot.mouseExit (test::mouseEventOn (hotSpot));
    EXPECT_FLOAT_EQ (scope.hoverOpacity, 0.0f);
}

//==============================================================================
struct VolumeKnobTest : ModeButtons
{
    VolumeKnobTest()
    {
        // A knob picture whose indicator, a red block, points up at the minimum.
        picture = juce::Image (juce::Image::ARGB, 170, 170, true);
        juce::Graphics g (picture);
        g.setColour (juce::Colours::red);
        g.fillRect (75, 5, 20, 20);
        knob.setKnobPicture (picture);
        knob.setSize (184, 184);
    }

    // The parameter takes values from 0 to 1, so the decibels first pass through its own range.
    // Notifying the host also informs the listeners, which is how the knob's slider hears of the
    // change.
    void setVolume (float decibels)
    {
        auto* volume = processor.parameters.getParameter ("VOLUME");
        volume->setValueNotifyingHost (volume->convertTo0to1 (decibels));
    }

    // The limits are loose enough for edges blended by the rotation, yet they exclude black, with
    // no red, and white, with full green.
    static bool redAt (const juce::Image& image, int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return c.getRed() > 200 && c.getGreen() < 60;
    }

    // The processor has to stay above the knob: the knob is built from its parameters and, as the
    // later member, is destroyed first.
    TestSynthAudioProcessor processor;
    juce::Image picture;
    VolumeKnob knob { processor.parameters, display.slot };
};

TEST_F (VolumeKnobTest, TurnsThreeQuartersFromItsMinimum)
{
    auto* volume = processor.parameters.getParameter ("VOLUME");
    const auto range = processor.parameters.getParameterRange ("VOLUME");

    setVolume (range.start);
    EXPECT_DOUBLE_EQ (knob.getSlider().getValue(), range.start) << "the attachment follows";
    auto image = test::paintOverBlack (knob);
    // The centre of the 184 x 184 knob is (92, 92), and this point lies 76 above it. A clockwise
    // turn of 270 degrees carries it to 76 left of the centre, (16, 92), which is probed at the
    // maximum.
    EXPECT_TRUE (redAt (image, 92, 16)) << "unrotated: indicator up";

    setVolume (range.end);
    image = test::paintOverBlack (knob);
    EXPECT_TRUE (redAt (image, 16, 92)) << "270 degrees clockwise: indicator left";
    EXPECT_FALSE (redAt (image, 92, 16));

    // Turning the knob moves the parameter.
    knob.getSlider().setValue (-12.7, juce::sendNotificationSync);
    // The parameter holds a value from 0 to 1, so it is converted back to decibels before
    // comparing.
    EXPECT_NEAR (volume->convertFrom0to1 (volume->getValue()), -12.7f, 0.01f);
    EXPECT_EQ (scope.hoverText, juce::String()) << "no readout while the mouse is elsewhere";
}

TEST_F (VolumeKnobTest, AnEmptyPictureDrawsNothing)
{
    // Replaces the picture set by the fixture with a null image; the knob then paints no
    // substitute of its own.
    knob.setKnobPicture ({});
    EXPECT_EQ (test::brightest (test::paintOverBlack (knob)), 0);
}

} // namespace
} // namespace zr5
