// Measures every factory sound and the INIT preset: the peak and the held RMS of one C4 and the
// peak of the eight-note chord C3 to C4, struck at velocity 127 and held (see PresetLevelMeter.h),
// with the preset loaded as any host loads it (its chorus, LFO fade, chaos and arpeggiator
// settings too), and the chord of a fresh instance with its default preset. Prints one line per
// preset and exits with 1 when a factory sound's single note peaks outside -16 to -4 dBFS or holds
// above -16 dBFS RMS, or a chord peaks above -1 dBFS. The INIT preset is every parameter at its
// default, printed for reference only.
// Names given on the command line measure only the presets whose names contain one of them.
//   build/tools/zr5_factory_levels [name...]

#include "tools/PresetLevelMeter.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
bool printLevels (const char* name, const juce::File& file)
{
    const auto levels = zr5::measurePresetLevels (file);
    const bool fits = zr5::LevelWindow::holds (levels);
    std::printf ("%-22s note %6.1f held rms %6.1f chord %6.1f dBFS%s\n", name, levels.note,
                 levels.heldNote, levels.chord, fits ? "" : "  outside");
    std::fflush (stdout);
    return fits;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // Each instance installs the factory content where it is missing: into a folder of our own,
    // never over a user's.
    const auto home =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile (
                "zr5-factory-levels-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                {});
    home.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

    int outside = 0;
    {
        const zr5::FactoryPresetFiles files;
        const auto chosen = [&] (const juce::String& name)
        {
            for (int i = 1; i < argc; ++i)
                if (name.containsIgnoreCase (argv[i]))
                    return true;
            return argc == 1;
        };

        for (const auto& preset : zr5::factoryPresets())
            if (chosen (preset.name))
                outside += printLevels (preset.name, files.fileOf (preset)) ? 0 : 1;

        if (chosen ("(INIT)"))
            printLevels ("(INIT)", files.initPreset());

        if (chosen ("(fresh instance)"))
        {
            const auto chord = zr5::measureDefaultChord (files);
            const bool fits = chord <= zr5::LevelWindow::loudestChord;
            std::printf ("%-22s chord %6.1f dBFS%s\n", "(fresh instance)", chord,
                         fits ? "" : "  outside");
            outside += fits ? 0 : 1;
        }
    }

    home.deleteRecursively();
    std::printf ("%d factory preset(s) outside the level window\n", outside);
    return outside == 0 ? 0 : 1;
}
