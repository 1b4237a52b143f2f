#pragma once

// What a listener hears of a render, measured so that two renders can be compared by ear's
// measure rather than sample by sample. Per channel:
//   - the RMS envelope, in dB, over consecutive 50 ms windows;
//   - the level of each third-octave band (20 Hz to 20 kHz), in dB, over each quarter of the
//     render;
//   - the frequency of the strongest component in each quarter;
//   - the peak, in dB.
// Two renders sound the same when every band and every envelope window lies within 0.5 dB of the
// stored one, every strongest component within 0.1 cent, and the peak is no more than 0.5 dB
// higher. A band more than 60 dB below the loudest band of its quarter is masked by it: such a
// band is compared within 3 dB. Levels below the floor (-100 dBFS) count as the floor: a tail that
// has died away compares equal whether it is exactly zero or a few bits of noise. A stage driven
// by random numbers is held by the same statistics, not by its samples.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace zr5::test
{

struct SoundTolerance
{
    double bandDb = 0.5, envelopeDb = 0.5, pitchCents = 0.1, peakRiseDb = 0.5;
    /** A band this far below the loudest band of its quarter (in the stored render) is masked by
        it, and compared within maskedBandDb instead of bandDb. */
    double maskingDepthDb = 60.0, maskedBandDb = 3.0;
};

/** The measures of one channel. */
struct ChannelMeasures
{
    std::vector<double> envelopeDb;
    /** [quarter][band] */
    std::vector<std::vector<double>> bandsDb;
    /** The strongest component of each quarter, in Hz; 0 where the quarter is below the floor. */
    std::vector<double> pitchHz;
    double peakDb = 0.0;
};

struct SoundMeasures
{
    double sampleRate = 0.0;
    size_t length = 0;
    std::vector<ChannelMeasures> channels;
};

/** The largest differences found between two renders' measures, in the units of the tolerance. */
struct SoundDifference
{
    /** bandDb over the bands that sound; maskedBandDb over those masked by a louder one. */
    double bandDb = 0.0, maskedBandDb = 0.0, envelopeDb = 0.0, pitchCents = 0.0, peakRiseDb = 0.0;
    bool sameShape = true;

    bool within (const SoundTolerance& t) const
    {
        return sameShape && bandDb <= t.bandDb && maskedBandDb <= t.maskedBandDb
            && envelopeDb <= t.envelopeDb && pitchCents <= t.pitchCents
            && peakRiseDb <= t.peakRiseDb;
    }

    std::string describe() const
    {
        char text[240];
        std::snprintf (text, sizeof (text),
                       "bands within %.3f dB (masked bands within %.3f dB), envelope within "
                       "%.3f dB, pitch within %.4f cent, peak %+.3f dB",
                       bandDb, maskedBandDb, envelopeDb, pitchCents, peakRiseDb);
        return sameShape ? std::string (text) : std::string ("a different length or layout");
    }
};

namespace sound
{
constexpr double floorDb = -100.0;
constexpr double envelopeSeconds = 0.05;
constexpr int stretches = 4;
/** The spectrum of a stretch is zero-padded to this many times its length, so that the strongest
    component's frequency is found to a small fraction of a bin. */
constexpr size_t padding = 4;

inline double decibels (double meanSquare)
{
    return std::max (floorDb, 10.0 * std::log10 (std::max (meanSquare, 1.0e-30)));
}

/** Third-octave bands: centres 1000 Hz x 2^(k/3) for k = -17 (20 Hz) to 13 (20 kHz), those whose
    upper edge lies below the Nyquist frequency. */
inline std::vector<std::pair<double, double>> thirdOctaveBands (double sampleRate)
{
    std::vector<std::pair<double, double>> bands;
    for (int k = -17; k <= 13; ++k)
    {
        const double centre = 1000.0 * std::pow (2.0, k / 3.0);
        const double low = centre * std::pow (2.0, -1.0 / 6.0),
                     high = centre * std::pow (2.0, 1.0 / 6.0);
        if (high < sampleRate / 2.0)
            bands.emplace_back (low, high);
    }
    return bands;
}

/** An in-place radix-2 FFT; the size is a power of two. */
inline void fft (std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }

    const double pi = 3.14159265358979323846;
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<double> step (std::cos (-2.0 * pi / (double) length),
                                         std::sin (-2.0 * pi / (double) length));
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto even = a[start + k], x = a[start + k + length / 2];
                // Written out: std::complex's product checks for infinities at every call.
                const std::complex<double> odd (x.real() * w.real() - x.imag() * w.imag(),
                                                x.real() * w.imag() + x.imag() * w.real());
                a[start + k] = even + odd;
                a[start + k + length / 2] = even - odd;
                // Recomputed now and then, so that rounding does not build up over long passes.
                w = (k % 64 == 63)
                    ? std::polar (1.0, -2.0 * pi * (double) (k + 1) / (double) length)
                    : std::complex<double> (w.real() * step.real() - w.imag() * step.imag(),
                                            w.real() * step.imag() + w.imag() * step.real());
            }
        }
    }
}

/** The power spectrum of a Hann-windowed stretch, scaled so that summing its bins over a band
    gives the band's mean square; and the bin width in Hz. */
struct Spectrum
{
    std::vector<double> power;
    double binHz = 0.0;

    double frequencyOf (double bin) const { return bin * binHz; }

    /** The strongest bin within [from, to), refined by a parabola through the log powers of it
        and its neighbours. */
    double peakBin (size_t from, size_t to) const
    {
        from = std::max<size_t> (from, 1);
        to = std::min (to, power.size() - 1);
        if (from >= to)
            return 0.0;
        size_t best = from;
        for (size_t k = from; k < to; ++k)
            if (power[k] > power[best])
                best = k;
        const double a = std::log (power[best - 1] + 1.0e-300),
                     b = std::log (power[best] + 1.0e-300),
                     c = std::log (power[best + 1] + 1.0e-300);
        const double curvature = a - 2.0 * b + c;
        return (double) best + (curvature < 0.0 ? 0.5 * (a - c) / curvature : 0.0);
    }
};

inline Spectrum spectrumOf (const float* x, size_t length, double sampleRate)
{
    size_t size = 1;
    while (size < length * padding)
        size <<= 1;

    std::vector<std::complex<double>> a (size);
    const double pi = 3.14159265358979323846;
    double windowPower = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * ((double) i + 0.5) / (double) length);
        a[i] = (double) x[i] * w;
        windowPower += w * w;
    }
    fft (a);

    Spectrum s;
    s.binHz = sampleRate / (double) size;
    s.power.resize (size / 2);
    for (size_t k = 0; k < size / 2; ++k)
        s.power[k] = 2.0 * std::norm (a[k]) / ((double) size * windowPower);
    return s;
}

inline size_t binAt (const Spectrum& s, double hz)
{
    return (size_t) std::ceil (hz / s.binHz);
}

inline double bandLevelDb (const Spectrum& s, double low, double high)
{
    double sum = 0.0;
    for (size_t k = binAt (s, low); k < std::min (binAt (s, high), s.power.size()); ++k)
        sum += s.power[k];
    return decibels (sum);
}

inline std::pair<size_t, size_t> stretch (size_t length, int index)
{
    return { length * (size_t) index / stretches, length * (size_t) (index + 1) / stretches };
}
} // namespace sound

inline SoundMeasures measureSound (const std::vector<std::vector<float>>& channels,
                                   double sampleRate)
{
    SoundMeasures m;
    m.sampleRate = sampleRate;
    m.length = channels.empty() ? 0 : channels[0].size();
    const auto bands = sound::thirdOctaveBands (sampleRate);
    const auto window = (size_t) std::lround (sound::envelopeSeconds * sampleRate);

    for (const auto& x : channels)
    {
        ChannelMeasures c;
        double peak = 0.0;
        for (size_t start = 0; start < x.size(); start += window)
        {
            const size_t end = std::min (x.size(), start + window);
            double sum = 0.0;
            for (size_t i = start; i < end; ++i)
            {
                sum += (double) x[i] * (double) x[i];
                peak = std::max (peak, std::abs ((double) x[i]));
            }
            c.envelopeDb.push_back (sound::decibels (sum / (double) (end - start)));
        }
        c.peakDb = sound::decibels (peak * peak);

        for (int q = 0; q < sound::stretches; ++q)
        {
            const auto [from, to] = sound::stretch (x.size(), q);
            const auto spectrum = sound::spectrumOf (x.data() + from, to - from, sampleRate);
            std::vector<double> levels;
            double loudest = sound::floorDb;
            for (const auto& [low, high] : bands)
            {
                levels.push_back (sound::bandLevelDb (spectrum, low, high));
                loudest = std::max (loudest, levels.back());
            }
            c.bandsDb.push_back (levels);
            c.pitchHz.push_back (loudest > sound::floorDb ? spectrum.frequencyOf (spectrum.peakBin (
                                     sound::binAt (spectrum, 20.0), spectrum.power.size()))
                                                          : 0.0);
        }
        m.channels.push_back (c);
    }
    return m;
}

/** Compares a render with the measures of a stored one. The strongest component of each stored
    quarter is looked for in the new render near the stored frequency (within half a bin of the
    unpadded spectrum), so that two partials of nearly equal strength cannot swap places. */
inline SoundDifference compareSound (const std::vector<std::vector<float>>& channels,
                                     double sampleRate, const SoundMeasures& stored,
                                     const SoundTolerance& tolerance = {})
{
    SoundDifference d;
    const auto now = measureSound (channels, sampleRate);
    if (now.length != stored.length || now.channels.size() != stored.channels.size())
    {
        d.sameShape = false;
        return d;
    }

    for (size_t ch = 0; ch < now.channels.size(); ++ch)
    {
        const auto& a = now.channels[ch];
        const auto& b = stored.channels[ch];
        if (a.envelopeDb.size() != b.envelopeDb.size() || a.bandsDb.size() != b.bandsDb.size()
            || a.pitchHz.size() != b.pitchHz.size())
        {
            d.sameShape = false;
            return d;
        }

        for (size_t i = 0; i < a.envelopeDb.size(); ++i)
            d.envelopeDb = std::max (d.envelopeDb, std::abs (a.envelopeDb[i] - b.envelopeDb[i]));

        for (size_t q = 0; q < a.bandsDb.size(); ++q)
        {
            if (a.bandsDb[q].size() != b.bandsDb[q].size())
            {
                d.sameShape = false;
                return d;
            }
            double loudest = sound::floorDb;
            for (const double level : b.bandsDb[q])
                loudest = std::max (loudest, level);
            for (size_t k = 0; k < a.bandsDb[q].size(); ++k)
            {
                const double difference = std::abs (a.bandsDb[q][k] - b.bandsDb[q][k]);
                auto& largest = b.bandsDb[q][k] < loudest - tolerance.maskingDepthDb
                    ? d.maskedBandDb
                    : d.bandDb;
                largest = std::max (largest, difference);
            }

            if (b.pitchHz[q] <= 0.0)
                continue;
            const auto [from, to] = sound::stretch (stored.length, (int) q);
            const auto spectrum =
                sound::spectrumOf (channels[ch].data() + from, to - from, sampleRate);
            const double storedBin = b.pitchHz[q] / spectrum.binHz;
            const auto reach = (double) sound::padding / 2.0;
            const double bin = spectrum.peakBin ((size_t) std::max (1.0, storedBin - reach),
                                                 (size_t) (storedBin + reach) + 1);
            const double cents = bin > 0.0
                ? 1200.0 * std::abs (std::log2 (spectrum.frequencyOf (bin) / b.pitchHz[q]))
                : 1200.0;
            d.pitchCents = std::max (d.pitchCents, cents);
        }

        d.peakRiseDb = std::max (d.peakRiseDb, a.peakDb - b.peakDb);
    }
    return d;
}

/** The measures as text, one value a line ("envelope <channel> <window> <dB>" and so on), and
    back. */
inline std::string soundMeasuresText (const SoundMeasures& m)
{
    std::string text;
    char line[120];
    const auto add = [&] (const char* kind, size_t ch, size_t a, size_t b, double v)
    {
        std::snprintf (line, sizeof (line), "%s %zu %zu %zu %.9g\n", kind, ch, a, b, v);
        text += line;
    };
    std::snprintf (line, sizeof (line), "length %zu %.9g\n", m.length, m.sampleRate);
    text += line;
    for (size_t ch = 0; ch < m.channels.size(); ++ch)
    {
        const auto& c = m.channels[ch];
        add ("peak", ch, 0, 0, c.peakDb);
        for (size_t i = 0; i < c.envelopeDb.size(); ++i)
            add ("envelope", ch, i, 0, c.envelopeDb[i]);
        for (size_t q = 0; q < c.bandsDb.size(); ++q)
        {
            add ("pitch", ch, q, 0, c.pitchHz[q]);
            for (size_t k = 0; k < c.bandsDb[q].size(); ++k)
                add ("band", ch, q, k, c.bandsDb[q][k]);
        }
    }
    return text;
}

/** Reads measures written by soundMeasuresText(); false for text that is not such measures. */
inline bool soundMeasuresFromText (const std::string& text, SoundMeasures& m)
{
    m = {};
    size_t at = 0;
    bool sawLength = false;
    while (at < text.size())
    {
        const size_t end = std::min (text.find ('\n', at), text.size());
        const std::string line = text.substr (at, end - at);
        at = end + 1;
        if (line.empty())
            continue;

        char kind[16] {};
        size_t ch = 0, a = 0, b = 0;
        double v = 0.0;
        if (std::sscanf (line.c_str(), "length %zu %lf", &m.length, &m.sampleRate) == 2)
        {
            sawLength = true;
            continue;
        }
        if (std::sscanf (line.c_str(), "%15s %zu %zu %zu %lf", kind, &ch, &a, &b, &v) != 5
            || ch > 16 || a > 100000 || b > 1000)
            return false;
        if (m.channels.size() <= ch)
            m.channels.resize (ch + 1);
        auto& c = m.channels[ch];
        const std::string k (kind);
        if (k == "peak")
            c.peakDb = v;
        else if (k == "envelope")
        {
            c.envelopeDb.resize (std::max (c.envelopeDb.size(), a + 1));
            c.envelopeDb[a] = v;
        }
        else if (k == "pitch")
        {
            c.pitchHz.resize (std::max (c.pitchHz.size(), a + 1));
            c.pitchHz[a] = v;
            c.bandsDb.resize (std::max (c.bandsDb.size(), a + 1));
        }
        else if (k == "band")
        {
            c.bandsDb.resize (std::max (c.bandsDb.size(), a + 1));
            c.bandsDb[a].resize (std::max (c.bandsDb[a].size(), b + 1));
            c.bandsDb[a][b] = v;
        }
        else
            return false;
    }
    return sawLength;
}

} // namespace zr5::test
