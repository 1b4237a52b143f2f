#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace zr5
{

/** The ring of samples the wave display reads: one channel of 8192 samples and an atomic write
    index that is only ever published wrapped into [0, 8192).

    One writer (the audio thread) appends; readers load the index and copy the samples behind it.
    A reader may see part of a block that is being written, which the display tolerates.
*/
class ScopeRing
{
public:
    static constexpr int ringSize = 8192;
    static constexpr int ringChannels = 1;

    ScopeRing()
        : samples (ringChannels, ringSize)
    {
        samples.clear();
    }

    /** Appends samples after the write index, wrapping at the end. Of a block longer than the ring
        only its newest ringSize samples are kept. Audio thread only. */
    void append (const float* source, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        if (numSamples > ringSize)
        {
            source += numSamples - ringSize;
            numSamples = ringSize;
        }

        const int start = writeIndex.load (std::memory_order_relaxed);
        const int first = std::min (numSamples, ringSize - start);
        auto* ring = samples.getWritePointer (0);
        std::copy (source, source + first, ring + start);
        std::copy (source + first, source + numSamples, ring);

        writeIndex.store ((start + numSamples) % ringSize, std::memory_order_release);
    }

    /** Copies the newest count samples (at most ringSize), oldest first. */
    void copyNewest (float* destination, int count) const noexcept
    {
        count = std::min (count, ringSize);
        const int end = writeIndex.load (std::memory_order_acquire);
        const auto* ring = samples.getReadPointer (0);
        for (int i = 0; i < count; ++i)
            destination[i] = ring[(end - count + i + ringSize) % ringSize];
    }

    int getWriteIndex() const noexcept { return writeIndex.load (std::memory_order_acquire); }
    const float* getSamples() const noexcept { return samples.getReadPointer (0); }

private:
    juce::AudioBuffer<float> samples;
    std::atomic<int> writeIndex { 0 };
};

} // namespace zr5
