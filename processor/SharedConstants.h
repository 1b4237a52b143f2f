#pragma once

#include "engine/dsp/SineTable.h"
#include "engine/midi/MidiControllerMap.h"

#include <juce_core/juce_core.h>

#include <array>

namespace zr5
{

/** The synthesizer's 45 parameter IDs. The position of an ID is its index in the MIDI controller
    map and in "midiConfig.kivo"; it is not the order in which hosts list the parameters.
*/
constexpr int numParameters = 45;
inline constexpr const std::array<const char*, numParameters>& parameterIds =
    MidiControllerMap::parameterIds;

/** Index of an ID in parameterIds, or -1. */
int parameterIndexOf (const juce::String& parameterId);

/** "ZR-5": names the product's folders. */
extern const char* const productName;

/** Address of the page that offers expansion packs, opened by the preset browser. */
juce::String expansionPacksPage();

/** The e-mail address the preset browser asks users to write to when a pack image fails. */
juce::String supportAddress();

/** Where the preset packs live: <machine data folder>/KIVO Audio/presets/ZR-5. */
juce::File presetsFolder();

/** Where the settings live: <machine data folder>/KIVO Audio/settings/ZR-5. */
juce::File settingsFolder();

/** Entries of the settings folder. */
juce::File genericImagesFolder(); // "generic"
juce::File customTagsFolder();    // "custom_tags"
juce::File customImagesFolder();  // "custom"
juce::File thumbnailsFolder();    // "thumbnails"
juce::File imageCounterFile();    // "img.kivo"
juce::File migrationMarkerFile(); // "migr.kivo"
juce::File initPresetFile();      // "00 INIT.kivo"

/** The names of the twelve factory packs, in listing order. */
constexpr int numFactoryPacks = 12;
extern const std::array<const char*, numFactoryPacks> factoryPackNames;

/** presetsFolder() joined with each factory pack name, in listing order. */
juce::Array<juce::File> factoryPresetFolders();

} // namespace zr5
