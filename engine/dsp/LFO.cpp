#include "engine/dsp/LFO.h"

#include <algorithm>
#include <cmath>

namespace zr5
{

LFO::LFO (float newSampleRate)
    : sampleRate (newSampleRate)
{
    setShape (triangle);
    setFrequency (1.0f);
}

void LFO::setShape (int index) noexcept
{
    switch (index)
    {
        case triangle:
            for (int k = 0; k < 64; ++k)
            {
                table[(size_t) k] = (float) k / 64.0f;
                table[(size_t) (64 + k)] = (float) (64 - k) / 64.0f;
                table[(size_t) (128 + k)] = (float) -k / 64.0f;
                table[(size_t) (192 + k)] = (float) (k - 64) / 64.0f;
            }
            table[256] = 0.0f;
            break;

        case sinus:
        {
            const float twoPi = (float) (4.0 * std::atan (1.0)) * 2.0f;
            for (int k = 0; k <= 256; ++k)
                table[(size_t) k] = std::sin ((float) k / 256.0f * twoPi);
            break;
        }

        case sawtooth:
            for (int k = 0; k < 256; ++k)
                table[(size_t) k] = (float) k / 255.0f * 2.0f - 1.0f;
            table[256] = -1.0f;
            break;

        case square:
            for (int k = 0; k < 256; ++k)
                table[(size_t) k] = k < 128 ? 1.0f : -1.0f;
            table[256] = 1.0f;
            break;

        case exponent:
        {
            const float e = std::exp (1.0f);
            auto curve = [e] (int k)
            { return (std::exp ((float) k / 128.0f) - 1.0f) / (e - 1.0f) * 2.0f - 1.0f; };
            for (int k = 0; k < 128; ++k)
            {
                table[(size_t) k] = curve (k);
                table[(size_t) (128 + k)] = curve (128 - k);
            }
            table[256] = -1.0f;
            break;
        }

        case pump:
            for (int k = 0; k < 108; ++k)
                table[(size_t) k] = 0.05f;
            for (int k = 0; k < 20; ++k)
                table[(size_t) (108 + k)] = 0.05f + (float) k * 0.95f / 20.0f;
            for (int k = 128; k < 240; ++k)
                table[(size_t) k] = 1.0f;
            for (int k = 0; k < 16; ++k)
                table[(size_t) (240 + k)] = 1.05f - (float) k * 0.0625f;
            table[256] = 0.05f;
            break;

        default: break;
    }
}

void LFO::resetPhase() noexcept
{
    phase = 0;
    setFrequency (frequency);
}

} // namespace zr5
