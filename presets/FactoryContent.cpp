/*
 * Turns the factory table and the host's parameter list into preset files on disk. Each sound
 * starts as the defaults in the host's order, then the table's values go over it, normalised to
 * 0..1. Only missing files are written, so a repeated call restores deleted ones and leaves edited
 * ones alone.
 */
#include "presets/FactoryContent.h"

#include "presets/PresetWriter.h"

namespace zr5
{

namespace
{
void installIfMissing (const juce::File& file, const PresetSound& sound,
                       juce::Array<juce::File>& written)
{
    // Checked first, so a present file costs no folder creation; a folder that cannot be made
    // skips just this file.
    if (file.exists() || ! file.getParentDirectory().createDirectory())
        return;

    const auto result = writePresetFile (file, sound);
    if (result != juce::File())
        written.add (result);
}
} // namespace

PresetSound defaultPresetSound (const std::vector<PresetParameterInfo>& parameters)
{
    PresetSound sound;

    // Keeps the list's order: factoryPresetSound relies on index i meaning the same parameter in
    // both.
    for (const auto& parameter : parameters)
        sound.parameters.push_back (
            { parameter.displayName, parameter.range.convertTo0to1 (parameter.defaultValue) });

    return sound;
}

PresetSound factoryPresetSound (const FactoryPreset& preset,
                                const std::vector<PresetParameterInfo>& parameters)
{
    auto sound = defaultPresetSound (parameters);
    sound.extras = preset.extras;

    for (const auto& value : preset.values)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            if (parameters[i].id == value.parameterId)
            {
                // Clamped in real units before normalising: 1.2 on a range of 0 to 1 is stored as
                // 1.
                const auto& range = parameters[i].range;
                sound.parameters[i].normalisedValue =
                    range.convertTo0to1 (juce::jlimit (range.start, range.end, value.value));
            }
        }
    }

    return sound;
}

juce::Array<juce::File> installFactoryContent (const FactoryContentLocations& locations,
                                               const std::vector<PresetParameterInfo>& parameters)
{
    juce::Array<juce::File> written;

    if (locations.initPreset != juce::File())
        installIfMissing (locations.initPreset, defaultPresetSound (parameters), written);

    for (const auto& preset : factoryPresets())
    {
        // juce::Array gives an empty File for an index past its end, so a pack without a folder is
        // skipped.
        const auto folder = locations.packFolders[preset.pack];
        if (folder != juce::File())
            installIfMissing (folder.getChildFile (juce::String (preset.name) + ".kivo"),
                              factoryPresetSound (preset, parameters), written);
    }

    return written;
}

} // namespace zr5
