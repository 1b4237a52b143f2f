#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

namespace zr5
{

/** One entry of a preset file: a name and a number. A value read from a file that is not a finite
    number is held as empty; such an entry keeps its place but sets nothing.
*/
struct PresetEntry
{
    juce::String name;
    std::optional<float> value;
};

/** The sound settings a preset holds that are not host parameters, in their own units. */
struct PresetExtras
{
    float chorusAmount = 1.0f;  ///< 0..1
    float lfoFadeAmount = 0.0f; ///< 0..1
    float chaosAmount = 0.0f;   ///< 0..1
    float arpIsOn = 0.0f;       ///< 0 off, 1 on
    float arpSync = 1.0f;       ///< 0 free, 1 tempo-synced
    float arpSpeed = 0.5f;      ///< free rate, 0..1
    float arpSpeedSync = 4.0f;  ///< synced note value, a whole number 0..9
    float arpPattern = 0.0f;    ///< 0 up, 1 down, 2 up-down, 3 down-up, 4 random
    float arpRange = 0.0f;      ///< octaves added, 0..3
};

/** What a preset file stores: every host parameter, in the host's order, under its full display
    name with its normalised value (0..1), and the extras.
*/
struct PresetSound
{
    struct Parameter
    {
        juce::String displayName;
        float normalisedValue = 0.0f;
    };

    std::vector<Parameter> parameters;
    PresetExtras extras;
};

/** The nine entry names of the extras, in the order a preset file holds them. */
constexpr int numPresetExtras = 9;
extern const std::array<const char*, numPresetExtras> presetExtraNames;

/** True when the name is one of presetExtraNames. */
bool isPresetExtraName (const juce::String& entryName);

/** The entry name of a parameter: its display name cut to 15 characters. */
juce::String presetEntryNameFor (const juce::String& displayName);

/** A number as a preset file holds it: six significant digits in the shortest general notation,
    with a point as decimal separator whatever the locale ("0", "0.5", "0.600736", "1e-05").
*/
juce::String formatPresetNumber (float value);

} // namespace zr5
