#pragma once

#include "presets/PresetSound.h"

namespace zr5
{

/** One factory sound: the pack it ships in, its file name without ".kivo", the parameters it sets
    in their real units (Hz, seconds, choice indexes) by parameter ID, and its extras. Parameters
    it does not name keep their defaults.
*/
struct FactoryPreset
{
    struct Value
    {
        const char* parameterId;
        float value;
    };

    int pack; ///< 0 to numFactoryPacksShipped - 1, in the listing order of the factory packs
    const char* name;
    std::vector<Value> values;
    PresetExtras extras;
};

/** The factory packs we ship: "01 BRASS + STRINGS" to "12 GLASS GARDEN". */
constexpr int numFactoryPacksShipped = 12;

/** Every factory sound, pack by pack. The first is the default preset, "Analog Brass Kivo". */
std::vector<FactoryPreset> factoryPresets();

} // namespace zr5
