#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zr5
{

/** An embedded SVG kept as its parsed document, from which drawables are made as needed. An SVG
    that does not parse gives no document and no drawable. */
class SvgIcon
{
public:
    SvgIcon() = default;
    SvgIcon (const void* data, size_t size);

    /** A new drawable of the icon, or nullptr. */
    std::unique_ptr<juce::Drawable> createDrawable() const;

    bool isValid() const noexcept { return document != nullptr; }

private:
    std::shared_ptr<const juce::XmlElement> document;
};

/** The panel's white icons: black while no theme has been applied yet (white false), white again
    once one has. */
void showWhiteIconAs (juce::Drawable& icon, bool white);

/** Fits a drawable into (0, 0, width, height) by the placement and draws it at the opacity;
    nothing for an empty component or a missing drawable. */
void drawIconFitted (juce::Graphics& g, juce::Drawable* icon, juce::Rectangle<int> bounds,
                     juce::RectanglePlacement placement, float opacity);

} // namespace zr5
