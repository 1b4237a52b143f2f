#include "engine/dsp/ChorusDelay.h"

#include <cmath>

namespace zr5
{

ChorusDelay::ChorusDelay (float newSampleRate, int polarity, float rateHz, float newBaseMs)
    : size (2 * (int) std::floor (0.007 * (double) newSampleRate))
    , writePosition (size - 1)
    , sampleRate (newSampleRate)
    , rate (rateHz)
    , baseMs (newBaseMs)
    , lfoValue (2.0f * (float) polarity - 1.0f)
    , lfoStep (rateHz * 4.0f / newSampleRate)
{
    buffer.assign ((size_t) size, 0.0f);
}

} // namespace zr5
