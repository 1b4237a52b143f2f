#pragma once

#include "editor/controls/IconButton.h"

namespace zr5
{

/** A colour-theme swatch: a rounded square of its colour. Its hover text follows its component
    name ("DARK" shows "COLOR: GREY"); a press shows the text again, even if the entry was missed.
*/
class SquaredButton : public IconButton
{
public:
    SquaredButton (juce::Colour colour, DisplaySlot displaySlot);

    juce::Colour getColour() const noexcept { return colour; }
    juce::String getHoverText() const override;

    void paint (juce::Graphics& g) override;

protected:
    juce::Drawable* prepareIcon() override { return nullptr; }
    bool showsTextOnPress() const override { return true; }

private:
    juce::Colour colour;
};

} // namespace zr5
