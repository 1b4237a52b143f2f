#pragma once

// The level of a preset as a musician meets it: a fresh instance, the preset loaded, a moment,
// then the notes. One C4, and the eight-note chord C3 D3 E3 F3 G3 A3 B3 C4, each struck at
// velocity 127 (the computer keyboard's), held for 8 s and then released, at 48 kHz with the
// transport running at 120 BPM; the peaks are taken over all of it.
// Shared by the factory-level tool and the test that keeps every factory preset inside the
// window below.

#include "presets/FactoryPresets.h"

#include <juce_core/juce_core.h>

namespace zr5
{

/** The levels of one preset, in dBFS (-200 for silence), and the extras it played with. */
struct PresetLevels
{
    float note = -200.0f;     ///< one C4
    float heldNote = -200.0f; ///< the RMS of one C4 while it is held
    float chord = -200.0f;    ///< the eight-note chord
    PresetExtras extras;      ///< what the instance that played the note played it with
};

/** Where every factory sound belongs: single notes close in level and none held much louder
    than the rest, and a chord with headroom below full scale.
 */
struct LevelWindow
{
    static constexpr float quietestNote = -16.0f; ///< dBFS
    static constexpr float loudestNote = -4.0f;   ///< dBFS
    static constexpr float loudestChord = -1.0f;  ///< dBFS
    static constexpr float loudestHold = -16.0f;  ///< dBFS RMS of a held note

    static bool holds (const PresetLevels& levels) noexcept
    {
        return levels.note >= quietestNote && levels.note <= loudestNote
            && levels.chord <= loudestChord && levels.heldNote <= loudestHold;
    }
};

/** The factory content written into a temporary folder of its own (removed with the object), so
    a measurement always sees the presets as this build defines them, never files installed by an
    older one.
*/
class FactoryPresetFiles
{
public:
    FactoryPresetFiles();
    ~FactoryPresetFiles();

    /** The file of a factory sound. */
    juce::File fileOf (const FactoryPreset& preset) const;

    /** The INIT preset: every parameter at its default. */
    juce::File initPreset() const;

    /** The copy here of the preset a fresh instance starts with. */
    juce::File defaultPreset() const;

private:
    juce::File folder;
    juce::Array<juce::File> packFolders;

    JUCE_DECLARE_NON_COPYABLE (FactoryPresetFiles)
};

/** Renders the preset file twice, each time from a fresh instance that loads it, and measures the
    peaks. Needs JUCE's message manager on the calling thread (a preset load notifies the host
    there).
*/
PresetLevels measurePresetLevels (const juce::File& presetFile);

/** The peak of the eight-note chord of a fresh instance as it starts, with the default preset its
    first prepare loads (from the copy in the files given).
*/
float measureDefaultChord (const FactoryPresetFiles& files);

} // namespace zr5
