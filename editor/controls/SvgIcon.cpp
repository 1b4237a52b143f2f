/*
 * Parses an SVG once, then builds, recolours and draws drawables from it. Copies of an icon share
 * the one immutable document, while each drawable is separate and can be recoloured alone.
 */
#include "editor/controls/SvgIcon.h"

namespace zr5
{

SvgIcon::SvgIcon (const void* data, size_t size)
{
    if (data != nullptr && size > 0)
        document = juce::parseXML (juce::String::fromUTF8 ((const char*) data, (int) size));
}

std::unique_ptr<juce::Drawable> SvgIcon::createDrawable() const
{
    return document != nullptr ? juce::Drawable::createFromSVG (*document) : nullptr;
}

void showWhiteIconAs (juce::Drawable& icon, bool white)
{
    if (white)
        icon.replaceColour (juce::Colours::black, juce::Colours::white);
    else
        icon.replaceColour (juce::Colours::white, juce::Colours::black);
}

void drawIconFitted (juce::Graphics& g, juce::Drawable* icon, juce::Rectangle<int> bounds,
                     juce::RectanglePlacement placement, float opacity)
{
    if (icon == nullptr)
        return;
    // The fit replaces the drawable's earlier transform, so one drawable can be reused as the
    // component changes size.
    if (bounds.getWidth() > 0 && bounds.getHeight() > 0)
        icon->setTransformToFit (bounds.toFloat(), placement);
    icon->draw (g, opacity);
}

} // namespace zr5
