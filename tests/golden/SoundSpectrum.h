#pragma once

// The spectral helpers of the sound comparison (tests/golden/SoundComparison.h): levels in dB
// with a floor, third-octave bands, a radix-2 FFT and the Hann-windowed power spectrum of a
// stretch of a render.

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace zr5::test
{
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

} // namespace zr5::test
