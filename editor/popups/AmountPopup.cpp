/*
 * Shows a mapped amount on a slider and writes the user's moves back into a shared atomic setting.
 * A move runs onValueChange, which stores the amount the mapping gives for the position;
 * showAmount goes the other way and stores nothing. Hover and drag readouts go to the wave
 * display, looked up through displaySlot at each use, so the display may be null or replaced while
 * the popup lives. The setting and the slot are not owned and must outlive the popup.
 */
#include "editor/popups/AmountPopup.h"

#include "editor/WaveScope.h"

namespace zr5
{

AmountPopup::AmountPopup (Mapping m, std::atomic<float>& s, WaveScope** slot,
                          juce::Component& lookSource)
    : mapping (std::move (m))
    , setting (s)
    , displaySlot (slot)
{
    slider.setLookAndFeel (&lookSource.getLookAndFeel());
    slider.isActive = true;
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    addAndMakeVisible (slider);
    showAmount (setting.load (std::memory_order_relaxed));
    slider.onValueChange = [this]
    {
        const auto p = slider.valueToProportionOfLength (slider.getValue());
        if (slider.isMouseOverOrDragging())
            if (auto* display = *displaySlot)
            {
                display->hoverAlpha = 0.65f;
                display->hoverOpacity = 1.0f;
                display->hoverText = mapping.readout (p);
            }
        // Stored even when the mouse is elsewhere or no display exists; only the readout depends
        // on those. Relaxed order is enough for one value that publishes no other data.
        setting.store (mapping.amountFor (p), std::memory_order_relaxed);
    };

    caption.setName (mapping.caption);
    caption.setText (mapping.caption, juce::dontSendNotification);
    caption.setFont (juce::Font (20.0f));
    caption.setColour (juce::Label::textColourId, captionColour);
    caption.setJustificationType (juce::Justification::centred);
    caption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (caption);
}

AmountPopup::~AmountPopup()
{
    slider.setLookAndFeel (nullptr);
}

void AmountPopup::showAmount (float amount)
{
    // The setting holds the amount already: the slider only shows it, and its callback, which
    // stores the amount of a position the user gives it, stays out of it.
    slider.setValue (mapping.positionFor (amount), juce::dontSendNotification);
    repaint();
}

void AmountPopup::paint (juce::Graphics& g)
{
    // The 2 pixel inset leaves room for the outline, which straddles the box's edge. The clamp
    // keeps a popup under 4 pixels from getting a negative size.
    const auto area = juce::Rectangle<float> (2.0f, 2.0f, (float) juce::jmax (0, getWidth() - 4),
                                              (float) juce::jmax (0, getHeight() - 4));
    g.setColour (fillColour);
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (area, 8.0f, 2.0f);
}

void AmountPopup::resized()
{
    // Both children are centred by half their fixed widths: at width 140 the caption spans 30 to
    // 110 and the slider 10 to 130.
    const auto half = getWidth() / 2;
    caption.setBounds (half - 40, 8, 80, 16);
    slider.setBounds (half - 60, 28, 120, 10);
}

void AmountPopup::mouseEnter (const juce::MouseEvent&)
{
    if (auto* display = *displaySlot)
    {
        display->hoverAlpha = 0.65f;
        display->hoverOpacity = 1.0f;
        display->hoverText = mapping.hoverText;
    }
}

void AmountPopup::mouseExit (const juce::MouseEvent&)
{
    if (auto* display = *displaySlot)
    {
        display->hoverAlpha = 0.0f;
        display->hoverOpacity = 0.0f;
    }
}

} // namespace zr5
