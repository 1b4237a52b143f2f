#pragma once

#include "marlit/editor/BypassButton.h"
#include "marlit/editor/BypassComponent.h"
#include "marlit/editor/CustomPresetTooltip.h"
#include "marlit/editor/HorizontalCustomSwitch.h"
#include "marlit/editor/PanelLayout.h"
#include "marlit/editor/VerticalCustomSlider.h"
#include "marlit/editor/VerticalCustomSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace marlit
{

class ZR5MarlitAudioProcessor;

/** ZR-5 Marlit's panel on its 1700 x 414 design: thirteen faders, three switches, the side bypass
    buttons and the bypass overlay, each control bound to its host parameter.

    The echo's time fader and the printed labels swap with DELAYSYNC. Every 83 ms the panel looks
    at the control under the mouse and shows its value in a readout box in place of its printed
    label. The surface and the print are composed once into a cached picture (again when the
    delay view changes), so the frequent repaints only copy pixels.
*/
class TopLevelComponent
    : public juce::Component
    , private juce::Timer
{
public:
    TopLevelComponent (ZR5MarlitAudioProcessor& processor,
                       juce::AudioProcessorValueTreeState& parameters);
    ~TopLevelComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One readout tick: the box follows the control under the main mouse pointer. */
    void timerCallback() override;

    /** The readout for this component under the pointer: only this panel's own controls count,
        a fader only while the pointer is over its track; anything else hides the box, and so
        does null (the pointer has left the window).
    */
    void showReadoutFor (juce::Component* underMouse);

    /** Shows the faders and picture of the echo in synced or free time, from the switch. */
    void updateDelaySyncView();

    void showTwoDigitReadout (int n);
    void showPlusReadout (int n);
    void showSignedReadout (int n);

    //==============================================================================
    VerticalCustomSlider& getFader (const juce::String& id);
    juce::ToggleButton& getSwitch (const juce::String& id);
    CustomPresetTooltip& getReadoutBox() noexcept { return readoutBox; }
    BypassButton& getLeftBypassButton() noexcept { return leftBypass; }
    BypassButton& getRightBypassButton() noexcept { return rightBypass; }
    BypassComponent& getOverlay() noexcept { return overlay; }
    bool isDelaySyncViewShown() const noexcept { return delaySyncViewShown; }

private:
    juce::Component* controlFor (const PanelLayout::Control& control);
    juce::String readoutFor (const PanelLayout::Control& control, juce::Component& component);
    void rebuildBackground (bool delaySynced);

    ZR5MarlitAudioProcessor& processor;
    BypassButton leftBypass, rightBypass;
    BypassComponent overlay;
    juce::Image backgroundBitmap;
    std::unique_ptr<juce::Drawable> backgroundDrawing;
    std::unique_ptr<juce::Drawable> accentDrawing;
    juce::Image composedBackground;
    bool delaySyncViewShown = false;

    VerticalCustomSlider cutoff, resonance, dark, bright, driveAmount, delayAmount, delayLength,
        delayLengthSteps, reverbAmount, reverbLength, chorus, mix, volume;
    HorizontalCustomSwitch speaker;
    VerticalCustomSwitch driveMode, delaySync;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;

    CustomPresetTooltip readoutBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopLevelComponent)
};

} // namespace marlit
