#pragma once

#include "editor/browser/BrowserArt.h"
#include "editor/browser/BrowserLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The look of the preset bar and browser: the twelve icons, the palette, a thin scroll thumb
    without track and the swatch that means "no colour". The browser's components draw their
    own parts only under this look-and-feel (or one derived from it).
*/
class PresetManagerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetManagerLookAndFeel();

    /** The icon of a number (1 to 12, BrowserArt::Icon). */
    juce::Drawable& icon (int number) const;

    /** Draws an icon in a colour: its base colour (white, grey for the two triangles) is replaced
        for drawing and put back afterwards, so the shared icon is left as it was found.
    */
    void drawIcon (juce::Graphics& g, int number, juce::Rectangle<float> area,
                   juce::RectanglePlacement placement, juce::Colour colour) const;

    /** The colour an icon is drawn in as stored: white, or grey 808080 for the two triangles. */
    static juce::Colour baseColourOf (int number);

    /** A framed black square crossed by a slash from bottom left to top right: white, or palette
        entry 17 when dimWhenIdle is set and it is not highlighted.
    */
    void drawEmptySwatch (juce::Graphics& g, juce::Rectangle<int> area, bool highlighted,
                          bool dimWhenIdle) const;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    void drawCornerResizer (juce::Graphics&, int, int, bool, bool) override {}

    PresetPalette palette = makeDefaultPalette();

    /** The look in force for a component when it is this kind, else nullptr. */
    static PresetManagerLookAndFeel* of (juce::Component& component);

private:
    std::array<std::unique_ptr<juce::Drawable>, BrowserArt::numIcons> icons;
};

/** The tables' look: a rounded track (palette entry 12) clipped to its own shape, with a rounded
    thumb (entry 6, brighter under the mouse or while held). The preset menu and the save
    dialog's pack grid use it.
*/
class TrackScrollbarLookAndFeel : public PresetManagerLookAndFeel
{
public:
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
};

} // namespace zr5
