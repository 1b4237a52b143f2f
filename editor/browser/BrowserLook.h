#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace zr5
{

/** The font of the preset bar and browser: the embedded typeface at height 14 with an extra
    kerning of 0.025. Users copy it and set the height they need. Message thread.
*/
juce::Font browserFont();

/** The 23 numbered colours the preset bar and browser draw with. */
using PresetPalette = std::array<juce::Colour, 23>;

/** The bar's colours. */
PresetPalette makeDefaultPalette();

/** The browser's colours: lighter texts and scroll thumbs on the same dark ground. */
PresetPalette makeBrowserPalette();

} // namespace zr5
