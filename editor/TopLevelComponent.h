#pragma once

#include "editor/BatteryGradientComponent.h"
#include "editor/BkgComponent.h"
#include "editor/BlackMuco.h"
#include "editor/BypassComponent.h"
#include "editor/HorizontalCustomSwitch.h"
#include "editor/PanelControls.h"
#include "editor/SliderRuzorParameterAttachment.h"
#include "editor/VerticalCustomSlider.h"
#include "editor/VerticalCustomSwitch.h"
#include "editor/WaveScope.h"
#include "editor/ZR5SlidersLookAndFeel.h"
#include "editor/arp/ArpeggiatorComponent.h"
#include "editor/browser/PresetManagerView.h"
#include "editor/commands/PanelPopupState.h"
#include "editor/commands/PatchRandomiser.h"
#include "editor/keyboard/ComputerKeyboard.h"
#include "editor/popups/AmountPopup.h"
#include "editor/popups/DotComponent.h"
#include "editor/popups/MidiCC.h"
#include "processor/EditorPushRelay.h"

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
    , public EditorPushTarget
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
    void focusLost (FocusChangeType) override;

    /** The panel's commands: the exclusive MIDI CC panel and arpeggiator strip, the two small
        popups, a click on the background.
    */
    void toggleMidiCcPanel();
    void toggleArpeggiatorStrip();
    void toggleLfoFadePopup();
    void toggleChaosPopup();
    void closePopups();

    /** A swatch's click: stores the theme index and carries it to every themed child. */
    void selectColourTheme (int index);
    /** A BYPASS click: clears the arpeggiator's notes, requests the bypass, darkens the display
        and raises the overlay, whose next click lifts it (releaseBypass).
    */
    void toggleBypass();
    void releaseBypass();
    /** RESET: every parameter to its default as one gesture each, then the INIT preset. */
    void resetAllParameters();
    /** RE-GEN: rolls a new sound, then the chorus fader takes the amount it chose (a wild roll
        chooses none and leaves the fader alone).
    */
    void regenerate();
    void resyncChorusSlider();
    const PanelPopupState& popups() const noexcept { return popupState; }
    PatchRandomiser& patchRandomiser() noexcept { return randomiser; }

    /** A loaded preset's extras, on the message thread (see EditorPushRelay). */
    void showArpSettings (float isOn, float speedSync, float sync, float speed, float range,
                          float pattern) override;
    void showChorus (float amount) override;
    void showLfoFade (float amount) override;
    void showChaos (float amount) override;

    /** Puts the chorus amount on the CHORUS fader without storing it: the fader stores an amount
        only when the user (or RE-GEN) moves it. */
    void showChorusAmount (float amount);
    /** The chorus amount that plays. */
    float currentChorusAmount() const;

    /** Writes a readout into the wave display: veil 0.65, text opacity 1, then the text. */
    void showReadout (const juce::String& text);

    /** The fader or switch of the parameter ID (nullptr for another ID). */
    VerticalCustomSlider* slider (const juce::String& id) const;
    VerticalCustomSwitch* verticalSwitch (const juce::String& id) const;

    TestSynthAudioProcessor& processor;
    std::atomic<int>* colourTheme;
    std::atomic<float>* chorusAmount;
    std::atomic<float>* lfoFadeAmount;
    /** The theme the panel opens in; its art starts decoding before the panel builds. */
    const int openingTheme;

    bool bypassed = false;
    bool firstPaintPending = true;
    /** While showChorusAmount() moves the fader. */
    bool showingChorusAmount = false;
    bool nudgePending = true;

    /** The wave display and the slot through which every widget reaches it. */
    std::unique_ptr<WaveScope> waveScope;
    WaveScope* waveSlot = nullptr;

    BlackMuco blackMuco;
    ZR5SlidersLookAndFeel slidersLook;
    std::vector<std::unique_ptr<VerticalCustomSlider>> sliders;
    std::unique_ptr<VerticalCustomSlider> pwmPlaceholder, pwmShield;
    std::vector<std::unique_ptr<VerticalCustomSwitch>> switches;
    HorizontalCustomSwitch convSwitch { "CONVAMNT", &slidersLook };
    std::unique_ptr<BatteryGradientComponent> battery;
    BkgComponent background { &waveSlot };
    juce::ToggleButton syncLfoToggle;
    /** Transparent and inert: a press just beside the LFO sync key goes nowhere. */
    juce::ToggleButton syncLfoShield;
    ArpeggiatorComponent arpStrip;
    /** The MIDI CC popup ("midi", ID "CC"), in the strip's place. */
    MidiCC midiCcPanel;
    /** The popups' openers (transparent, over the background's artwork) and their dots. */
    juce::ToggleButton lfoFadeToggle, chaosToggle;
    DotComponent lfoFadeDot, chaosDot;

    /** The LFO-fade popup beside the LFO section: the slider is lfoFadeAmount itself, 0..1. */
    class LFOFadePanel : public AmountPopup
    {
    public:
        LFOFadePanel (std::atomic<float>& lfoFadeAmount, WaveScope** displaySlot,
                      juce::Component& lookSource);
    };

    /** The chaos popup beside the battery strip: the slider maps onto chaosAmount, 0..0.65. */
    class ChaosPanel : public AmountPopup
    {
    public:
        ChaosPanel (std::atomic<float>& chaosAmount, WaveScope** displaySlot,
                    juce::Component& lookSource);

        /** Moves the slider to the proportion that maps back to the amount (asynchronous
            notification, so its callback stores it) and repaints. */
        void showChaosAmount (float amount) { showAmount (amount); }
    };

    LFOFadePanel lfoFadePanel;
    ChaosPanel chaosPanel;
    BypassComponent bypassOverlay { &waveSlot };
    ComputerKeyboard computerKeyboard;

    /** The swatches, command and mode buttons and the volume knob. */
    PanelControls smallControls { processor, &waveSlot };

    /** The preset bar; its browser drops down over the panel below the top strip. */
    PresetManagerView presetBar;

private:
    void showExclusivePanels();
    void makeAttachments();
    void releaseAttachments();

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>>
        sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>>
        buttonAttachments;
    std::unique_ptr<SliderRuzorParameterAttachment> chorusAttachment;
    PanelPopupState popupState;
    PatchRandomiser randomiser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopLevelComponent)
};

} // namespace zr5
