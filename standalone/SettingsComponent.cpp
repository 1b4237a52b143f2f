/*
  ==============================================================================

   This file is part of the JUCE library.
   Copyright (c) 2022 - Raw Material Software Limited

   JUCE is an open source library subject to commercial or open-source
   licensing.

   By using JUCE, you agree to the terms of both the JUCE 7 End-User License
   Agreement and JUCE Privacy Policy.

   End User License Agreement: www.juce.com/juce-7-licence
   Privacy Policy: www.juce.com/juce-privacy-policy

   Or: You may also use this code under the terms of the GPL v3 (see
   www.gnu.org/licenses).

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================

   Adapted from JUCE's standalone plug-in wrapper for ZR-5 and ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#include "standalone/SettingsComponent.h"

#include "standalone/StandalonePluginHolder.h"

namespace zr5
{

SettingsComponent::SettingsComponent (StandalonePluginHolder& pluginHolder,
                                      juce::AudioDeviceManager& deviceManagerToUse,
                                      int maxAudioInputChannels, int maxAudioOutputChannels)
    : owner (pluginHolder)
    , deviceSelector (deviceManagerToUse, 0, maxAudioInputChannels, 0, maxAudioOutputChannels, true,
                      pluginHolder.getProcessor() != nullptr
                          && pluginHolder.getProcessor()->producesMidi(),
                      true, false)
    , shouldMuteLabel ("Feedback Loop:", "Sidechain input:")
    , shouldMuteButton ("Mute audio input")
{
    setOpaque (true);

    shouldMuteButton.setClickingTogglesState (true);
    shouldMuteButton.getToggleStateValue().referTo (owner.getMuteInputValue());

    addAndMakeVisible (deviceSelector);

    if (owner.getProcessorHasPotentialFeedbackLoop())
    {
        addAndMakeVisible (shouldMuteButton);
        addAndMakeVisible (shouldMuteLabel);
        shouldMuteLabel.attachToComponent (&shouldMuteButton, true);
    }
}

void SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void SettingsComponent::resized()
{
    const juce::ScopedValueSetter<bool> scope (isResizing, true);

    auto r = getLocalBounds();

    if (owner.getProcessorHasPotentialFeedbackLoop())
    {
        const auto itemHeight = deviceSelector.getItemHeight();
        const auto extra = r.removeFromTop (itemHeight);
        const auto separatorHeight = itemHeight >> 1;

        shouldMuteButton.setBounds (extra.proportionOfWidth (0.35f), separatorHeight,
                                    extra.proportionOfWidth (0.60f), itemHeight);
        r.removeFromTop (separatorHeight);
    }

    deviceSelector.setBounds (r);
}

void SettingsComponent::childBoundsChanged (juce::Component* child)
{
    if (! isResizing && child == &deviceSelector)
        setToRecommendedSize();
}

void SettingsComponent::setToRecommendedSize()
{
    auto extraHeight = 0;

    if (owner.getProcessorHasPotentialFeedbackLoop())
    {
        const auto itemHeight = deviceSelector.getItemHeight();
        extraHeight = itemHeight + (itemHeight >> 1);
    }

    setSize (getWidth(), deviceSelector.getHeight() + extraHeight);
}

} // namespace zr5
