// ComplexFft against the framework's fallback FFT: every output bit of the complex and the
// real-only transforms, forward and inverse, for each size the speaker's convolution can use, in
// the butterflies' four-wide form where the processor has AVX2 and in their two-wide form.

#include "marlit/ComplexFft.h"

#include "engine/dsp/WideLanes.h"
#include "tests/support/InstructionSets.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace marlit
{

namespace
{
std::vector<float> randomValues (size_t count, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> values (count);
    for (auto& v : values)
        v = 2.0f * random.nextFloat() - 1.0f;
    return values;
}

void expectSameBits (const float* expected, const float* actual, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ (std::memcmp (expected + i, actual + i, sizeof (float)), 0)
            << "at value " << i << ": " << expected[i] << " against " << actual[i];
}
} // namespace

class ComplexFftTest : public ::testing::TestWithParam<int>
{
};

TEST_P (ComplexFftTest, ComplexTransformsMatchTheFrameworkBitForBit)
{
    const int order = GetParam();
    const auto size = (size_t) 1 << order;
    const juce::dsp::FFT reference (order);
    const ComplexFft fft (order);
    ASSERT_EQ (fft.getSize(), (int) size);

    for (const auto set : ::test::supportedInstructionSets())
        for (const bool inverse : { false, true })
        {
            SCOPED_TRACE (::test::nameOf (set));
            const ::test::InstructionSetCap cap (set);
            const auto input = randomValues (2 * size, order + (inverse ? 100 : 0));
            std::vector<float> expected (2 * size), actual (2 * size);
            const auto* in = reinterpret_cast<const ComplexFft::Complex*> (input.data());
            reference.perform (in, reinterpret_cast<ComplexFft::Complex*> (expected.data()),
                               inverse);
            fft.perform (in, reinterpret_cast<ComplexFft::Complex*> (actual.data()), inverse);
            expectSameBits (expected.data(), actual.data(), 2 * size);
        }
}

TEST_P (ComplexFftTest, RealOnlyTransformsMatchTheFrameworkBitForBit)
{
    const int order = GetParam();
    const auto size = (size_t) 1 << order;
    const juce::dsp::FFT reference (order);
    const ComplexFft fft (order);
    std::vector<ComplexFft::Complex> scratch (size);

    // Forward from real samples (half of them zero, as the convolution's padded segments).
    auto expected = randomValues (2 * size, order);
    std::fill (expected.begin() + (long) size / 2, expected.end(), 0.0f);
    auto actual = expected;
    reference.performRealOnlyForwardTransform (expected.data());
    fft.performRealOnlyForwardTransform (actual.data(), scratch.data());
    expectSameBits (expected.data(), actual.data(), 2 * size);

    // Inverse from a spectrum with an untouched upper half.
    expected = randomValues (2 * size, order + 50);
    actual = expected;
    reference.performRealOnlyInverseTransform (expected.data());
    fft.performRealOnlyInverseTransform (actual.data(), scratch.data());
    expectSameBits (expected.data(), actual.data(), 2 * size);
}

INSTANTIATE_TEST_SUITE_P (Orders, ComplexFftTest, ::testing::Range (2, 13));

} // namespace marlit
