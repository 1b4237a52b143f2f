#include "engine/dsp/ChorusDelay.h"

#include <cmath>
#include <cstdint>

#include <emmintrin.h>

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

void ChorusDelay::processFour (std::array<ChorusDelay, 4>& delays, const float* const* inputs,
                               float* outputs, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const int size = delays[0].size;
    int write = delays[0].writePosition;

    bool together = true;
    for (const auto& delay : delays)
        together = together && delay.size == size && delay.writePosition == write;

    if (! together)
    {
        for (int i = 0; i < numSamples; ++i)
            for (int k = 0; k < 4; ++k)
                outputs[4 * i + k] = delays[(std::size_t) k].processSample (inputs[k][i]);
        return;
    }

    // Each lane holds one delay and does its float operations in the order processSample() does;
    // only the ring reads and writes are one lane at a time.
    auto lanes = [&delays] (float ChorusDelay::*member) noexcept
    {
        return _mm_setr_ps (delays[0].*member, delays[1].*member, delays[2].*member,
                            delays[3].*member);
    };

    __m128 value = lanes (&ChorusDelay::lfoValue), direction = lanes (&ChorusDelay::lfoDirection);
    __m128 delaySamples = lanes (&ChorusDelay::delaySamples);
    __m128 fraction = lanes (&ChorusDelay::fraction);
    __m128 interpolation = lanes (&ChorusDelay::interpolationState);
    __m128 lowPass = lanes (&ChorusDelay::lowPassState);
    const __m128 step = lanes (&ChorusDelay::lfoStep), baseMs = lanes (&ChorusDelay::baseMs);
    const __m128 rate = lanes (&ChorusDelay::sampleRate);
    const __m128 one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
    const __m128i sizes = _mm_set1_epi32 (size), zero = _mm_setzero_si128();
    float* const rings[4] { delays[0].buffer.data(), delays[1].buffer.data(),
                            delays[2].buffer.data(), delays[3].buffer.data() };
    alignas (16) std::int32_t reads[4], previous[4];
    __m128 y = _mm_setzero_ps();

    for (int i = 0; i < numSamples; ++i)
    {
        const __m128 atTop = _mm_cmpge_ps (value, one), atBottom = _mm_cmple_ps (value, minusOne);
        direction = _mm_or_ps (_mm_and_ps (atBottom, one), _mm_andnot_ps (atBottom, direction));
        direction = _mm_or_ps (_mm_and_ps (atTop, minusOne), _mm_andnot_ps (atTop, direction));
        value = _mm_add_ps (value, _mm_mul_ps (direction, step));

        delaySamples =
            _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.3f), value),
                                                            _mm_set1_ps (0.4f)),
                                                baseMs),
                                    rate),
                        _mm_set1_ps (0.001f));
        const __m128i whole = _mm_cvttps_epi32 (delaySamples);
        fraction = _mm_sub_ps (delaySamples, _mm_cvtepi32_ps (whole));

        __m128i read = _mm_sub_epi32 (_mm_set1_epi32 (write), whole);
        read = _mm_add_epi32 (read, _mm_and_si128 (_mm_cmplt_epi32 (read, zero), sizes));
        __m128i before = _mm_sub_epi32 (read, _mm_set1_epi32 (1));
        before = _mm_add_epi32 (before, _mm_and_si128 (_mm_cmplt_epi32 (before, zero), sizes));
        _mm_store_si128 (reinterpret_cast<__m128i*> (reads), read);
        _mm_store_si128 (reinterpret_cast<__m128i*> (previous), before);

        const __m128 atRead = _mm_setr_ps (rings[0][reads[0]], rings[1][reads[1]],
                                           rings[2][reads[2]], rings[3][reads[3]]);
        const __m128 atPrevious = _mm_setr_ps (rings[0][previous[0]], rings[1][previous[1]],
                                               rings[2][previous[2]], rings[3][previous[3]]);

        const __m128 a = _mm_sub_ps (one, fraction);
        y = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (a, atRead), atPrevious),
                        _mm_mul_ps (a, interpolation));
        interpolation = y;

        y = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.24872541f), y),
                        _mm_mul_ps (_mm_set1_ps (0.7512746f), lowPass));
        lowPass = y;
        _mm_storeu_ps (outputs + 4 * i, y);

        for (int k = 0; k < 4; ++k)
            rings[k][write] = inputs[k][i];
        if (++write >= size)
            write = 0;
    }

    alignas (16) float values[6][4];
    _mm_store_ps (values[0], value);
    _mm_store_ps (values[1], direction);
    _mm_store_ps (values[2], delaySamples);
    _mm_store_ps (values[3], fraction);
    _mm_store_ps (values[4], interpolation);
    _mm_store_ps (values[5], lowPass);

    for (std::size_t k = 0; k < 4; ++k)
    {
        auto& delay = delays[k];
        delay.lfoValue = values[0][k];
        delay.lfoDirection = values[1][k];
        delay.delaySamples = values[2][k];
        delay.fraction = values[3][k];
        delay.interpolationState = values[4][k];
        delay.lowPassState = delay.output = values[5][k];
        delay.readPosition = reads[k];
        delay.previousPosition = previous[k];
        delay.writePosition = write;
    }
}

} // namespace zr5
