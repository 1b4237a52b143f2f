/*
 * Links a transparent slider, which holds the value and takes the mouse, to a picture rotated to
 * match. Slider changes from the mouse or the parameter arrive through onValueChange, which
 * repaints the knob.
 */
#include "editor/controls/VolumeKnob.h"

#include "editor/ReadoutFormat.h"

namespace zr5
{

VolumeKnob::VolumeKnob (juce::AudioProcessorValueTreeState& parameters, DisplaySlot slot)
    : displaySlot (slot)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setName ("VOLUME");
    slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A fully transparent component still receives the mouse, which a hidden one would not.
    slider.setAlpha (0.0f);
    slider.setOpaque (false);

    if (parameters.getParameter ("VOLUME") != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            parameters, "VOLUME", slider);

    // Set after the attachment, so the initial value it sends does not reach this callback.
    slider.onValueChange = [this]
    {
        // Parameter changes from elsewhere also land here; without this test they would overwrite
        // the readout.
        if (slider.isMouseOverOrDragging())
            showLevel();
        repaint();
    };
    addAndMakeVisible (slider);
    setBufferedToImage (true);
}

VolumeKnob::~VolumeKnob()
{
    // The attachment refers to the slider, so it must go first.
    attachment.reset();
}

void VolumeKnob::setKnobPicture (const juce::Image& picture)
{
    knobPicture = picture;
}

void VolumeKnob::resized()
{
    slider.setBounds (getLocalBounds());
}

void VolumeKnob::showLevel()
{
    DisplaySlotAccess::showReadout (displaySlot, ReadoutFormat::outputLevel (slider.getValue()));
}

void VolumeKnob::paint (juce::Graphics& g)
{
    // The proportion respects any skew in the slider's range; 0.5 turns the picture by about 2.356
    // radians, or 135 degrees.
    const auto p = (float) slider.valueToProportionOfLength (slider.getValue());
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (knobPicture.isValid())
    {
        const int iw = knobPicture.getWidth(), ih = knobPicture.getHeight();
        juce::Image turned (juce::Image::ARGB, iw, ih, true);
        {
            // This context must end before the image is used below, so that its drawing is
            // finished.
            juce::Graphics tg (turned);
            tg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            tg.drawImageTransformed (knobPicture,
                                     juce::AffineTransform::rotation (
                                         p * fullTurn, (float) iw / 2.0f, (float) ih / 2.0f));
        }
        g.drawImage (turned, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
    }

    if (slider.isMouseOver())
        showLevel();
}

} // namespace zr5
