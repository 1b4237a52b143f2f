/*
 * Builds the product's folder and file paths and reads two addresses that the environment can
 * override. Settings entries hang off settingsFolder(), pack folders off presetsFolder(), and both
 * take productName. Paths are rebuilt on each call.
 */
#include "processor/SharedConstants.h"

#include "engine/AppDataFolder.h"

namespace zr5
{

int parameterIndexOf (const juce::String& parameterId)
{
    return MidiControllerMap::parameterIndexOf (parameterId);
}

// The processor's getName() returns this too, so a change reaches hosts as well as folders.
const char* const productName = "ZR-5";

namespace
{
/** A deployment setting: packagers may set it through the environment. */
juce::String settingOr (const char* environmentName, const char* fallback)
{
    auto fromEnvironment = juce::SystemStats::getEnvironmentVariable (environmentName, {});
    // A variable that is set but empty gives the fallback too.
    return fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (fallback);
}
} // namespace

juce::String expansionPacksPage()
{
    return settingOr ("ZR5_EXPANSION_PACKS_PAGE", "https://kivo-audio.example/zr5/expansions");
}

juce::String supportAddress()
{
    return settingOr ("ZR5_SUPPORT_ADDRESS", "support@kivo-audio.example");
}

juce::File presetsFolder()
{
    return presetsFolderFor (productName);
}
juce::File settingsFolder()
{
    return settingsFolderFor (productName);
}

juce::File genericImagesFolder()
{
    return settingsFolder().getChildFile ("generic");
}
juce::File customTagsFolder()
{
    return settingsFolder().getChildFile ("custom_tags");
}
juce::File customImagesFolder()
{
    return settingsFolder().getChildFile ("custom");
}
juce::File thumbnailsFolder()
{
    return settingsFolder().getChildFile ("thumbnails");
}
juce::File imageCounterFile()
{
    return settingsFolder().getChildFile ("img.kivo");
}
juce::File migrationMarkerFile()
{
    return settingsFolder().getChildFile ("migr.kivo");
}
juce::File initPresetFile()
{
    return settingsFolder().getChildFile ("00 INIT.kivo");
}

// The processor's constructor spells out the first name to find its default preset, so rename both
// together. A missing entry would leave a null pointer at the end.
const std::array<const char*, numFactoryPacks> factoryPackNames {
    "01 BRASS + STRINGS", "02 BASS",          "03 PADS",           "04 LEADS",
    "05 PLUCKS + ARPS",   "06 KEYS + ORGANS", "07 SYNTH + DRONES", "08 SFX + PERC",
    "09 CITY LIGHTS",     "10 TAPE MEMORIES", "11 NIGHT SHIFT",    "12 GLASS GARDEN"
};

juce::Array<juce::File> factoryPresetFolders()
{
    juce::Array<juce::File> folders;

    // getChildFile() only joins the path, so folders that do not exist are listed too.
    for (auto* name : factoryPackNames)
        folders.add (presetsFolder().getChildFile (name));

    return folders;
}

} // namespace zr5
