#pragma once

// The words the factory sounds are written in (FactoryPresets.cpp, FactoryPresetsNineToTwelve.cpp):
// the packs, the choice indexes of the waves and octaves, and the extras.

#include "presets/FactoryPresets.h"

namespace zr5::factory
{

// clang-format off
enum Pack
{
    brassStrings, bass, pads, leads, plucksArps, keysOrgans, synthDrones, sfxPerc,
    cityLights, tapeMemories, nightShift, glassGarden
};
enum Wave1 { pwm, pulse1, square1, saw1, tri1 };
enum Wave2 { noise, pulse2, square2, saw2, tri2 };
enum Feet { feet32, feet16, feet8, feet4 };
// clang-format on

constexpr float mono = 0.0f, on = 1.0f, od = 0.0f, toOsc1 = 1.0f, octaveMode = 1.0f;
constexpr float post = 0.0f; ///< the ducker after the master chain ("TIMINGZ")
constexpr float semitone = 1.0f / 12.0f;

/** Chorus amount, LFO fade and chaos, each 0..1. */
inline PresetExtras fx (float chorus, float lfoFade = 0.0f, float chaos = 0.0f)
{
    PresetExtras extras;
    extras.chorusAmount = chorus;
    extras.lfoFadeAmount = lfoFade;
    extras.chaosAmount = chaos;
    return extras;
}

/** The arpeggiator on, tempo-synced: pattern 0..4, octave range 0..3, note value 1..9. */
inline PresetExtras arp (PresetExtras extras, float pattern, float range, float noteValue)
{
    extras.arpIsOn = 1.0f;
    extras.arpSync = 1.0f;
    extras.arpPattern = pattern;
    extras.arpRange = range;
    extras.arpSpeedSync = noteValue;
    return extras;
}

/** The sounds of "09 CITY LIGHTS" to "12 GLASS GARDEN". */
std::vector<FactoryPreset> factoryPresetsNineToTwelve();

} // namespace zr5::factory
