#pragma once

#include "presets/FactoryPresets.h"

namespace zr5
{

/** What the preset files need to know of one host parameter, in the host's order. */
struct PresetParameterInfo
{
    juce::String id;
    juce::String displayName;
    juce::NormalisableRange<float> range; ///< real units; choices run 0 .. count - 1 in steps of 1
    float defaultValue = 0.0f;            ///< real units
};

/** Where the factory content goes. */
struct FactoryContentLocations
{
    juce::File initPreset;               ///< the settings folder's "00 INIT.kivo"
    juce::Array<juce::File> packFolders; ///< the factory pack folders, "01 BRASS + STRINGS" first
};

/** The sound every parameter at its default and the extras at theirs: the INIT preset. */
PresetSound defaultPresetSound (const std::vector<PresetParameterInfo>& parameters);

/** A factory sound over the defaults. A value for an ID the list does not hold is ignored. */
PresetSound factoryPresetSound (const FactoryPreset& preset,
                                const std::vector<PresetParameterInfo>& parameters);

/** Writes the INIT preset and every factory sound whose file is missing, creating the folders as
    needed; files that exist are never touched, whatever they hold. Returns the files written.
*/
juce::Array<juce::File> installFactoryContent (const FactoryContentLocations& locations,
                                               const std::vector<PresetParameterInfo>& parameters);

} // namespace zr5
