#include "tools/PresetLevelMeter.h"

#include "presets/FactoryContent.h"
#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The hardest a key strikes, and what the editor's computer keyboard always plays.
constexpr juce::uint8 velocity = 127;

// The whole held note: longer than the slowest factory attack and decay together (their
// envelope runs at twice its set speed), and than a cycle of the slowest LFO (0.3 Hz) after it,
// with the echo, reverb and chorus built up and swinging; the release lets their tails show.
constexpr double waitSeconds = 0.25, heldSeconds = 8.0, releasedSeconds = 0.5;
constexpr double speakerSettleSeconds = 0.1;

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

int blocksOf (double seconds)
{
    return (int) std::ceil (seconds * rate / blockSize);
}

const std::initializer_list<int> singleNote { 60 };
const std::initializer_list<int> chord { 48, 50, 52, 53, 55, 57, 59, 60 };

/** How the sound arrives: loaded by a preset load after the first prepare, or as the default
    preset the first prepare loads. */
enum class Arrival
{
    loaded,
    atStart,
};

/** One performance: the peak over all of it and the RMS while the notes are held, in dBFS, and
    the extras the instance played it with. */
struct Render
{
    float peak = -200.0f, heldRms = -200.0f;
    PresetExtras extras;
};

Render render (const juce::File& presetFile, Arrival arrival, std::initializer_list<int> notes)
{
    TestSynthAudioProcessor processor;
    PlayingHead playHead;
    processor.engine.setRandomSeed (7);
    processor.arpeggiator.setRandomSeed (7);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    if (arrival == Arrival::atStart)
        processor.defaultPresetFile = presetFile;
    processor.prepareToPlay (rate, blockSize);

    if (arrival == Arrival::loaded)
        loadPresetFile (processor, presetFile);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // A moment between choosing the sound and playing it, as a user has: the parameter ramps
    // from the default preset to this one settle and, where the preset uses the speaker, its
    // impulse is in (the convolution loads it on a thread of its own, starting from a one-sample
    // placeholder, and installs it in a block it processes, then crossfades for 50 ms). The
    // number of blocks stays the same unless the loading takes longer than the whole moment, so
    // the chorus and the LFOs stand at the same phase when the notes start and a measurement
    // repeats exactly.
    const auto& speaker = processor.engine.getFxChain().getSpeaker();
    const bool speakerOn = processor.parameters.getRawParameterValue ("CONVAMNT")->load() > 0.5f;
    const auto speakerLoading = [&] { return speakerOn && speaker.getCurrentImpulseSize() <= 16; };
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    const int settleBlocks = blocksOf (speakerSettleSeconds);
    int installedAt = speakerLoading() ? -1 : 0;

    for (int block = 0;
         block < blocksOf (waitSeconds) || block < installedAt + settleBlocks || installedAt < 0;
         ++block)
    {
        // The loader's thread needs time, not blocks: it gets some before each block.
        if (installedAt < 0)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                break;
            juce::Thread::sleep (5);
        }

        buffer.clear();
        processor.processBlock (buffer, midi);

        if (installedAt < 0 && ! speakerLoading())
            installedAt = block;
    }

    const int heldBlocks = blocksOf (heldSeconds);
    const int blocks = heldBlocks + blocksOf (releasedSeconds);

    float peak = 0.0f;
    double heldSquares = 0.0;

    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        midi.clear();
        for (int note : notes)
        {
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);
            if (block == heldBlocks)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }

        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            peak = std::max (peak, buffer.getMagnitude (channel, 0, blockSize));
            if (block < heldBlocks)
                heldSquares += juce::square ((double) buffer.getRMSLevel (channel, 0, blockSize));
        }
    }

    const auto heldRms = std::sqrt (heldSquares / (heldBlocks * buffer.getNumChannels()));
    return { juce::Decibels::gainToDecibels (peak, -200.0f),
             juce::Decibels::gainToDecibels ((float) heldRms, -200.0f),
             currentPresetExtras (processor) };
}

} // namespace

FactoryPresetFiles::FactoryPresetFiles()
    // A name of this process's own: measurements may run side by side (CTest runs each case
    // in a process of its own).
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile (
                      "zr5-preset-levels-"
                          + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                      {}))
{
    for (const auto& pack : factoryPresetFolders())
        packFolders.add (folder.getChildFile (pack.getFileName()));

    FactoryContentLocations locations;
    locations.initPreset = initPreset();
    for (int i = 0; i < numFactoryPacksShipped; ++i)
        locations.packFolders.add (packFolders[i]);

    TestSynthAudioProcessor processor;
    installFactoryContent (locations, presetParametersOf (processor));
}

FactoryPresetFiles::~FactoryPresetFiles()
{
    folder.deleteRecursively();
}

juce::File FactoryPresetFiles::fileOf (const FactoryPreset& preset) const
{
    return packFolders[preset.pack].getChildFile (juce::String (preset.name) + ".kivo");
}

juce::File FactoryPresetFiles::initPreset() const
{
    return folder.getChildFile ("00 INIT.kivo");
}

juce::File FactoryPresetFiles::defaultPreset() const
{
    const auto installed = TestSynthAudioProcessor().defaultPresetFile;
    return folder.getChildFile (installed.getParentDirectory().getFileName())
        .getChildFile (installed.getFileName());
}

PresetLevels measurePresetLevels (const juce::File& presetFile)
{
    PresetLevels levels;
    const auto note = render (presetFile, Arrival::loaded, singleNote);
    levels.note = note.peak;
    levels.heldNote = note.heldRms;
    levels.extras = note.extras;
    levels.chord = render (presetFile, Arrival::loaded, chord).peak;
    return levels;
}

float measureDefaultChord (const FactoryPresetFiles& files)
{
    return render (files.defaultPreset(), Arrival::atStart, chord).peak;
}

} // namespace zr5
