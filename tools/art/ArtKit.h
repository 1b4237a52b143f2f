#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5::art
{

/** The shared drawing kit of the art generator: the panel surface, its grain and relief, and the
    printed marks and control pictures every product's panel is drawn from, so all of them read as
    one family. Everything is drawn at design size with juce::Graphics; every random choice comes
    from a seeded juce::Random, so the same inputs give the same pixels.
*/

/** A matte surface of the base colour with a soft light from the top (a few % brighter). */
void drawPanelSurface (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base);

/** Adds luminance grain of about `amount` (0.03 = 3 %) to every pixel of the image's area,
    leaving the alpha channel and fully transparent pixels alone.
*/
void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, juce::int64 seed);

/** A recessed section frame: a slightly darker well, shade on the upper edge, light on the lower
    edge, corner radius about 8.
*/
void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> frame, juce::Colour base);

/** The header band at the top of a section frame, a shade darker than the well. */
void drawSectionHeader (juce::Graphics& g, juce::Rectangle<float> frame, float height,
                        juce::Colour base);

/** A slim recessed fader slot centred in `area` (the fader's bounds), from top to bottom. */
void drawFaderSlot (juce::Graphics& g, float centreX, float top, float bottom, juce::Colour base);

/** A recessed rounded well for a switch. */
void drawSwitchWell (juce::Graphics& g, juce::Rectangle<float> well, juce::Colour base);

/** A fader cap: a solid body with a grip line and a thin accent mark, with a soft shadow. */
void drawFaderCap (juce::Graphics& g, juce::Rectangle<float> body, juce::Colour accent);

/** A switch lever cap (vertical or horizontal by its proportions) with an accent mark. */
void drawSwitchCap (juce::Graphics& g, juce::Rectangle<float> body, juce::Colour accent);

/** A knob seen from above: lit edge, knurled skirt, cap and an indicator line pointing at
    `indicatorAngle` (radians clockwise from twelve o'clock). The knob is lit evenly around its
    centre so that rotating the picture does not turn its light.
*/
void drawKnob (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour body,
               juce::Colour accent, float indicatorAngle);

/** Outline of a line of text in the font, its left end at x = 0 and its baseline at y = 0, with
    extra letter spacing in ems.
*/
juce::Path textPath (const juce::Font& font, const juce::String& text, float tracking = 0.0f);

/** The path moved so that its bounds are centred on the point. */
juce::Path centredOn (juce::Path path, juce::Point<float> centre);

/** The path moved so that its bounds are centred horizontally on x with the text's cap
    height centred vertically on y (so labels of different letters share one line).
*/
juce::Path textCentredOn (const juce::Font& font, const juce::String& text, float tracking,
                          juce::Point<float> centre);

/** A PNG of the image, as the framework writes it. */
juce::MemoryBlock encodePng (const juce::Image& image);

} // namespace zr5::art
