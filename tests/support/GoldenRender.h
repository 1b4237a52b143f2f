#pragma once

// Golden renders: a render is kept as what a listener hears of it (its RMS envelope, third-octave
// band levels, strongest components and peak; see tests/golden/SoundComparison.h), stored as text
// under tests/golden. Tests compare a new render with its file by those measures: a change may
// alter the arithmetic as long as the render sounds the same by them. Each test prints the
// figures of its comparison.
//
// To write the files anew after a deliberate change of the sound, run the tests
// through CTest with ZR5_GOLDEN_REGENERATE=1 (each case runs in a process of its own and writes
// its own file), and give the comparison's figures from before the regeneration in the commit:
//     ZR5_GOLDEN_REGENERATE=1 ctest --test-dir build -R GoldenRender
// With ZR5_GOLDEN_EXACT=1 instead, every measure must be the stored one to the last digit: a check
// that a change kept the arithmetic.
//
// A scene is rendered with its own seeds, then once more with its noise stages seeded anew. Where
// the two differ, the noise reaches the output, and the scene is kept as an ensemble of
// noiseRealisations renders (see tests/golden/SoundComparison.h): a change that draws the noise
// otherwise, with the same statistics, then sounds the same by the measures.

#include <juce_audio_basics/juce_audio_basics.h>

#include "tests/golden/SoundComparison.h"

#include <gtest/gtest.h>

#include <iostream>

#include <cmath>
#include <cstdlib>
#include <functional>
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

/** Renders of a scene: realisation 0 with the scene's own seeds, each further one with its noise
    stages seeded anew and every other random source as in realisation 0. */
using RealisationRender = std::function<RecordedRender (int realisation)>;

/** The renders of an ensemble of a scene that holds noise. */
constexpr int noiseRealisations = 16;

/** Realisation 0 alone where the noise does not reach the output (realisation 1 is the same
    render), else noiseRealisations of them. */
inline std::vector<Render> renderRealisations (const RealisationRender& render)
{
    std::vector<Render> renders { render (0).channels };
    auto other = render (1).channels;
    if (other == renders[0])
        return renders;
    renders.push_back (std::move (other));
    for (int realisation = 2; realisation < noiseRealisations; ++realisation)
        renders.push_back (render (realisation).channels);
    return renders;
}

/** Compares the renders of a scene at a sample rate with its stored measures, or stores them when
    regenerating. A render of a different length fails. */
inline void expectMatchesGolden (const juce::String& product, const juce::String& name,
                                 const RealisationRender& render, double sampleRate,
                                 const SoundTolerance& tolerance = {})
{
    const auto file = goldenFile (product, name);
    const auto renders = renderRealisations (render);

    // A render that is silent or broken must not become the reference.
    for (const auto& one : renders)
    {
        double loudest = 0.0;
        for (const auto& channel : one)
            for (const float x : channel)
            {
                ASSERT_TRUE (std::isfinite (x)) << name;
                loudest = std::max (loudest, (double) std::abs (x));
            }
        ASSERT_GT (loudest, 1.0e-3) << name << " renders silence";
    }

    const auto measures = measureRealisations (renders, sampleRate);
    const auto text = soundMeasuresText (measures);

    if (regeneratingGoldens())
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
        return;
    }

    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName() << " is missing";
    const auto storedText = file.loadFileAsString().toStdString();

    const char* exactFlag = std::getenv ("ZR5_GOLDEN_EXACT");
    if (exactFlag != nullptr && std::string (exactFlag) == "1")
    {
        juce::StringArray now, was;
        now.addLines (text);
        was.addLines (storedText);
        int mismatches = now.size() == was.size() ? 0 : 1;
        for (int i = 0; i < std::min (now.size(), was.size()); ++i)
            if (now[i] != was[i] && ++mismatches <= 5)
                ADD_FAILURE() << name << ": \"" << now[i] << "\", stored \"" << was[i] << "\"";
        EXPECT_EQ (mismatches, 0) << name << " differs from its golden render";
        return;
    }

    SoundMeasures stored;
    ASSERT_TRUE (soundMeasuresFromText (storedText, stored)) << file.getFullPathName();
    const auto difference = compareRealisations (renders, sampleRate, stored, tolerance);
    std::cout << "sound comparison " << name << ": " << difference.describe() << std::endl;
    EXPECT_TRUE (difference.within (tolerance))
        << name << " sounds different from its golden render: " << difference.describe();
}

} // namespace zr5::test
