#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** The five colour themes of the synthesizer's panel and what each one colours.

    Index 0 "DARK" (grey with cyan marks), 1 "BLUE", 2 "PURPLE", 3 "ORANGE", 4 "BLACK" (black
    with red marks); the processor stores the index as COLOR. Pure tables: no display needed.
*/
namespace PanelThemes
{
constexpr int count = 5;

/** Whether a stored theme index names one of the five themes. */
constexpr bool isValid (int theme) noexcept
{
    return theme >= 0 && theme < count;
}

/** A theme index safe for table look-ups: anything outside 0..4 becomes 0. */
constexpr int lookupIndex (int theme) noexcept
{
    return isValid (theme) ? theme : 0;
}

/** Swatch colour of each theme (the five colour buttons). */
juce::Colour swatchColour (int theme);

/** Swatch name by theme: "DARK", "BLUE", "PURPLE", "ORANGE", "BLACK". */
const char* swatchName (int theme);

/** Accent colour of the arpeggiator look and both popups. */
juce::Colour accentColour (int theme);

/** Colour of the two popup dots. */
juce::Colour dotColour (int theme);

/** The background's printed colours: labels, section names, logo, and the logo's opacity. */
struct BackgroundColours
{
    juce::Colour labels, sectionNames, logo;
    float logoOpacity;
};
BackgroundColours backgroundColours (int theme);

/** Opacity of the printed labels on every theme. */
constexpr float labelsOpacity = 0.8f;

/** The colour the panel's marks take in each theme's pictures (caps, switches, knob). */
juce::Colour markColour (int theme);

/** The resource suffix of each theme's pictures: "Dark", "B", "P", "O", "D". */
const char* pictureSuffix (int theme);

/** The resource name of a theme's fader (kind 0), vertical switch (1) or horizontal switch (2)
    picture. */
const char* sliderPictureName (int kind, int theme);

/** The resource name of a theme's output-knob picture. */
const char* volumeKnobImage (int theme);
} // namespace PanelThemes

} // namespace zr5
