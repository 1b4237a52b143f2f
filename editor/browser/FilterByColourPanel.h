#pragma once

#include "editor/browser/BrowserButtons.h"

namespace zr5
{

/** The browser's colour filter: grey, yellow, orange and red swatches and the "no colour" swatch
    in a black rounded box. The owner sets the swatches' clicks; the white swatch exists but is
    never placed.
*/
class FilterByColourPanel : public juce::Component
{
public:
    FilterByColourPanel();

    void paint (juce::Graphics&) override;
    void resized() override;

    ColorPresetButton grey, white, yellow, orange, red;
    ColorEmptyButton noColour;

    /** Swatch size and top for a panel of the given height: 0.58 h and 0.21 h + 1, truncated. */
    static int swatchSizeFor (int height) { return (int) (height * 0.58); }
    static int swatchTopFor (int height) { return (int) (height * 0.42 * 0.5 + 1); }

    /** A black rounded box (corner 0.2 h) outlined 2 thick in a palette entry of the browser's
        look-and-feel; the swatch panels' ground.
    */
    static void paintSwatchBox (juce::Graphics&, juce::Component& panel, int outlineEntry);

    /** Places swatches side by side, 6 apart, from x 6. */
    static void placeSwatches (juce::Component& panel,
                               const std::initializer_list<juce::Component*>& swatches);
};

/** A black rounded box with a white outline and one centred line of text. */
class CustomPresetTooltip : public juce::Component
{
public:
    void paint (juce::Graphics&) override;

    juce::String text;
    float fontHeightRatio = 0.6f;
    juce::Font font;
};

} // namespace zr5
