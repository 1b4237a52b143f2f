#include "editor/widgets/CapFader.h"

namespace zr5
{

/** Lays a cap fader's value track out along its cap's centre line. */
struct CapFader::Look : juce::LookAndFeel_V4
{
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override
    {
        if (auto* fader = dynamic_cast<CapFader*> (&slider))
            return { fader->valueTrack(), {} };
        return juce::LookAndFeel_V4::getSliderLayout (slider);
    }
};

CapFader::CapFader (const juce::String& name)
    : juce::Slider (name)
{
    setSliderStyle (LinearVertical);
    setTextBoxStyle (NoTextBox, true, 0, 0);
    setLookAndFeel (&look.get());
}

CapFader::~CapFader()
{
    setLookAndFeel (nullptr);
}

void CapFader::setCapGeometry (int newCapHeight, int newMarkRow)
{
    if (newCapHeight == capHeight && newMarkRow == markRow)
        return;
    capHeight = newCapHeight;
    markRow = newMarkRow;
    resized();
    repaint();
}

juce::Rectangle<int> CapFader::valueTrack() const noexcept
{
    return { 0, markRow, getWidth(), juce::jmax (1, getHeight() - capHeight) };
}

float CapFader::capTop()
{
    return getPositionOfValue (getValue()) - (float) markRow;
}

void CapFader::mouseDown (const juce::MouseEvent& e)
{
    const auto top = capTop();
    grabbing =
        ! e.mods.isPopupMenu() && e.position.y >= top && e.position.y < top + (float) capHeight;
    if (grabbing)
    {
        // Relative to where the press landed, at the track's own scale.
        valueWhenGrabbed = getValue();
        setSliderSnapsToMousePosition (false);
        setMouseDragSensitivity (valueTrack().getHeight());
    }
    pressing = true;
    juce::Slider::mouseDown (e);
    pressing = false;
}

void CapFader::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    if (grabbing)
        setSliderSnapsToMousePosition (true);
    grabbing = false;
}

double CapFader::snapValue (double attemptedValue, DragMode mode)
{
    // The press itself leaves a grabbed cap's value exactly as it was.
    if (grabbing && pressing)
        return valueWhenGrabbed;
    return juce::Slider::snapValue (attemptedValue, mode);
}

} // namespace zr5
