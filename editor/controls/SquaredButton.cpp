/*
 * Paints a plain swatch instead of an icon, so hovering changes the readout but not the picture.
 */
#include "editor/controls/SquaredButton.h"

#include "editor/ReadoutFormat.h"

namespace zr5
{

SquaredButton::SquaredButton (juce::Colour colourToUse, DisplaySlot slot)
    : IconButton (slot, {}, { 1.0f, 1.0f, juce::RectanglePlacement::stretchToFit })
    , colour (colourToUse)
{
    setBufferedToImage (true);
}

void SquaredButton::paint (juce::Graphics& g)
{
    g.setColour (colour);
    // The corner radius follows the width: 20 pixels wide gives 4.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), (float) getWidth() * 0.2f);
}

juce::String SquaredButton::getHoverText() const
{
    // Read at each call, so a later setName changes the text.
    return ReadoutFormat::swatch (getName());
}

} // namespace zr5
