/*
 * Shows a notice picture with a version line and a link text over the panel. The link text is only
 * painted; the child `link` lies over the same rectangle to take the mouse there. Sizes and
 * positions are fractions of the component, so the notice scales with it.
 */
#include "editor/BypassComponent.h"

#include "editor/PanelArt.h"
#include "editor/widgets/EmbeddedFont.h"
#include "editor/widgets/FilledComponentImage.h"

namespace zr5
{

BypassComponent::BypassComponent (WaveScope** displaySlot)
    : font (EmbeddedFont::withHeight (34.0f))
    , display (displaySlot)
{
    addAndMakeVisible (link);
    setCachedComponentImage (new FilledComponentImage (*this));
}

juce::String BypassComponent::versionText()
{
    return juce::String ("version ") + "1.5";
}

void BypassComponent::mouseDown (const juce::MouseEvent&)
{
    if (display != nullptr && *display != nullptr)
    {
        (*display)->coveredByOverlay = false;
        (*display)->repaint();
    }
    setVisible (false);
    // The callback comes last, so its handler finds the overlay already hidden and the display
    // marked as uncovered.
    if (onClick)
        onClick();
}

void BypassComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The same fractions place the link text in paint(), so change both together. At 2174 x 836
    // the rectangle starts at 869, 522 and measures 434 x 83.
    link.setBounds ((int) (w / 2.5), (int) (h / 1.6), w / 5, h / 10);
}

void BypassComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Fetched at the first paint: the overlay starts hidden and most openings never show it.
    if (notice.isNull())
        notice = PanelArt::picture ("ZR5_Bypass_png");
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (notice.isValid())
        g.drawImage (notice, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);

    // The division is in whole numbers: a height of 836 gives a font height of 34.
    g.setFont (font.withHeight ((float) (h / 24)));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
    g.drawText (versionText(), (int) (w / 2.225), (int) (h / 1.8), w / 10, h / 10,
                juce::Justification::centred, true);

    const auto linkColour = juce::Colours::white.withAlpha ((juce::uint8) 178);
    g.setColour (linkColour);
    g.drawText ("check for updates", (int) (w / 2.5), (int) (h / 1.6), w / 5, h / 10,
                juce::Justification::centred, true);

    const float y = (float) h / 1.57f;
    const float x = (float) w / 2.3f;
    g.drawLine (x, y, x + (float) w / 7.67f, y, (float) w * 0.001f);
}

} // namespace zr5
