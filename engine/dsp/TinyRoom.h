#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zr5
{

/** The settings of the very small room both speaker stages put before their convolution: room
    size 0.001, full damping, wet 0.02 and dry 0.5, full width, no freeze. */
inline juce::Reverb::Parameters tinyRoomParameters() noexcept
{
    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.001f;
    parameters.damping = 1.0f;
    parameters.wetLevel = 0.02f;
    parameters.dryLevel = 0.5f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    return parameters;
}

} // namespace zr5
