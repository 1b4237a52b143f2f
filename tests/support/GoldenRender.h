#pragma once

// Golden renders: a render is kept as a compact fingerprint (per channel, the RMS and peak of each
// 2048-sample stretch and three short runs of raw samples), stored as text under tests/golden.
// Tests compare a new render with its file, value by value, within a tolerance of 1e-5 of full
// scale: a change that keeps the arithmetic keeps every value; one that reorders it stays within
// the tolerance or fails.
//
// To write the files anew after a deliberate change of the sound, run the tests
// through CTest with ZR5_GOLDEN_REGENERATE=1 (each case runs in a process of its own and writes
// its own file):
//     ZR5_GOLDEN_REGENERATE=1 ctest --test-dir build -R GoldenRender
// With ZR5_GOLDEN_EXACT=1 instead, every value must be the stored one to the last digit.

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace zr5::test
{

/** The whole of one render: channels of equal length, kept while the test renders block by block.
 */
struct RecordedRender
{
    explicit RecordedRender (int numChannels)
        : channels ((size_t) numChannels)
    {
    }

    void append (const juce::AudioBuffer<float>& block, int numSamples)
    {
        for (size_t ch = 0; ch < channels.size(); ++ch)
        {
            const float* data = block.getReadPointer ((int) ch);
            channels[ch].insert (channels[ch].end(), data, data + numSamples);
        }
    }

    std::vector<std::vector<float>> channels;
};

/** The fingerprint of a render, in a fixed order: for each channel, the RMS and peak of every
    stretch, then the raw samples at a quarter, a half and three quarters of its length. */
inline std::vector<double> fingerprintOf (const RecordedRender& render)
{
    constexpr size_t stretch = 2048, runLength = 8;
    std::vector<double> values;

    for (const auto& x : render.channels)
    {
        for (size_t start = 0; start < x.size(); start += stretch)
        {
            const size_t end = std::min (x.size(), start + stretch);
            double sumOfSquares = 0.0, peak = 0.0;
            for (size_t i = start; i < end; ++i)
            {
                sumOfSquares += (double) x[i] * (double) x[i];
                peak = std::max (peak, std::abs ((double) x[i]));
            }
            values.push_back (std::sqrt (sumOfSquares / (double) (end - start)));
            values.push_back (peak);
        }

        for (const size_t quarter : { 1, 2, 3 })
            for (size_t i = 0; i < runLength; ++i)
                if (const size_t at = x.size() * quarter / 4 + i; at < x.size())
                    values.push_back ((double) x[at]);
    }

    return values;
}

/** The test name of a scene at a rate ("chord_44100"), and its file name ("chord-44100"). */
inline std::string goldenTestName (const char* scene, double rate)
{
    return (juce::String (scene).replaceCharacter ('-', '_') + "_" + juce::String ((int) rate))
        .toStdString();
}

inline juce::String goldenName (const char* scene, double rate)
{
    return juce::String (scene) + "-" + juce::String ((int) rate);
}

inline juce::File goldenFile (const juce::String& product, const juce::String& name)
{
    return juce::File (ZR5_GOLDEN_DIR).getChildFile (product).getChildFile (name + ".txt");
}

inline bool regeneratingGoldens()
{
    const char* flag = std::getenv ("ZR5_GOLDEN_REGENERATE");
    return flag != nullptr && std::string (flag) == "1";
}

/** Compares a render with its stored fingerprint, or stores it when regenerating. Every value must
    lie within the tolerance of the stored one; a render of a different length fails. */
inline void expectMatchesGolden (const juce::String& product, const juce::String& name,
                                 const RecordedRender& render, double tolerance = 1.0e-5)
{
    const auto values = fingerprintOf (render);
    const auto file = goldenFile (product, name);

    // A render that is silent or broken must not become the reference.
    double loudest = 0.0;
    for (const double v : values)
    {
        ASSERT_TRUE (std::isfinite (v)) << name;
        loudest = std::max (loudest, std::abs (v));
    }
    ASSERT_GT (loudest, 1.0e-3) << name << " renders silence";

    if (regeneratingGoldens())
    {
        juce::String text;
        for (const double v : values)
            text << juce::String::formatted ("%.9g", v) << "\n";
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
        return;
    }

    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName() << " is missing";
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ ((size_t) lines.size(), values.size()) << name << ": the render changed length";

    // ZR5_GOLDEN_EXACT=1 asks for the very values stored, as a check that a change kept the
    // arithmetic.
    const char* exactFlag = std::getenv ("ZR5_GOLDEN_EXACT");
    const bool exact = exactFlag != nullptr && std::string (exactFlag) == "1";

    int mismatches = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double expected = lines[(int) i].getDoubleValue();
        const bool differs = exact ? juce::String::formatted ("%.9g", values[i]) != lines[(int) i]
                                   : std::abs (values[i] - expected) > tolerance;
        if (differs && ++mismatches <= 5)
            ADD_FAILURE() << name << ": value " << i << " is " << values[i] << ", stored "
                          << expected;
    }
    EXPECT_EQ (mismatches, 0) << name << " differs from its golden render";
}

} // namespace zr5::test
