// What a host's automation does to both built bundles, at random: parameters moved between
// sub-blocks of 32 samples (and of 1 and of odd sizes), noise on every input bus, notes on every
// MIDI channel, prepareToPlay at every common rate with blocks of 1 to 4096 samples, states saved
// and restored while playing. Every sub-block's output must be finite.
//
// ZR5_AUTOMATION_SEED picks the random sequence (a failure names the seed that shows it) and
// ZR5_AUTOMATION_RUNS the number of prepareToPlay runs per product (fewer under a memory check).

#include "Vst3HostSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace test;

namespace
{

struct Product
{
    const char* name;
    const char* path;
};

void PrintTo (const Product& product, std::ostream* os)
{
    *os << product.name;
}

juce::int64 environmentNumber (const char* name, juce::int64 fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable (name, {}).trim();
    return text.isEmpty() ? fallback : text.getLargeIntValue();
}

/** A host playing an instance the way automation does, from one seeded random source. */
class AutomatingHost
{
public:
    AutomatingHost (juce::AudioPluginInstance& instance, juce::int64 seed)
        : plugin (instance)
        , random (seed)
        , parameters (automatableParameters (instance))
    {
        plugin.getStateInformation (defaultState);
    }

    /** A prepareToPlay at a random rate and block size, then a few of that size's blocks; the
        failure of the first sub-block whose output is not finite, or empty. */
    juce::String run()
    {
        const double rates[] { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
        rate = rates[random.nextInt ((int) std::size (rates))];
        prepared = pickBlockSize();

        plugin.releaseResources();
        if (random.nextInt (4) == 0)
            restoreAState();
        plugin.prepareToPlay (rate, prepared);
        if (random.nextInt (4) == 0)
            plugin.reset();

        buffer.setSize (
            juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
            prepared, false, false, true);

        // About 8192 samples, at least one block.
        const int blocks = juce::jmax (1, 8192 / prepared);
        for (int block = 0; block < blocks; ++block)
        {
            const auto failure = playBlock();
            if (failure.isNotEmpty())
                return "at " + juce::String (rate) + " Hz, prepared for " + juce::String (prepared)
                    + ", block " + juce::String (block) + ": " + failure;
        }

        // The host's message loop runs between its calls: timers and asynchronous updates.
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        return {};
    }

private:
    int pickBlockSize()
    {
        switch (random.nextInt (6))
        {
            case 0: return 1;
            case 1: return 4096;
            case 2: return 32 << random.nextInt (7); // 32 to 2048
            case 3: return 1 + random.nextInt (64);
            default: return 1 + random.nextInt (4096);
        }
    }

    /** One host block split into sub-blocks; a parameter or two move before each. */
    juce::String playBlock()
    {
        const int scheme = random.nextInt (8);
        for (int start = 0; start < prepared;)
        {
            int size = 32;
            if (scheme == 0)
                size = 1;
            else if (scheme == 1)
                size = 1 + 2 * random.nextInt (50);
            else if (scheme == 2)
                size = prepared;
            size = juce::jmin (size, prepared - start);

            moveParameters();
            if (random.nextInt (300) == 0)
                saveOrRestoreAState();

            fillInputs (size);
            fillMidi (size);
            juce::AudioBuffer<float> sub (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                          size);
            plugin.processBlock (sub, midi);

            for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
                for (int i = 0; i < size; ++i)
                    if (! std::isfinite (sub.getSample (ch, i)))
                        return "sub-block of " + juce::String (size) + " at sample "
                            + juce::String (start) + ", channel " + juce::String (ch) + " sample "
                            + juce::String (i) + " is " + juce::String (sub.getSample (ch, i))
                            + lastMoves();

            start += size;
        }

        return {};
    }

    /** Values at the ends of the range and the defaults come often, as a host's ramps and resets
        leave them; the rest anywhere in the range. */
    void moveParameters()
    {
        moves.clear();
        for (int n = random.nextInt (3); --n >= 0;)
        {
            auto* parameter = parameters[random.nextInt (parameters.size())];
            float value = random.nextFloat();
            switch (random.nextInt (8))
            {
                case 0:
                case 1: value = 0.0f; break;
                case 2: value = 1.0f; break;
                case 3: value = parameter->getDefaultValue(); break;
                default: break;
            }
            parameter->setValueNotifyingHost (value);
            moves << parameter->getName (100) << " = " << value << "; ";
        }
    }

    juce::String lastMoves() const
    {
        return moves.isEmpty() ? juce::String() : " (after " + moves.trimEnd() + ")";
    }

    void saveOrRestoreAState()
    {
        if (random.nextBool() || savedStates.empty())
        {
            savedStates.emplace_back();
            plugin.getStateInformation (savedStates.back());
        }
        else
        {
            restoreAState();
        }
    }

    /** The defaults' state or one saved earlier in the session. */
    void restoreAState()
    {
        const auto pick = random.nextInt ((int) savedStates.size() + 1);
        const auto& state = pick == 0 ? defaultState : savedStates[(size_t) pick - 1];
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }

    void fillInputs (int size)
    {
        // The main input and the sidechain alike; a quiet stretch now and then.
        const float level = random.nextInt (6) == 0 ? 0.0f : random.nextFloat();
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < size; ++i)
                buffer.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
    }

    void fillMidi (int size)
    {
        midi.clear();
        if (random.nextInt (6) != 0)
            return;

        const int at = random.nextInt (size);
        if (held.size() < 10 && (held.empty() || random.nextBool()))
        {
            const int channel = 1 + random.nextInt (16), note = 24 + random.nextInt (84);
            midi.addEvent (
                juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))),
                at);
            held.push_back ({ channel, note });
        }
        else
        {
            const auto index = (size_t) random.nextInt ((int) held.size());
            midi.addEvent (juce::MidiMessage::noteOff (held[index].first, held[index].second), at);
            held.erase (held.begin() + (std::ptrdiff_t) index);
        }
    }

    juce::AudioPluginInstance& plugin;
    juce::Random random;
    const juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::MemoryBlock defaultState;
    std::vector<juce::MemoryBlock> savedStates;
    std::vector<std::pair<int, int>> held;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::String moves;
    double rate = 48000.0;
    int prepared = 512;
};

class Vst3Automation : public ::testing::TestWithParam<Product>
{
};

TEST_P (Vst3Automation, EverySubBlockStaysFiniteThroughRandomAutomation)
{
    const auto seed = environmentNumber ("ZR5_AUTOMATION_SEED", 0x44a3);
    const auto runs = environmentNumber ("ZR5_AUTOMATION_RUNS", 40);

    juce::String error;
    auto plugin = loadBundle (GetParam().path, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->enableAllBuses();
    ASSERT_GT (plugin->getTotalNumInputChannels(), 0);

    AutomatingHost host (*plugin, seed);
    for (juce::int64 run = 0; run < runs; ++run)
    {
        const auto failure = host.run();
        ASSERT_TRUE (failure.isEmpty()) << "seed " << seed << ", run " << run << " " << failure;
    }

    plugin->releaseResources();
}

const Product products[] { { "Zr5", ZR5_VST3_PATH }, { "Marlit", MARLIT_VST3_PATH } };

INSTANTIATE_TEST_SUITE_P (BothBundles, Vst3Automation, ::testing::ValuesIn (products),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
