#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** Where the preset library lives on disk. The processor's shared constants fill it in; tests
    point it at a temporary tree.
*/
struct LibraryFolders
{
    juce::File presets;                   ///< the folder whose subfolders are the packs
    juce::File settings;                  ///< INIT preset, colour tags, pack pictures
    juce::Array<juce::File> factoryPacks; ///< the factory pack folders in their listing order

    juce::File initPreset() const { return settings.getChildFile ("00 INIT.kivo"); }
    juce::File tags() const { return settings.getChildFile ("custom_tags"); }
    juce::File customImages() const { return settings.getChildFile ("custom"); }
    juce::File thumbnails() const { return settings.getChildFile ("thumbnails"); }
    juce::File genericImages() const { return settings.getChildFile ("generic"); }
};

} // namespace zr5
