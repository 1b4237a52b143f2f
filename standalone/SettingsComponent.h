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

#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace zr5
{

class StandalonePluginHolder;

/** The content of the "Audio/MIDI Settings" dialog: the device selector and, for a processor
    whose input could feed its output back, the "Mute audio input" toggle labelled
    "Sidechain input:", bound to the holder's mute value.
*/
class SettingsComponent : public juce::Component
{
public:
    SettingsComponent (StandalonePluginHolder& pluginHolder,
                       juce::AudioDeviceManager& deviceManagerToUse, int maxAudioInputChannels,
                       int maxAudioOutputChannels);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    /** Fits the height to the device selector's and the toggle's; the width stays. */
    void setToRecommendedSize();

private:
    StandalonePluginHolder& owner;
    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Label shouldMuteLabel;
    juce::ToggleButton shouldMuteButton;
    bool isResizing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};

} // namespace zr5
