// What strict hosts do to a plug-in, done to both built bundles: many instances, every common rate
// and odd block sizes, release and re-prepare, reset, host bypass, state moved between instances
// and in the middle of processing, garbage state, every parameter through its range. The output
// must stay finite, bounded and free of denormals throughout.

#include "Vst3HostSupport.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cmath>

using namespace test;

namespace
{

// Limit on a sample's absolute value, about +18 dB over full scale: room for loud settings, while
// a runaway filter or feedback loop still trips it.
constexpr float outputBound = 8.0f;

/** Marlit at full drive, treble and +12 dB output passes 8 legitimately (random settings reach it).
 */
constexpr float effectOutputBound = 16.0f;

/** The first sample that is not finite or lies beyond the bound, as text; empty when none. */
juce::String firstBadSample (const juce::AudioBuffer<float>& buffer, int numSamples,
                             float bound = outputBound)
{
    // Channels are scanned one after the other, so the sample reported is the first of the lowest
    // bad channel, not necessarily the earliest in time. The finite check is needed beside the
    // bound, since a NaN compares false with any limit.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (data[i]) || std::abs (data[i]) > bound)
                return "channel " + juce::String (ch) + " sample " + juce::String (i) + ": "
                    + juce::String (data[i]);
    }

    return {};
}

// Counts non-zero samples too small for a normal float (below about 1.2e-38). Exact zeros are not
// subnormal, so true silence counts as 0.
int countSubnormals (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    int count = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (std::fpclassify (buffer.getSample (ch, i)) == FP_SUBNORMAL)
                ++count;

    return count;
}

// GoogleTest builds a new fixture for each test and product, so the random sequence and the tone's
// phase start afresh each time and a failure does not depend on which tests ran before.
class Vst3Conformance : public ::testing::TestWithParam<Product>
{
protected:
    /** A loaded instance with every bus on, prepared as given. */
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int block = 512)
    {
        juce::String error;
        auto plugin = loadBundle (GetParam().path, error, rate, block);
        // ASSERT macros return void and cannot be used in a function with a result. The failure is
        // recorded here and the null pointer returned, so each test must assert on it before use.
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin != nullptr)
        {
            // Buses come on before prepareToPlay, so the instance is prepared for the channel
            // count that channelsOf later reads.
            plugin->enableAllBuses();
            plugin->prepareToPlay (rate, block);

            if (GetParam().instrument)
            {
                EXPECT_TRUE (holdsTheDefaultPreset (*plugin));
            }
        }
        return plugin;
    }

    // processBlock reads its input from and writes its output to the same buffer, so the buffer
    // needs the larger of the two channel counts, and at least stereo.
    static int channelsOf (juce::AudioPluginInstance& plugin)
    {
        return juce::jmax (2, plugin.getTotalNumInputChannels(),
                           plugin.getTotalNumOutputChannels());
    }

    /** A block's input and MIDI: a tone for the effect, notes for the instrument. */
    void fill (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples,
               bool withMidi)
    {
        // The buffer still holds the previous call's output. Without this the instrument's inputs
        // would receive its own sound.
        buffer.clear();
        midi.clear();

        if (! GetParam().instrument)
        {
            // The phase carries over from block to block, so the tone does not depend on how the
            // samples are split into blocks. The modulo keeps the sine's argument below 3100,
            // where a float still resolves it finely. At 48 kHz the tone is about 237 Hz.
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (ch, i,
                                      0.5f * std::sin ((float) ((phase + i) % 100000) * 0.031f));
        }
        else if (withMidi && random.nextInt (8) == 0)
        {
            // Roughly one block in eight gets an event, on a note from 36 to 95. Notes on and off
            // are drawn independently, so the instrument also sees releases of notes that are not
            // held and repeated starts of notes that are.
            const int at = random.nextInt (numSamples);
            const int note = 36 + random.nextInt (60);
            if (random.nextBool())
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), at);
            else
                midi.addEvent (juce::MidiMessage::noteOff (1, note), at);
        }

        phase += numSamples;
    }

    // A fixed seed, so that every run makes the same choices and a failure can be repeated.
    juce::Random random { 0x0c0f0a11 };
    long long phase = 0;
};

// Four instances stay alive together while each in turn is released, prepared again and played,
// for 25 pairs of rate and block size. State shared between instances by mistake has a chance to
// show.
TEST_P (Vst3Conformance, ManyInstancesAtEveryRateAndOddBlockSizes)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    for (int i = 0; i < 4; ++i)
    {
        plugins.push_back (load());
        ASSERT_NE (plugins.back(), nullptr);
    }

    // All instances come from the same bundle with the same buses on, so the first one's channel
    // count serves for all.
    const int channels = channelsOf (*plugins.front());
    juce::MidiBuffer midi;

    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        for (int prepared : { 1, 17, 128, 512, 2048 })
        {
            juce::AudioBuffer<float> buffer (channels, prepared);

            for (size_t p = 0; p < plugins.size(); ++p)
            {
                auto& plugin = *plugins[p];
                plugin.releaseResources();
                plugin.prepareToPlay (rate, prepared);
                // Half the instances go from prepareToPlay straight to processing, the other half
                // through reset() first; both orders must work.
                if (p % 2 == 1)
                    plugin.reset();

                // With the reset of odd instances this gives all four combinations: notes with and
                // without reset, and no notes with and without reset.
                const bool withMidi = p < 2;
                int rendered = 0;
                // Counts samples rather than calls, so each size renders at least 4096 samples: a
                // prepared size of 1 takes 4096 calls, 2048 takes two or three.
                for (int call = 0; rendered < 4096; ++call)
                {
                    // The prepared size, and sizes varying per call below it.
                    const int size = call % 2 == 0 ? prepared : 1 + random.nextInt (prepared);
                    // The last argument avoids reallocation: the buffer was made at the prepared
                    // size, and every size here fits within it.
                    buffer.setSize (channels, size, false, false, true);
                    fill (buffer, midi, size, withMidi);
                    plugin.processBlock (buffer, midi);
                    rendered += size;

                    const auto bad = firstBadSample (buffer, size);
                    ASSERT_TRUE (bad.isEmpty())
                        << "instance " << p << " at " << rate << " Hz, prepared " << prepared
                        << ", block of " << size << ": " << bad;
                }
            }
        }
    }

    for (auto& plugin : plugins)
        plugin->releaseResources();
}

TEST_P (Vst3Conformance, BlockAboveThePreparedSize)
{
    // GTEST_SKIP returns from the test body, so no instance is loaded and no oversized block is
    // sent.
    GTEST_SKIP()
        << "Fault in JUCE 7.0.5's VST3 layer: a block longer than maxSamplesPerBlock "
           "corrupts the heap (free(): invalid pointer). The likely culprit is the plug-in "
           "wrapper's channel scratch buffer (ClientBufferMapperData), sized at "
           "activation. The processors themselves split such blocks.";

    auto plugin = load (48000.0, 128);
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> buffer (channelsOf (*plugin), 512);
    juce::MidiBuffer midi;
    for (int size : { 128, 512, 64, 300, 128 })
    {
        buffer.setSize (buffer.getNumChannels(), size, false, false, true);
        fill (buffer, midi, size, true);
        plugin->processBlock (buffer, midi);
        const auto bad = firstBadSample (buffer, size);
        ASSERT_TRUE (bad.isEmpty()) << "block of " << size << ": " << bad;
    }
}

// Takes both routes to bypass in turn: the bypass parameter is on for blocks 20 to 49,
// processBlockBypassed is called for blocks 70 to 99, and ordinary processing runs in between.
// Blocks 100 to 119 are listened to, to show that sound comes back.
TEST_P (Vst3Conformance, BypassThroughTheHost)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    juce::AudioBuffer<float> buffer (channelsOf (*plugin), 512);
    juce::MidiBuffer midi;
    float peakAfterBypass = 0.0f;

    // A host keeps its message loop running: let the instance's start-up output dip (driven by
    // its 100 ms timer) run its course before listening for sound.
    keepProcessing (*plugin, 700);

    for (int block = 0; block < 120; ++block)
    {
        if (block == 20)
            bypass->setValueNotifyingHost (1.0f);
        if (block == 50)
            bypass->setValueNotifyingHost (0.0f);

        fill (buffer, midi, 512, true);
        // A sure note every 20 blocks, since those from fill() are left to chance. Block 100
        // starts note 53, just as the listening window opens.
        if (GetParam().instrument && block % 20 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block / 20, (juce::uint8) 110), 0);

        if (block >= 70 && block < 100)
            plugin->processBlockBypassed (buffer, midi);
        else
            plugin->processBlock (buffer, midi);

        const auto bad = firstBadSample (buffer, 512);
        ASSERT_TRUE (bad.isEmpty()) << "block " << block << ": " << bad;

        // The loudest sample of any channel over the last 20 blocks. One audible block is enough,
        // so a note's slow attack does not fail the test.
        if (block >= 100)
            peakAfterBypass = juce::jmax (peakAfterBypass, buffer.getMagnitude (0, 512));
    }

    EXPECT_GT (peakAfterBypass, 0.001f) << "silent once the host took bypass off";
    plugin->releaseResources();
}

TEST_P (Vst3Conformance, StateMovesBetweenInstancesAndMidProcessing)
{
    // Random settings move every parameter, Marlit's loudest corner included.
    const auto bound = GetParam().instrument ? outputBound : effectOutputBound;
    auto source = load (48000.0, 256);
    auto target = load (48000.0, 256);
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    // Both lists come from the same bundle, so equal indices mean the same parameter; the
    // comparison after a restore relies on that.
    const auto parameters = automatableParameters (*source);
    const auto targetParameters = automatableParameters (*target);
    ASSERT_EQ (parameters.size(), targetParameters.size());

    juce::AudioBuffer<float> buffer (channelsOf (*source), 256);
    juce::MidiBuffer midi;

    for (int block = 0; block < 400; ++block)
    {
        // Only the source is moved directly. The target changes through restored states alone, so
        // matching values show that the state carried them.
        parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());

        fill (buffer, midi, 256, true);
        source->processBlock (buffer, midi);
        ASSERT_TRUE (firstBadSample (buffer, 256, bound).isEmpty())
            << "source, block " << block << ": " << firstBadSample (buffer, 256, bound);

        fill (buffer, midi, 256, true);
        target->processBlock (buffer, midi);
        ASSERT_TRUE (firstBadSample (buffer, 256, bound).isEmpty())
            << "target, block " << block << ": " << firstBadSample (buffer, 256, bound);

        // About 16 transfers in the 400 blocks, at random distances, so that states arrive at
        // different points of the sound.
        if (random.nextInt (25) == 0)
        {
            juce::MemoryBlock state;
            source->getStateInformation (state);
            target->setStateInformation (state.getData(), (int) state.getSize());

            // And the source takes its own state back in the middle of playing. Both then hold
            // the same values (stepped parameters snapped to their steps).
            source->setStateInformation (state.getData(), (int) state.getSize());

            for (int i = 0; i < parameters.size(); ++i)
                ASSERT_NEAR (targetParameters[i]->getValue(), parameters[i]->getValue(), 1.0e-4f)
                    << parameters[i]->getName (100) << " after block " << block;
        }
    }
}

// Attempts cycle through three kinds of damage: a real state cut short, random bytes, and a real
// state with bytes overwritten. Attempt 0 passes no data at all. After each one the same instance
// must still play within bounds, so damage may also build up over attempts.
TEST_P (Vst3Conformance, GarbageStateLeavesAWorkingPlugin)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock real;
    plugin->getStateInformation (real);
    // The sizes drawn below use this as their upper limit, and nextInt needs a limit above zero.
    ASSERT_GT (real.getSize(), 0u);

    juce::AudioBuffer<float> buffer (channelsOf (*plugin), 512);
    juce::MidiBuffer midi;
    // Gives the empty state a valid address, so that attempt 0 tests a size of zero and not a null
    // pointer.
    const char none = 0;

    for (int attempt = 0; attempt < 60; ++attempt)
    {
        juce::MemoryBlock garbage;
        if (attempt == 0)
            plugin->setStateInformation (&none, 0);
        else
        {
            // nextInt stays below its limit, so at least the last byte is missing; the piece may
            // also be empty.
            if (attempt % 3 == 0)
                garbage.append (real.getData(), (size_t) random.nextInt ((int) real.getSize()));
            else if (attempt % 3 == 1)
            {
                garbage.setSize ((size_t) random.nextInt (4096), false);
                random.fillBitsRandomly (garbage.getData(), garbage.getSize());
            }
            else
            {
                // A real state with a few bytes flipped.
                garbage = real;
                // Up to eight bytes change: a position can be drawn twice, and a new value can
                // equal the old one. Most of the state stays intact, so the damage can get past a
                // check of the header alone.
                for (int n = 0; n < 8; ++n)
                    static_cast<char*> (
                        garbage.getData())[random.nextInt ((int) garbage.getSize())] =
                        (char) random.nextInt (256);
            }

            plugin->setStateInformation (garbage.getData(), (int) garbage.getSize());
        }

        // Several blocks, as a bad value may reach the output only after the first. The note makes
        // sure the instrument has a voice sounding with whatever was restored.
        for (int block = 0; block < 4; ++block)
        {
            fill (buffer, midi, 512, true);
            if (GetParam().instrument && block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            plugin->processBlock (buffer, midi);
            const auto bad = firstBadSample (buffer, 512);
            ASSERT_TRUE (bad.isEmpty()) << "attempt " << attempt << ": " << bad;
        }
    }

    // The real state still restores afterwards.
    plugin->setStateInformation (real.getData(), (int) real.getSize());
    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    EXPECT_GT (again.getSize(), 0u);
}

// Sweeps one parameter at a time up and back down in quarter steps, while sound is playing, so
// that both directions of each change are heard. That is 27 blocks per parameter.
TEST_P (Vst3Conformance, EveryParameterThroughItsWholeRange)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> buffer (channelsOf (*plugin), 512);
    juce::MidiBuffer midi;

    for (auto* parameter : automatableParameters (*plugin))
    {
        // Put back after the sweep, so that each parameter is tried against the loaded settings
        // and a failure points to the one named in the message.
        const float original = parameter->getValue();

        for (float value : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f })
        {
            parameter->setValueNotifyingHost (value);

            for (int block = 0; block < 3; ++block)
            {
                // Random notes stay off here; the note started on each value's first block is the
                // only one, which keeps the sweeps comparable.
                fill (buffer, midi, 512, false);
                if (GetParam().instrument && block == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 120), 0);
                plugin->processBlock (buffer, midi);

                const auto bad = firstBadSample (buffer, 512);
                ASSERT_TRUE (bad.isEmpty())
                    << parameter->getName (100) << " at " << value << ": " << bad;
            }
        }

        parameter->setValueNotifyingHost (original);
    }
}

// Decaying filters and envelopes can sink into subnormal values, which are slow to compute on many
// processors. The test excites the plug-in, then feeds it silence long enough for such tails to
// die away.
TEST_P (Vst3Conformance, SilentTailHoldsNoDenormals)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> buffer (channelsOf (*plugin), 512);
    juce::MidiBuffer midi;

    // One second of sound, then a minute of silence.
    for (int block = 0; block < 94; ++block)
    {
        fill (buffer, midi, 512, false);
        if (GetParam().instrument && block == 0)
            for (int note : { 48, 55, 64 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 120), 0);
        // Released at about 0.64 seconds, so that the voices are already fading when the silence
        // begins.
        if (GetParam().instrument && block == 60)
            for (int note : { 48, 55, 64 })
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        plugin->processBlock (buffer, midi);
    }

    int subnormals = 0;
    // 94 blocks of 512 samples are 48128, just over a second at 48 kHz, so this runs for about a
    // minute of audio.
    for (int block = 0; block < 60 * 94; ++block)
    {
        // Cleared every time because the last output is still in the buffer and would otherwise go
        // back in as input.
        buffer.clear();
        midi.clear();
        plugin->processBlock (buffer, midi);
        ASSERT_TRUE (firstBadSample (buffer, 512).isEmpty()) << "tail block " << block;
        // Summed rather than asserted per block, so that the final message shows how many there
        // were over the whole tail.
        subnormals += countSubnormals (buffer, 512);
    }

    EXPECT_EQ (subnormals, 0);
}

TEST_P (Vst3Conformance, EveryProgramHasANameInItsProgramList)
{
    // What validators and hosts read through the unit interface: each program list, and each
    // program's name in it. An unnamed program fails validation.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* component = componentOf (*plugin);
    ASSERT_NE (component, nullptr);

    // queryInterface hands out a counted reference, which release() at the end gives back.
    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo_iid, (void**) &units),
               Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    const int lists = units->getProgramListCount();
    EXPECT_GE (lists, 1);
    for (int list = 0; list < lists; ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        // Lists are fetched by index, but getProgramName below wants the list's own id from this
        // structure, which need not equal the index.
        ASSERT_EQ (units->getProgramListInfo (list, info), Steinberg::kResultOk) << list;
        EXPECT_GE (info.programCount, 1) << list;

        for (int program = 0; program < info.programCount; ++program)
        {
            // Zeroed first, so that a name the plug-in leaves unwritten reads as empty and fails
            // the check below.
            Steinberg::Vst::String128 name {};
            ASSERT_EQ (units->getProgramName (info.id, program, name), Steinberg::kResultOk)
                << "list " << list << " program " << program;
            EXPECT_NE (name[0], 0) << "list " << list << " program " << program << " has no name";
        }
    }

    units->release();
}

// Runs every test above once per bundle, with the product's name as the suffix. GoogleTest accepts
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P (BothBundles, Vst3Conformance, ::testing::ValuesIn (bothBundles),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
