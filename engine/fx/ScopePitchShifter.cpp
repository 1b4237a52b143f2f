/*
 * Writes each sample into a circular line and reads it back at two moving heads. The writer's lead
 * over each head sets the weight that mixes them, and a low-pass smooths the mix. Positions,
 * weight and filter state carry over between calls, so successive blocks join seamlessly until
 * prepare resets them.
 */
#include "engine/fx/ScopePitchShifter.h"

#include <algorithm>

namespace zr5
{

void ScopePitchShifter::prepare (int crossfadeLength)
{
    line.assign ((size_t) (2 * lineLength), 0.0f);
    writePosition = 0;
    readPosition = 0.0f;
    crossfade = 0.0f;
    previousOutput = 0.0f;
    fadeLength = std::max (1, crossfadeLength);
}

float ScopePitchShifter::read (float position) const noexcept
{
    // Cubic Lagrange interpolation: position 10.25 takes samples 9 to 12 with x = 1.25. Below 1
    // there is no left neighbour, so 0.25 takes samples 0 to 3 with x = 0.25.
    const int i = (int) position;
    const float* nodes;
    float x;

    if (i >= 1)
    {
        nodes = line.data() + (i - 1);
        x = position - (float) i + 1.0f;
    }
    else
    {
        nodes = line.data();
        x = position;
    }

    return -(x - 1.0f) * (x - 2.0f) * (x - 3.0f) / 6.0f * nodes[0]
        + x * (x - 2.0f) * (x - 3.0f) / 2.0f * nodes[1]
        - x * (x - 1.0f) * (x - 3.0f) / 2.0f * nodes[2]
        + x * (x - 1.0f) * (x - 2.0f) / 6.0f * nodes[3];
}

void ScopePitchShifter::process (float* samples, int numSamples, float ratio) noexcept
{
    if (line.empty())
        return;

    const auto length = (float) fadeLength;

    for (int n = 0; n < numSamples; ++n)
    {
        const float x = samples[n];
        line[(size_t) writePosition] = x;
        line[(size_t) (writePosition + lineLength)] = x;

        const float head1 = readPosition;
        const float head2 =
            readPosition < headOffset ? readPosition + headOffset : readPosition - headOffset;
        const float f = read (head1);
        const float u = read (head2);

        const auto wp = (float) writePosition;
        // The weight is head1's share: 256 samples behind the writer with a fade of 512 it is 0.5,
        // and 0 where they meet. With neither head in range it holds its last value.
        if (writePosition - (int) head1 <= fadeLength && wp - head1 >= 0.0f)
            crossfade = (wp - head1) / length;
        else if (writePosition == (int) head1)
            crossfade = 0.0f;

        if (writePosition - (int) head2 <= fadeLength && wp - head2 >= 0.0f)
            crossfade = 1.0f - (wp - head2) / length;
        else if (writePosition == (int) head2)
            crossfade = 1.0f;

        if (++writePosition >= lineLength)
            writePosition = 0;

        // Wraps when the next position reaches or passes the end: a step above one sample can
        // jump over the exact end.
        const float next = readPosition + ratio;
        readPosition = next >= (float) lineLength ? 0.0f : next;

        // The two factors sum to 1, so a constant level passes unchanged.
        previousOutput =
            0.16646683f * ((1.0f - crossfade) * u + crossfade * f) + 0.83353317f * previousOutput;
        samples[n] = previousOutput;
    }
}

} // namespace zr5
