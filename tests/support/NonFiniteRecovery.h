// Feeds a stage a block holding a NaN or an infinity and then finite noise, and tells where its
// output first stays non-finite: shared by the stage tables of both products.

#pragma once

#include "tests/support/InstructionSets.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace test
{

/** One block through a stage, in place; block counts the blocks from the first. */
using StageBlock = std::function<void (juce::AudioBuffer<float>& buffer, int block)>;

/** A stage of the table: its name and how to build a prepared one. */
struct StageCase
{
    const char* name;
    std::function<StageBlock()> make;
};

/** Whether every sample of every channel is a finite number. */
inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

inline const float nonFiniteValues[] { std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity() };

/** Runs noise into a new stage for a while, then a block with bad in both channels, then
    finite noise for afterSeconds. Returns "" when every block after the bad one comes out
    finite, else where the first non-finite sample came out. */
inline std::string firstNonFiniteAfter (const StageCase& stage, float bad, int blockSize = 256,
                                        double sampleRate = 44100.0, double afterSeconds = 2.5)
{
    auto process = stage.make();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random noise (17);
    const auto fill = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.6f * (noise.nextFloat() - 0.5f));
    };

    int block = 0;
    for (; block < 40; ++block)
    {
        fill();
        process (buffer, block);
    }

    fill();
    buffer.setSample (0, blockSize / 3, bad);
    buffer.setSample (1, blockSize / 2, bad);
    process (buffer, block++);

    const int after = (int) std::ceil (afterSeconds * sampleRate / blockSize);
    for (int b = 0; b < after; ++b, ++block)
    {
        fill();
        process (buffer, block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return "block " + std::to_string (b + 1) + " after, channel "
                        + std::to_string (ch) + " sample " + std::to_string (i);
    }

    return {};
}

/** firstNonFiniteAfter() for every stage of a table, every non-finite value and every
    instruction set the run-time choices can take here; each failure is one message. */
inline std::vector<std::string> stagesThatKeepNonFinite (const std::vector<StageCase>& stages)
{
    std::vector<std::string> failures;
    for (const auto set : supportedInstructionSets())
    {
        InstructionSetCap cap (set);
        for (const auto& stage : stages)
            for (const float bad : nonFiniteValues)
                if (const auto where = firstNonFiniteAfter (stage, bad); ! where.empty())
                    failures.push_back (std::string (stage.name) + " (" + nameOf (set) + ", "
                                        + std::to_string (bad) + "): " + where);
    }
    return failures;
}

} // namespace test
