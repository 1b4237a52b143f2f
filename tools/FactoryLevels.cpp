// Measures every factory sound as a host gets it (no editor open, so the extras only the editor
// applies stay out): the peak of one C4 at velocity 100 and of the eight-note chord C2 C3 E3 G3
// B3 D4 F#4 A4 at velocity 100, each held three seconds and released for one, at 48 kHz.
// Prints one line per preset and exits with 1 when a single note peaks outside -16 to -4 dBFS or
// a chord goes past full scale.
//   build/tools/zr5_factory_levels

#include "presets/FactoryPresets.h"
#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"
#include "processor/TestSynthAudioProcessor.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        return info;
    }
};

/** The peak in dBFS of the notes from a fresh instance on the preset. */
float peakDecibels (const zr5::FactoryPreset& preset, std::initializer_list<int> notes)
{
    zr5::TestSynthAudioProcessor processor;
    PlayingHead playHead;
    processor.engine.setRandomSeed (7);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    processor.outputDipRequested = false;
    zr5::loadPresetFile (processor,
                         zr5::factoryPresetFolders()[preset.pack].getChildFile (
                             juce::String (preset.name) + ".kivo"));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // A moment between choosing the sound and playing it, as a user has.
    for (int block = 0; block < 10; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    float peak = 0.0f;
    const int heldBlocks = (int) (3.0 * rate) / blockSize, blocks = (int) (4.0 * rate) / blockSize;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        midi.clear();
        for (int note : notes)
        {
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            if (block == heldBlocks)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }
        processor.processBlock (buffer, midi);
        peak = std::max (peak, buffer.getMagnitude (0, blockSize));
    }

    return juce::Decibels::gainToDecibels (peak, -200.0f);
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // The factory content is installed into a folder of our own, never over a user's.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zr5-factory-levels", {});
    home.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

    int outside = 0;
    for (const auto& preset : zr5::factoryPresets())
    {
        const float single = peakDecibels (preset, { 60 });
        const float chord = peakDecibels (preset, { 36, 48, 52, 55, 59, 62, 66, 69 });
        const bool fits = single >= -16.0f && single <= -4.0f && chord <= 0.0f;
        outside += fits ? 0 : 1;
        std::printf ("%-28s note %6.1f dBFS  chord %6.1f dBFS%s\n", preset.name, single, chord,
                     fits ? "" : "  outside");
    }

    home.deleteRecursively();
    std::printf ("%d preset(s) outside the level window\n", outside);
    return outside == 0 ? 0 : 1;
}
