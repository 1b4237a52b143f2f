/*
 * Fits a line by measuring it: shrinkThenCut() lowers the height first and falls back on
 * cutWithEllipsis() at the floor height.
 */
#include "editor/widgets/TextFit.h"

namespace zr5::TextFit
{

juce::String cutWithEllipsis (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return text;
    const juce::String ellipsis ("...");
    auto kept = text.length();
    // Trims before measuring so no space precedes the dots. At 0 characters the loop ends, even if
    // the dots alone are too wide.
    while (kept > 0
           && font.getStringWidthFloat (text.substring (0, kept).trimEnd() + ellipsis) > width)
        --kept;
    return text.substring (0, kept).trimEnd() + ellipsis;
}

Line shrinkThenCut (const juce::String& text, const juce::Font& font, float width, float height,
                    float floorHeight)
{
    const auto widthAt = [&] (float h) { return font.withHeight (h).getStringWidthFloat (text); };
    const float full = widthAt (height);
    if (full <= width)
        return { text, height };

    // The width grows about in proportion to the height; the hinted advances may need a step
    // or two more.
    float fitted = std::max (floorHeight, height * width / full);
    // For height 20, text width 200, room 100 and floor 8, this starts at 10 and tries 9.8 next if
    // that is still too wide.
    while (fitted > floorHeight && widthAt (fitted) > width)
        fitted = std::max (floorHeight, fitted * 0.98f);
    if (widthAt (fitted) <= width)
        return { text, fitted };
    return { cutWithEllipsis (text, font.withHeight (floorHeight), width), floorHeight };
}

} // namespace zr5::TextFit
