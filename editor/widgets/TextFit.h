#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** Fitting one line of text into a width, for the editors' painted texts. */
namespace TextFit
{
/** The text whole where it fits in the font over width pixels, else as much of it as fits
    followed by "..." (the ellipsis alone where nothing fits). */
juce::String cutWithEllipsis (const juce::String& text, const juce::Font& font, float width);

struct Line
{
    juce::String text;
    float height;
};

/** The text in font at height where it fits in width; else at the largest height, down to
    floorHeight, at which it does; else cut with an ellipsis at floorHeight. */
Line shrinkThenCut (const juce::String& text, const juce::Font& font, float width, float height,
                    float floorHeight);
} // namespace TextFit

} // namespace zr5
