#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace zr5
{

/** Where the MIDI CC popup draws its parts, and which of its round buttons the engine's settings
    mark. Plain geometry of the popup's size (440 x 47 on the panel), testable without a display.

    The five buttons in their order: controller mode off, default, custom; learn off, on.
*/
namespace MidiCCLayout
{
constexpr int numButtons = 5;

enum Button
{
    ccOff = 0,
    ccDefault,
    ccCustom,
    learnOff,
    learnOn
};

using ButtonBounds = std::array<juce::Rectangle<int>, numButtons>;

/** The five buttons: w / 22 square at h x 0.46, spaced along the popup. */
ButtonBounds buttonBounds (int width, int height);

/** The rounded box the popup fills and outlines. */
juce::Rectangle<float> frame (int width, int height);

/** The group titles "midi control change" and "midi learn". */
juce::Rectangle<float> controlChangeTitle (int width, int height);
juce::Rectangle<float> learnTitle (int width, int height);

/** The x of the line dividing the two groups. */
float dividerX (int width);

struct Caption
{
    const char* text;
    juce::Rectangle<float> box;
};

/** Each button's caption, just left of it, by button. */
std::array<Caption, numButtons> captions (int width, int height);

/** The controller-mode button a mode marks (ccOff .. ccCustom), -1 for a mode outside 0..2. */
int buttonForMode (int ccMode) noexcept;

/** The learn button a learn switch marks. */
constexpr int buttonForLearning (bool learning) noexcept
{
    return learning ? learnOn : learnOff;
}
} // namespace MidiCCLayout

} // namespace zr5
