// Measures every factory sound and the INIT preset: the peak of one C4 at velocity 100 and of the
// eight-note chord C2 C3 E3 G3 B3 D4 F#4 A4 at velocity 100 (see PresetLevelMeter.h), once as a
// host loads the preset with no editor open and once as the open editor applies it. Prints one
// line per preset and exits with 1 when a factory sound's single note peaks outside -16 to
// -4 dBFS or its chord goes past full scale. The INIT preset is every parameter at its default,
// printed for reference only. Names given on the command line measure only the presets whose
// names contain one of them.
//   build/tools/zr5_factory_levels [name...]

#include "tools/PresetLevelMeter.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
bool printLevels (const char* name, const juce::File& file)
{
    const auto host = zr5::measurePresetLevels (file, zr5::PresetExtrasUse::hostOnly);
    const auto editor = zr5::measurePresetLevels (file, zr5::PresetExtrasUse::withEditor);
    const bool fits = zr5::LevelWindow::holds (host) && zr5::LevelWindow::holds (editor);
    std::printf ("%-22s note %6.1f chord %6.1f | editor: note %6.1f chord %6.1f dBFS%s\n", name,
                 host.note, host.chord, editor.note, editor.chord, fits ? "" : "  outside");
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
    }

    home.deleteRecursively();
    std::printf ("%d factory preset(s) outside the level window\n", outside);
    return outside == 0 ? 0 : 1;
}
