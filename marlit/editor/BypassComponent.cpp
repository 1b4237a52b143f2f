/*
 * Draws the overlay shown during bypass and tells its owner when a press dismisses it. Its boxes
 * are fractions of the current size, so picture, text and link scale together. paint() prints the
 * link's words while the child component only takes the presses; both use linkBox(), which keeps
 * them aligned.
 */
#include "marlit/editor/BypassComponent.h"

#include "marlit/editor/MarlitArtwork.h"

namespace marlit
{

namespace
{
constexpr const char* versionText = "1.0";
}

BypassComponent::BypassComponent()
    : overlayImage (MarlitArtwork::bypassOverlay())
    , font (MarlitArtwork::font())
{
    addAndMakeVisible (link);
    link.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    link.setAlpha (1.0f);
    link.setOpaque (false);
    setBufferedToImage (true);
}

juce::Rectangle<int> BypassComponent::versionBox() const noexcept
{
    const int w = getWidth(), h = getHeight();
    return { (int) (w / 2.225), (int) (h / 1.8), w / 10, h / 10 };
}

juce::Rectangle<int> BypassComponent::linkBox() const noexcept
{
    // At 1700 x 414 this gives x 680, y 258, width 340 and height 41, centred on x 850.
    const int w = getWidth(), h = getHeight();
    return { (int) (w / 2.5), (int) (h / 1.6), w / 5, h / 10 };
}

juce::Line<float> BypassComponent::underline() const noexcept
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // At width 1700 the line starts near 739 and runs about 222 pixels, so it too is centred near
    // 850.
    const float x = w / 2.3f, y = h / 1.57f;
    return { x, y, x + w / 7.67f, y };
}

void BypassComponent::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (overlayImage, getLocalBounds().toFloat(),
                 juce::RectanglePlacement::fillDestination);

    g.setFont (font.withHeight ((float) textHeight()));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.drawText (juce::String ("version ") + versionText, versionBox(), juce::Justification::centred,
                true);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
    g.drawText ("check for updates", linkBox(), juce::Justification::centred, true);
    g.drawLine (underline(), (float) getWidth() * 0.001f);
}

void BypassComponent::resized()
{
    link.setBounds (linkBox());
}

// Hides itself before the callback, so the owner already finds the overlay gone.
void BypassComponent::mouseDown (const juce::MouseEvent&)
{
    // Presses on the link reach the link, not this component.
    setVisible (false);
    if (onDismiss)
        onDismiss();
}

} // namespace marlit
