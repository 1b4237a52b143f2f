/*
 * Derives the popup's whole geometry from its width and height, keeping no state. The buttons are
 * placed as a chain, each from the one before, and the captions are placed from the finished
 * buttons, so moving one button also shifts those after it and their captions.
 */
#include "editor/popups/MidiCCLayout.h"

namespace zr5
{
namespace MidiCCLayout
{

ButtonBounds buttonBounds (int w, int h)
{
    const int side = w / 22;
    const int y = (int) (h * 0.46);
    ButtonBounds b;
    auto at = [&] (double x) { return juce::Rectangle<int> ((int) x, y, side, side); };
    // Each x is cut to a whole pixel before the next builds on it. At 440 x 47 the side is 20, y
    // is 21 and the buttons start at x 46, 145, 246, 332 and 402.
    b[ccOff] = at (w / 14 + w * 0.035);
    b[ccDefault] = at (b[ccOff].getRight() + w * 0.18);
    b[ccCustom] = at (b[ccDefault].getRight() + w * 0.185);
    b[learnOff] = at (b[ccCustom].getRight() + w * 0.15);
    b[learnOn] = at (b[learnOff].getX() + b[ccCustom].getWidth() + w * 0.115);
    return b;
}

juce::Rectangle<float> frame (int w, int h)
{
    return { w * 0.005f, h * 0.03f, w * 0.99f, h * 0.93f };
}

juce::Rectangle<float> controlChangeTitle (int w, int h)
{
    return { 0.0f, h * 0.125f, w * 1.9f / 3.0f, h / 3.5f };
}

juce::Rectangle<float> learnTitle (int w, int h)
{
    return { 288.0f, h * 0.125f, (float) (w / 3), h / 3.5f };
}

float dividerX (int w)
{
    return w * 1.9f / 3.0f;
}

std::array<Caption, numButtons> captions (int w, int h)
{
    const auto b = buttonBounds (w, h);
    const float y = h * 0.33f;
    const auto height = (float) (w / 14);
    auto box = [&] (float x, int width)
    { return juce::Rectangle<float> (x, y, (float) width, height); };
    // In button order. A box may run under its button, since only the centred text has to clear
    // it: at width 440 "custom" has a box from 163 to 251, centred on 207, with its button at 246.
    return { {
        { "off", box (w * 0.02f, w / 14) },
        { "default", box (b[ccOff].getRight() + w * 0.02f, w / 7) },
        { "custom", box (b[ccDefault].getX() + 0.9f * b[ccOff].getWidth(), w / 5) },
        { "off", box ((float) b[ccCustom].getRight(), w / 5) },
        { "on", box (b[learnOff].getX() + 0.2f * b[ccCustom].getWidth(), w / 5) },
    } };
}

int buttonForMode (int ccMode) noexcept
{
    return ccMode >= 0 && ccMode <= 2 ? ccOff + ccMode : -1;
}

} // namespace MidiCCLayout
} // namespace zr5
