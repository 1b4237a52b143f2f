/*
 * Draws the shared parts of the preset bar and browser: icons, the empty colour swatch and two
 * kinds of scrollbar. The icons are made once in the constructor and then shared by each drawing
 * call, which recolours one for a moment and restores it. Components reach these helpers through
 * of(), and the derived look replaces only the scrollbar.
 */
#include "editor/browser/PresetManagerLookAndFeel.h"

namespace zr5
{

PresetManagerLookAndFeel::PresetManagerLookAndFeel()
{
    // Icon numbers start at 1 and array slots at 0, so icon 1 lies in slot 0; icon() undoes the
    // same shift.
    for (int i = 0; i < BrowserArt::numIcons; ++i)
        icons[(size_t) i] = BrowserArt::makeIcon (i + 1);
}

juce::Drawable& PresetManagerLookAndFeel::icon (int number) const
{
    // Numbers out of range are clamped before the shift, so 0 gives the first icon and the index
    // can't wrap below zero.
    return *icons[(size_t) juce::jlimit (1, (int) BrowserArt::numIcons, number) - 1];
}

juce::Colour PresetManagerLookAndFeel::baseColourOf (int number)
{
    const bool triangle =
        number == BrowserArt::nextTriangle || number == BrowserArt::previousTriangle;
    return triangle ? juce::Colour (0xff808080) : juce::Colours::white;
}

void PresetManagerLookAndFeel::drawIcon (juce::Graphics& g, int number, juce::Rectangle<float> area,
                                         juce::RectanglePlacement placement,
                                         juce::Colour colour) const
{
    // This refers to the stored drawable, not a copy, so a return between the two replacements
    // would leave the icon recoloured for its next user.
    auto& drawable = icon (number);
    const auto base = baseColourOf (number);

    // The icons are drawn in one colour, so putting the base colour back restores them whole.
    if (colour != base)
        drawable.replaceColour (base, colour);

    drawable.drawWithin (g, area, placement, 1.0f);

    if (colour != base)
        drawable.replaceColour (colour, base);
}

void PresetManagerLookAndFeel::drawEmptySwatch (juce::Graphics& g, juce::Rectangle<int> area,
                                                bool highlighted, bool dimWhenIdle) const
{
    const auto colour = dimWhenIdle && ! highlighted ? palette[17] : juce::Colours::white;
    g.setColour (colour);
    g.fillRect (area);
    g.setColour (juce::Colours::black);
    // Leaves a frame four pixels wide; the slash must come after this fill or it would be covered.
    g.fillRect (area.reduced (4));
    g.setColour (colour);
    // The ends come from the area's size alone, counted from the graphics origin: 22 by 22 gives
    // (5, 16) to (18, 5).
    g.drawLine (5.0f, (float) juce::jmax (area.getHeight() - 6, 0),
                (float) juce::jmax (area.getWidth() - 4, 0), 5.0f, 3.0f);
}

void PresetManagerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int,
                                              int width, int, bool, int thumbStart, int thumbSize,
                                              bool isMouseOver, bool)
{
    g.setColour (isMouseOver ? palette[5].brighter (0.3f) : palette[5]);
    const int a = juce::jmin (width, 3);
    // The end margins shrink with the thumb, and jmax keeps the height from going negative: a
    // thumb of 40 draws 40 - 3 - 3 - 2 = 32 high, one of 4 draws nothing.
    const int t1 = juce::jmin (thumbSize, 3);
    const int t2 = juce::jmin (thumbSize - t1, 3);
    g.fillRoundedRectangle ((float) (x + 1), (float) (thumbStart + t1 + 1),
                            (float) juce::jmax (width - a - 2, 0),
                            (float) juce::jmax (thumbSize - t1 - t2 - 2, 0), 4.0f);
}

PresetManagerLookAndFeel* PresetManagerLookAndFeel::of (juce::Component& component)
{
    // getLookAndFeel() searches up through the parents, so a child finds the look set on its
    // ancestor.
    return dynamic_cast<PresetManagerLookAndFeel*> (&component.getLookAndFeel());
}

void TrackScrollbarLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int,
                                               int width, int, bool, int thumbStart, int thumbSize,
                                               bool isMouseOver, bool isMouseDown)
{
    const float w = (float) juce::jmax (width - 2, 0);
    const float corner = w * 0.5f;
    const juce::Rectangle<float> track (0.0f, 0.0f, (float) bar.getWidth(),
                                        (float) bar.getHeight() * 0.995f);

    juce::Path shape;
    shape.addRoundedRectangle (track, corner);
    // Clipping comes before both fills, so the thumb can't show outside the track's rounded ends.
    g.reduceClipRegion (shape);
    g.setColour (palette[12]);
    g.fillRoundedRectangle (track, corner);

    g.setColour (isMouseOver || isMouseDown ? palette[6].brighter (0.3f) : palette[6]);
    // The thumb sits one pixel inside on each side: width 12 gives a thumb 10 wide with corners of
    // 5.
    g.fillRoundedRectangle ((float) (x + 1), (float) (thumbStart + 1), w,
                            (float) juce::jmax (thumbSize - 2, 0), corner);
}

} // namespace zr5
