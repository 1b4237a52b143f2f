/*
 * Lets a parameter drive a fader while the fader's own movements stay on the panel. The
 * constructor gives the fader the parameter's text conversion, default value and skew, pushes the
 * first value and then starts listening. Later parameter changes arrive in setValue(), and drags
 * are passed on as gestures only.
 */
#include "editor/SliderRuzorParameterAttachment.h"

namespace zr5
{

SliderRuzorParameterAttachment::SliderRuzorParameterAttachment (
    juce::RangedAudioParameter& parameter, VerticalCustomSlider& s, juce::UndoManager* undoManager,
    std::function<void()> showFunction)
    : slider (s)
    , show (std::move (showFunction))
    , attachment (
          parameter, [this] (float v) { setValue (v); }, undoManager)
{
    ignoreCallbacks = true;

    // The text functions keep a reference to the parameter and stay in the slider after this
    // object is gone, so the parameter must outlive their use.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (
        true, (double) parameter.convertFrom0to1 (parameter.getDefaultValue()));

    juce::NormalisableRange<float> r = parameter.getNormalisableRange();
    // The copied range is forced to 0..1 before converting, so the parameter's skew is kept while
    // its real limits drop out.
    auto fromProportion = [r] (double, double, double proportion) mutable
    {
        r.start = 0.0f;
        r.end = 1.0f;
        return (double) r.convertFrom0to1 ((float) proportion);
    };
    auto toProportion = [r] (double, double, double value) mutable
    {
        r.start = 0.0f;
        r.end = 1.0f;
        return (double) r.convertTo0to1 ((float) value);
    };
    // Returning the value unchanged, together with interval 0, keeps the fader free of steps.
    auto snap = [] (double, double, double value) { return value; };

    juce::NormalisableRange<double> range ((double) r.start, (double) r.end, fromProportion,
                                           toProportion, snap);
    range.interval = 0.0;
    range.skew = (double) r.skew;
    range.symmetricSkew = r.symmetricSkew;
    slider.setNormalisableRange (range);
    slider.isNormalised = true;

    sendInitialUpdate();
    // Called directly because setting a value the slider already holds sends no change.
    slider.valueChanged();
    slider.addListener (this);
}

SliderRuzorParameterAttachment::~SliderRuzorParameterAttachment()
{
    slider.removeListener (this);
}

void SliderRuzorParameterAttachment::sendInitialUpdate()
{
    attachment.sendInitialUpdate();
}

void SliderRuzorParameterAttachment::setValue (float newValue)
{
    // The setter restores the previous value, which is already true, so the flag stays set.
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    if (show)
        show();
    else
        slider.setValue (newValue, juce::sendNotificationSync);
}

void SliderRuzorParameterAttachment::sliderValueChanged (juce::Slider*)
{
    // ignoreCallbacks is set for the attachment's whole life: the fader's movements are the
    // panel's own setting and never reach the parameter.
    jassert (ignoreCallbacks);
}

void SliderRuzorParameterAttachment::sliderDragStarted (juce::Slider*)
{
    attachment.beginGesture();
}

void SliderRuzorParameterAttachment::sliderDragEnded (juce::Slider*)
{
    attachment.endGesture();
}

} // namespace zr5
