// The comparison that keeps the golden renders: what it lets through and what it catches.

#include "tests/golden/SoundComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace zr5::test
{
namespace
{
constexpr double rate = 44100.0;
constexpr double pi = 3.14159265358979323846;

struct Voice
{
    double hz, gain;
};

/** One second of a small chord of decaying harmonic tones with a little seeded noise (uniform,
    of the size given), then a quarter second of silence; the second channel an octave up. */
std::vector<std::vector<float>> testRender (double tuning = 1.0,
                                            const std::vector<Voice>& extra = {},
                                            unsigned noiseSeed = 5, double noiseSize = 0.01)
{
    std::vector<Voice> voices { { 220.0, 0.3 }, { 277.18, 0.2 }, { 329.63, 0.15 } };
    voices.insert (voices.end(), extra.begin(), extra.end());
    const auto length = (size_t) (1.25 * rate), sounding = (size_t) rate;
    std::vector<std::vector<float>> channels (2, std::vector<float> (length, 0.0f));
    std::mt19937 noise (noiseSeed);
    std::uniform_real_distribution<double> hiss (-noiseSize, noiseSize);

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < sounding; ++i)
        {
            const double t = (double) i / rate;
            const double envelope =
                std::min (1.0, t / 0.01) * std::exp (-2.0 * t) * std::min (1.0, (1.0 - t) / 0.05);
            double x = hiss (noise);
            for (const auto& v : voices)
                for (int h = 1; h <= 4; ++h)
                    x += v.gain / h
                        * std::sin (2.0 * pi * v.hz * tuning * (double) (h * (ch + 1)) * t);
            channels[ch][i] = (float) (envelope * x);
        }
    return channels;
}

/** Scales seconds [from, to) of every channel, or the whole of them. */
void scale (std::vector<std::vector<float>>& channels, double db, double from = 0.0,
            double to = 10.0)
{
    const auto g = (float) std::pow (10.0, db / 20.0);
    for (auto& x : channels)
        for (size_t i = 0; i < x.size(); ++i)
            if (const double t = (double) i / rate; t >= from && t < to)
                x[i] *= g;
}

struct Case
{
    const char* what;
    std::function<std::vector<std::vector<float>>()> render;
    bool passes;
};

const Case cases[] {
    { "the same render", [] { return testRender(); }, true },
    { "rounding of the last bits",
      []
      {
          auto r = testRender();
          std::mt19937 g (9);
          for (auto& x : r)
              for (auto& v : x)
                  v += (float) (1.0e-7 * ((double) g() / g.max() - 0.5));
          return r;
      },
      true },
    { "0.3 dB quieter",
      []
      {
          auto r = testRender();
          scale (r, -0.3);
          return r;
      },
      true },
    { "0.7 dB louder",
      []
      {
          auto r = testRender();
          scale (r, 0.7);
          return r;
      },
      false },
    { "0.7 dB quieter",
      []
      {
          auto r = testRender();
          scale (r, -0.7);
          return r;
      },
      false },
    { "one 50 ms window 1 dB louder",
      []
      {
          auto r = testRender();
          scale (r, 1.0, 0.6, 0.65);
          return r;
      },
      false },
    { "a quiet tone added in one band",
      [] {
          return testRender (1.0, { { 4000.0, 0.003 } });
      },
      false },
    { "tuned 0.05 cent up", [] { return testRender (std::pow (2.0, 0.05 / 1200.0)); }, true },
    { "tuned 0.3 cent up", [] { return testRender (std::pow (2.0, 0.3 / 1200.0)); }, false },
    { "one sample 1 dB above the peak",
      []
      {
          auto r = testRender();
          float peak = 0.0f;
          for (const float v : r[0])
              peak = std::max (peak, std::abs (v));
          r[0][(size_t) (1.1 * rate)] = peak * (float) std::pow (10.0, 1.0 / 20.0);
          return r;
      },
      false },
    { "a tail at -130 dBFS instead of silence",
      []
      {
          auto r = testRender();
          for (auto& x : r)
              for (size_t i = (size_t) rate; i < x.size(); ++i)
                  x[i] = (i % 2 == 0 ? 3.0e-7f : -3.0e-7f);
          return r;
      },
      true },
    { "a tail at -60 dBFS instead of silence",
      []
      {
          auto r = testRender();
          for (auto& x : r)
              for (size_t i = (size_t) rate; i < x.size(); ++i)
                  x[i] = 0.001f * (float) std::sin (2.0 * pi * 1000.0 * (double) i / rate);
          return r;
      },
      false },
    { "a sample shorter",
      []
      {
          auto r = testRender();
          for (auto& x : r)
              x.pop_back();
          return r;
      },
      false },
};
} // namespace

TEST (SoundComparison, CatchesWhatAListenerHearsAndNothingElse)
{
    const auto stored = measureSound (testRender(), rate);
    for (const auto& c : cases)
    {
        const auto difference = compareSound (c.render(), rate, stored);
        EXPECT_EQ (difference.within ({}), c.passes) << c.what << ": " << difference.describe();
    }
}

TEST (SoundComparison, MeasuresThePitchOfTheStrongestComponent)
{
    const auto m = measureSound (testRender(), rate);
    // The first channel's strongest component is the 220 Hz fundamental, the second's its
    // octave, in each quarter that sounds throughout.
    for (size_t q = 0; q < 3; ++q)
    {
        EXPECT_NEAR (m.channels[0].pitchHz[q], 220.0, 0.05) << q;
        EXPECT_NEAR (m.channels[1].pitchHz[q], 440.0, 0.1) << q;
    }
}

// A band more than 60 dB below the loudest band of its quarter is masked by it and compared
// within 3 dB; a band nearer the loudest keeps the 0.5 dB of every band.
TEST (SoundComparison, ABandMaskedByTheLoudestIsComparedWithinThreeDecibels)
{
    // A steady 1 kHz tone (its band at -13.5 dBFS) and a 50 Hz tone whose band lies at the level
    // given.
    const auto render = [] (double lowDb)
    {
        std::vector<std::vector<float>> channels (1, std::vector<float> ((size_t) rate));
        const double low = std::sqrt (2.0) * std::pow (10.0, lowDb / 20.0);
        for (size_t i = 0; i < channels[0].size(); ++i)
        {
            const double t = (double) i / rate;
            channels[0][i] = (float) (0.3 * std::sin (2.0 * pi * 1000.0 * t)
                                      + low * std::sin (2.0 * pi * 50.0 * t));
        }
        return channels;
    };

    // 71.5 dB under the loudest band, the 50 Hz band is masked: within 3 dB either way, not
    // 3.1 dB. 60.5 dB under, it is still masked; 59.5 dB and 56.5 dB under, it is heard and
    // keeps 0.5 dB.
    const struct
    {
        double storedDb, nowDb;
        bool passes;
    } cases[] {
        { -85.0, -82.1, true },  { -85.0, -87.9, true },  { -85.0, -81.9, false },
        { -85.0, -88.1, false }, { -74.0, -73.0, true },  { -73.0, -72.0, false },
        { -70.0, -69.7, true },  { -70.0, -69.0, false },
    };
    for (const auto& c : cases)
    {
        const auto difference =
            compareSound (render (c.nowDb), rate, measureSound (render (c.storedDb), rate));
        EXPECT_EQ (difference.within ({}), c.passes)
            << c.storedDb << " dB against " << c.nowDb << " dB: " << difference.describe();
    }
}

// The noise of the test render fills its low bands, which hold a few degrees of freedom in a
// quarter: one realisation of it differs from another by more than a band's 0.5 dB. An ensemble
// of realisations is held by the noise's statistics: another ensemble of the same noise passes,
// a noise 1 dB louder or a change of the tones fails.
TEST (SoundComparison, ARenderWithNoiseIsHeldByTheStatisticsOfItsNoise)
{
    const auto ensemble =
        [] (unsigned firstSeed, double tuning = 1.0, double noiseSize = 0.01, double db = 0.0)
    {
        std::vector<Render> renders;
        for (unsigned seed = firstSeed; seed < firstSeed + 16; ++seed)
        {
            renders.push_back (testRender (tuning, {}, seed, noiseSize));
            scale (renders.back(), db);
        }
        return renders;
    };
    const auto stored = measureRealisations (ensemble (100), rate);

    const auto single = compareSound (testRender (1.0, {}, 200), rate,
                                      measureSound (testRender (1.0, {}, 100), rate));
    EXPECT_FALSE (single.within ({})) << "one realisation against another: " << single.describe();

    const struct
    {
        const char* what;
        std::vector<Render> renders;
        bool passes;
    } cases[] {
        { "other realisations of the same noise", ensemble (200), true },
        { "the noise 1 dB louder", ensemble (200, 1.0, 0.01 * std::pow (10.0, 1.0 / 20.0)), false },
        { "0.7 dB quieter", ensemble (200, 1.0, 0.01, -0.7), false },
        { "tuned 0.3 cent up", ensemble (200, std::pow (2.0, 0.3 / 1200.0)), false },
    };
    for (const auto& c : cases)
    {
        const auto difference = compareRealisations (c.renders, rate, stored);
        EXPECT_EQ (difference.within ({}), c.passes) << c.what << ": " << difference.describe();
    }
}

TEST (SoundComparison, MeasuresSurviveTheirText)
{
    const auto m = measureSound (testRender(), rate);
    SoundMeasures back;
    ASSERT_TRUE (soundMeasuresFromText (soundMeasuresText (m), back));
    EXPECT_EQ (soundMeasuresText (back), soundMeasuresText (m));
    EXPECT_TRUE (compareSound (testRender(), rate, back).within ({}));

    for (const char* broken :
         { "", "length 10\n", "peak x 0 0 1\n", "length 10 44100\nwhat 0 0 0 1\n" })
        EXPECT_FALSE (soundMeasuresFromText (broken, back)) << broken;
}

} // namespace zr5::test
