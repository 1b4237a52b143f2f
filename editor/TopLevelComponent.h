#pragma once

#include "editor/BatteryGradientComponent.h"
#include "editor/BkgComponent.h"
#include "editor/BlackMuco.h"
#include "editor/BypassComponent.h"
#include "editor/HorizontalCustomSwitch.h"
#include "editor/SliderRuzorParameterAttachment.h"
#include "editor/VerticalCustomSlider.h"
#include "editor/VerticalCustomSwitch.h"
#include "editor/WaveScope.h"
#include "editor/ZR5SlidersLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace zr5
{

class TestSynthAudioProcessor;

/** The synthesizer's main panel: one component of 2174 x 836 design units holding every
    control, laid out by the panel's layout table; the editor frame scales it as a whole.

    Layers from the back: the black backdrop, the battery bars, the background (its pictures
    leave windows for the bars and the display), the faders and switches, and the bypass overlay
    on top. The wave display is created here but lives in the editor, above the scaled panel.
*/
class TopLevelComponent
    : public juce::Component
    , public juce::KeyListener
{
public:
    TopLevelComponent (TestSynthAudioProcessor& processor, std::atomic<float>* guiScale,
                       std::atomic<int>* colourTheme, std::atomic<float>* chorusAmount,
                       std::atomic<float>* lfoFadeAmount);
    ~TopLevelComponent() override;

    /** Carries the current colour theme to every themed child. */
    void applyTheme();

    /** Picks the background's labels for the three sync switches and its octave scale for the
        range switch, from the parameter values.
    */
    void chooseSyncOverlay();

    /** Shows one control of each shared place by its switch or wave (pitch, attack, echo time,
        LFO speed, PWM).
    */
    void updateSharedPlaces();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;

    /** The fader or switch of the parameter ID (nullptr for another ID). */
    VerticalCustomSlider* slider (const juce::String& id) const;
    VerticalCustomSwitch* verticalSwitch (const juce::String& id) const;

    TestSynthAudioProcessor& processor;
    std::atomic<int>* colourTheme;
    std::atomic<float>* chorusAmount;
    std::atomic<float>* lfoFadeAmount;

    std::array<bool, 16> heldKeys {};
    bool bypassed = false;
    bool firstPaintPending = true;
    bool nudgePending = true;

    /** The wave display and the slot through which every widget reaches it. */
    std::unique_ptr<WaveScope> waveScope;
    WaveScope* waveSlot = nullptr;

    BlackMuco blackMuco;
    ZR5SlidersLookAndFeel slidersLook;
    std::vector<std::unique_ptr<VerticalCustomSlider>> sliders;
    std::unique_ptr<VerticalCustomSlider> pwmPlaceholderSlider, pwmCoverSlider;
    std::vector<std::unique_ptr<VerticalCustomSwitch>> switches;
    HorizontalCustomSwitch convSwitch { "CONVAMNT", &slidersLook };
    std::unique_ptr<BatteryGradientComponent> battery;
    BkgComponent background { &waveSlot };
    juce::ToggleButton syncLfoToggle;
    BypassComponent bypassOverlay { &waveSlot };

private:
    void makeAttachments();
    void releaseAttachments();

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>>
        sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>>
        buttonAttachments;
    std::unique_ptr<SliderRuzorParameterAttachment> chorusAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopLevelComponent)
};

} // namespace zr5
