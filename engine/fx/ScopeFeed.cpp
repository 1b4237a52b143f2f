/*
 * Copies channel 0 in pieces to a work buffer, shifts and scales the copy and appends it to the
 * ring, so the caller's audio stays untouched. Until prepare has made the shifter, process returns
 * at once. The ring is made in the constructor and kept through every prepare, so references to it
 * stay valid as long as the feed.
 */
#include "engine/fx/ScopeFeed.h"

#include <cmath>

namespace zr5
{

ScopeFeed::ScopeFeed()
    : ring (std::make_unique<ScopeRing>())
{
}

void ScopeFeed::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // At least 1, since process steps by the work buffer's length and a step of 0 would never end
    // its loop.
    const int blockSize = std::max (1, maximumBlockSize);

    shifter = std::make_unique<ScopePitchShifter>();
    shifter->prepare (blockSize);

    work.setSize (1, blockSize);
    work.clear();
    ring->append (work.getReadPointer (0), blockSize);
}

float ScopeFeed::ratioFor (int numSamples) const noexcept
{
    // At 44100 Hz and 256 samples, 100 Hz gives 1.72 and stays; 50 Hz gives 3.45, which becomes
    // 2.88.
    float ratio = (float) sampleRate / scopeFrequency / (float) std::max (numSamples, 256);
    if (ratio > 2.7f)
        ratio *= 0.83508792f; // 2^-0.26

    // A zero, negative or undefined frequency must not send the heads outside the line.
    if (! (ratio >= 0.0f))
        return 0.0f;
    return std::min (ratio, ScopePitchShifter::headOffset);
}

void ScopeFeed::process (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (shifter == nullptr || buffer.getNumChannels() < 1 || ! isWatched())
        return;

    const int n = buffer.getNumSamples();
    const float ratio = ratioFor (n);
    const bool silent = buffer.getRMSLevel (0, 0, n) == 0.0f;
    const auto* input = buffer.getReadPointer (0);

    // Blocks longer than the prepared size are taken in pieces of the work buffer's length.
    for (int start = 0; start < n; start += work.getNumSamples())
    {
        const int count = std::min (work.getNumSamples(), n - start);
        auto* samples = work.getWritePointer (0);
        std::copy (input + start, input + start + count, samples);

        if (! silent)
        {
            shifter->process (samples, count, ratio);
            juce::FloatVectorOperations::multiply (samples, 0.35f, count);
        }

        ring->append (samples, count);
    }
}

} // namespace zr5
