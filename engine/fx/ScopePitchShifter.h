#pragma once

#include <vector>

namespace zr5
{

/** The wave display's two-head pitch shifter: reads a line at a rate of `ratio` samples per
    written sample with two heads half a line apart, crossfading to the head that is not about
    to meet the write position, then smooths the result with a one-pole low-pass.

    Every sample is written twice, at p and p + lineLength, so the four-point interpolation never
    wraps inside a read.
*/
class ScopePitchShifter
{
public:
    static constexpr int lineLength = 16384;
    static constexpr float headOffset = 8192.0f;

    /** Clears the line and the positions. @param crossfadeLength  samples of the crossfade (the
        largest block size) */
    void prepare (int crossfadeLength);

    /** One channel in place. @param ratio  read step per sample, 0 to 8192 */
    void process (float* samples, int numSamples, float ratio) noexcept;

    float getReadPosition() const noexcept { return readPosition; }
    int getWritePosition() const noexcept { return writePosition; }

private:
    float read (float position) const noexcept;

    float previousOutput = 0.0f;
    std::vector<float> line;
    int writePosition = 0;
    float readPosition = 0.0f;
    float crossfade = 0.0f;
    int fadeLength = 1;
};

} // namespace zr5
