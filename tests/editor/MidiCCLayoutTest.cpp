// The MIDI CC popup's geometry at the panel's size and the marks its settings choose.

#include "editor/popups/MidiCCLayout.h"

#include <gtest/gtest.h>

#include <climits>

namespace zr5
{
namespace
{
using namespace MidiCCLayout;

TEST (MidiCCLayout, ButtonsDividerAndCaptionsAtThePanelsSize)
{
    const auto buttons = buttonBounds (440, 47);
    const int xs[] { 46, 145, 246, 332, 402 };
    for (int i = 0; i < numButtons; ++i)
        EXPECT_EQ (buttons[(size_t) i], juce::Rectangle<int> (xs[i], 21, 20, 20)) << i;

    const float divider = dividerX (440);
    EXPECT_NEAR (divider, 278.67f, 0.01f);
    EXPECT_LT (buttons[ccCustom].getRight(), divider);
    EXPECT_GT (buttons[learnOff].getX(), divider);
    EXPECT_TRUE (juce::Rectangle<float> (0, 0, 440, 47).contains (frame (440, 47)));

    // Every caption is centred between the previous button and its own, in its own group: the
    // text reads as the label of the button to its right.
    const auto texts = captions (440, 47);
    const char* expected[] { "off", "default", "custom", "off", "on" };
    for (int i = 0; i < numButtons; ++i)
    {
        const auto& caption = texts[(size_t) i];
        const float centre = caption.box.getCentreX();
        EXPECT_STREQ (caption.text, expected[i]);
        EXPECT_LT (centre, (float) buttons[(size_t) i].getX()) << i;
        EXPECT_GT (centre, i > 0 ? (float) buttons[(size_t) i - 1].getRight() : 0.0f) << i;
        EXPECT_NEAR (caption.box.getCentreY(), (float) buttons[(size_t) i].getCentreY(), 1.0f);
        EXPECT_EQ (centre < divider, i <= ccCustom) << i;
    }
    EXPECT_LT (controlChangeTitle (440, 47).getRight(), divider + 1.0f);
    EXPECT_GT (learnTitle (440, 47).getX(), divider);
}

TEST (MidiCCLayout, ModesOutsideTheThreeMarkNoButton)
{
    const std::pair<int, int> cases[] { { 0, ccOff }, { 1, ccDefault }, { 2, ccCustom }, { 3, -1 },
                                        { -1, -1 },   { INT_MAX, -1 },  { INT_MIN, -1 } };
    for (const auto& [mode, button] : cases)
        EXPECT_EQ (buttonForMode (mode), button) << mode;
    EXPECT_EQ (buttonForLearning (true), learnOn);
    EXPECT_EQ (buttonForLearning (false), learnOff);
}

} // namespace
} // namespace zr5
