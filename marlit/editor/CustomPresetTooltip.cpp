/*
 * Prints one centred line whose font height follows the box.
 */
#include "marlit/editor/CustomPresetTooltip.h"

namespace marlit
{

float CustomPresetTooltip::fontHeight() const noexcept
{
    // A box 26 high at ratio 0.9 gives 21.6.
    return (float) juce::jmax (0, getHeight() - 2) * fontHeightRatio;
}

void CustomPresetTooltip::paint (juce::Graphics& g)
{
    g.setFont (font.withHeight (fontHeight()));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawText (text, 1, 1, getWidth() - 2, getHeight() - 2, juce::Justification::centred, true);
}

} // namespace marlit
