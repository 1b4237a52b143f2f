/*
 * Draws the colour filter box and the tooltip box. The two static helpers take the panel as an
 * argument, so other swatch panels can share the same ground and spacing; they read its size at
 * the time of the call, so placing belongs in resized().
 */
#include "editor/browser/FilterByColourPanel.h"

namespace zr5
{

FilterByColourPanel::FilterByColourPanel()
{
    const std::pair<ColorPresetButton*, const char*> swatches[] = { { &grey, "FF404040" },
                                                                    { &white, "FFFFFFFF" },
                                                                    { &yellow, "FFDFE648" },
                                                                    { &orange, "FFF2822E" },
                                                                    { &red, "FFEB3535" } };
    for (auto& [swatch, colour] : swatches)
    {
        // The strings are hex ARGB, so the leading FF makes each colour opaque.
        swatch->colour = juce::Colour::fromString (colour);
        addAndMakeVisible (*swatch);
    }
    addAndMakeVisible (noColour);
}

void FilterByColourPanel::paintSwatchBox (juce::Graphics& g, juce::Component& panel,
                                          int outlineEntry)
{
    // The inset of 2 leaves room for the outline, which is centred on the box's edge and reaches 1
    // beyond it. jmax keeps a panel under 4 wide or high from giving a negative size.
    const juce::Rectangle<float> box (2.0f, 2.0f, (float) juce::jmax (panel.getWidth() - 4, 0),
                                      (float) juce::jmax (panel.getHeight() - 4, 0));
    const float corner = 0.2f * (float) panel.getHeight();
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (box, corner);

    if (auto* look = PresetManagerLookAndFeel::of (panel))
    {
        g.setColour (look->palette[(size_t) outlineEntry]);
        g.drawRoundedRectangle (box, corner, 2.0f);
    }
}

void FilterByColourPanel::placeSwatches (juce::Component& panel,
                                         const std::initializer_list<juce::Component*>& swatches)
{
    // At height 40 the swatches are 23 wide with their top at 9, and the first three start at x 6,
    // 35 and 64.
    const int s = swatchSizeFor (panel.getHeight()), t = swatchTopFor (panel.getHeight());
    int x = 6;
    for (auto* swatch : swatches)
    {
        swatch->setBounds (x, t, s, s);
        x += s + 6;
    }
}

void FilterByColourPanel::paint (juce::Graphics& g)
{
    paintSwatchBox (g, *this, 15);
}

void FilterByColourPanel::resized()
{
    placeSwatches (*this, { &grey, &yellow, &orange, &red, &noColour });
}

void CustomPresetTooltip::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> r (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0),
                                    (float) juce::jmax (getHeight() - 2, 0));
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (r, 6.0f);
    // At height 32 and the default ratio the type is 30 * 0.6 = 18 high.
    g.setFont (font.withHeight ((float) juce::jmax (getHeight() - 2, 0) * fontHeightRatio));
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
    g.drawText (text, r, juce::Justification::centred, true);
}

} // namespace zr5
