// The panel's commands and the pushes it takes from a loaded preset: what a click on one of its
// buttons, swatches or popup openers does, and how a preset's values that are not host
// parameters reach the controls. The panel's assembly, layout and drawing are in
// TopLevelComponent.cpp.

#include "editor/TopLevelComponent.h"

#include "editor/PanelThemes.h"
#include "editor/commands/ParameterReset.h"
#include "editor/popups/PopupMappings.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

void TopLevelComponent::showExclusivePanels()
{
    arpStrip.setVisible (popupState.isArpeggiatorStripShown());
    midiCcPanel.setVisible (popupState.isMidiCcShown());
    smallControls.arpButton.selected = popupState.isArpeggiatorStripShown();
    smallControls.midiCCButton.selected = popupState.isMidiCcShown();
    smallControls.arpButton.repaint();
    smallControls.midiCCButton.repaint();
    lfoFadePanel.setVisible (popupState.isLfoFadeShown());
    chaosPanel.setVisible (popupState.isChaosShown());
}

void TopLevelComponent::toggleMidiCcPanel()
{
    popupState.toggleMidiCc();
    showExclusivePanels();
}

void TopLevelComponent::toggleArpeggiatorStrip()
{
    popupState.toggleArpeggiatorStrip();
    showExclusivePanels();
}

void TopLevelComponent::toggleLfoFadePopup()
{
    popupState.toggleLfoFade();
    showExclusivePanels();
}

void TopLevelComponent::toggleChaosPopup()
{
    popupState.toggleChaos();
    showExclusivePanels();
}

void TopLevelComponent::closePopups()
{
    popupState.closeAll();
    showExclusivePanels();
}

void TopLevelComponent::selectColourTheme (int index)
{
    if (colourTheme != nullptr)
        colourTheme->store (index);
    applyTheme();
    slidersLook.theme = PanelThemes::lookupIndex (index);
    repaint();
}

void TopLevelComponent::toggleBypass()
{
    // A request: the audio thread drops the held notes at its next block.
    processor.arpeggiator.clearNotes();
    bypassed = ! bypassed;
    processor.bypassRequested = bypassed;
    if (waveSlot != nullptr)
    {
        waveSlot->coveredByOverlay = bypassed;
        waveSlot->repaint();
    }
    bypassOverlay.setVisible (true);
}

void TopLevelComponent::releaseBypass()
{
    bypassed = ! bypassed;
    processor.bypassRequested = bypassed;
}

void TopLevelComponent::resetAllParameters()
{
    zr5::resetAllParameters (
        processor, [this] { midiCcPanel.refreshFromEngine(); },
        [this] { presetBar.loadInitPreset(); });
}

void TopLevelComponent::regenerate()
{
    const auto roll = randomiser.randomisePatch();
    if (waveSlot != nullptr)
    {
        waveSlot->hoverAlpha = 0.0f;
        waveSlot->hoverOpacity = 0.0f;
    }
    // A wild roll keeps the chorus amount: ten times it would push the fader to the top.
    if (roll == PatchRandomiser::Roll::normal)
        resyncChorusSlider();
    else if (roll == PatchRandomiser::Roll::wild)
        processor.outputDipRequested = true;
}

void TopLevelComponent::resyncChorusSlider()
{
    processor.outputDipRequested = true;
    if (auto* chorus = slider ("CHORUS"))
        chorus->setValue (currentChorusAmount() * 10.0f, juce::sendNotificationAsync);
}

void TopLevelComponent::showArpSettings (float isOn, float speedSync, float sync, float speed,
                                         float range, float pattern)
{
    arpStrip.showPushedSettings (isOn, speedSync, sync, speed, range, pattern);
}

void TopLevelComponent::showChorus (float amount)
{
    showChorusAmount (amount);
}

void TopLevelComponent::showChorusAmount (float amount)
{
    // The fader's travel is the amount itself (0..1), as the engine plays it. Its callback runs
    // (a readout while it is under the mouse) but leaves the amount to the processor.
    if (auto* chorus = slider ("CHORUS"))
    {
        const juce::ScopedValueSetter<bool> showing (showingChorusAmount, true);
        chorus->setValue (amount, juce::sendNotificationSync);
    }
}

float TopLevelComponent::currentChorusAmount() const
{
    return chorusAmount != nullptr ? chorusAmount->load() : processor.chorusAmount.load();
}

void TopLevelComponent::showLfoFade (float amount)
{
    lfoFadePanel.showAmount (amount);
}

void TopLevelComponent::showChaos (float amount)
{
    chaosPanel.showChaosAmount (amount);
}

//==============================================================================
TopLevelComponent::LFOFadePanel::LFOFadePanel (std::atomic<float>& lfoFadeAmount,
                                               WaveScope** displaySlot, juce::Component& lookSource)
    : AmountPopup ({ "LFO fade", "LFO FADE", [] (double x) { return (float) x; },
                     [] (float amount) { return (double) juce::jlimit (0.0f, 1.0f, amount); },
                     PopupMappings::fadeReadout },
                   lfoFadeAmount, displaySlot, lookSource)
{
}

TopLevelComponent::ChaosPanel::ChaosPanel (std::atomic<float>& chaosAmount, WaveScope** displaySlot,
                                           juce::Component& lookSource)
    : AmountPopup ({ "chaos", "CHAOS", PopupMappings::chaosAmountFor,
                     PopupMappings::chaosProportionFor, PopupMappings::chaosReadout },
                   chaosAmount, displaySlot, lookSource)
{
}

} // namespace zr5
