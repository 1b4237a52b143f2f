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
// has died away compares equal whether it is exactly zero or a few bits of noise.
//
// Where a render holds noise, one realisation of it says little of the sound: a near-empty low
// band of a quarter that noise fills has a few degrees of freedom and moves by several dB from one
// realisation to the next. Such a render is measured as an ensemble, renders that differ only in
// the realisation of their noise: each measure is the mean over the ensemble (the strongest
// component that of the ensemble's mean spectrum), and a measure may differ from the stored one
// by its tolerance plus spreadFactor standard errors of the difference of two ensembles' means,
// the standard deviation over the ensemble times sqrt (2 / renders). A measure the noise leaves
// alone keeps its tolerance; one it drives keeps what its statistics pin.

#include "tests/golden/SoundSpectrum.h"

#include <algorithm>
#include <cmath>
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
    /** For an ensemble of renders: the standard errors of the difference of two ensembles' means
        that a measure may move by beyond its tolerance. */
    double spreadFactor = 4.0;
};

/** One render: its channels, of equal length. */
using Render = std::vector<std::vector<float>>;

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

/** The largest differences found between two renders' measures, in the units of the tolerance;
    for an ensemble, what lies beyond the spread its noise allows. */
struct SoundDifference
{
    /** bandDb over the bands that sound; maskedBandDb over those masked by a louder one. */
    double bandDb = 0.0, maskedBandDb = 0.0, envelopeDb = 0.0, pitchCents = 0.0, peakRiseDb = 0.0;
    bool sameShape = true;
    /** The renders compared, and the largest spread allowed a band and a pitch. */
    size_t renders = 1;
    double bandSpreadDb = 0.0, pitchSpreadCents = 0.0;

    bool within (const SoundTolerance& t) const
    {
        return sameShape && bandDb <= t.bandDb && maskedBandDb <= t.maskedBandDb
            && envelopeDb <= t.envelopeDb && pitchCents <= t.pitchCents
            && peakRiseDb <= t.peakRiseDb;
    }

    std::string describe() const
    {
        if (! sameShape)
            return "a different length or layout";
        char text[240];
        std::snprintf (text, sizeof (text),
                       "bands within %.3f dB (masked bands within %.3f dB), envelope within "
                       "%.3f dB, pitch within %.4f cent, peak %+.3f dB",
                       bandDb, maskedBandDb, envelopeDb, pitchCents, peakRiseDb);
        std::string description (text);
        if (renders > 1)
        {
            std::snprintf (text, sizeof (text),
                           "; %zu realisations of the noise, beyond its spread of up to %.3f dB "
                           "in a band and %.4f cent",
                           renders, bandSpreadDb, pitchSpreadCents);
            description += text;
        }
        return description;
    }
};

namespace sound
{
/** The measures of one render. Each quarter's power spectrum is added into spectra[channel *
    stretches + quarter] when spectra is not null; the pitches are then left for the caller. */
inline SoundMeasures measureOne (const Render& channels, double sampleRate,
                                 std::vector<std::vector<double>>* spectra = nullptr)
{
    SoundMeasures m;
    m.sampleRate = sampleRate;
    m.length = channels.empty() ? 0 : channels[0].size();
    const auto bands = thirdOctaveBands (sampleRate);
    const auto window = (size_t) std::lround (envelopeSeconds * sampleRate);

    for (size_t ch = 0; ch < channels.size(); ++ch)
    {
        const auto& x = channels[ch];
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
            c.envelopeDb.push_back (decibels (sum / (double) (end - start)));
        }
        c.peakDb = decibels (peak * peak);

        for (int q = 0; q < stretches; ++q)
        {
            const auto [from, to] = stretch (x.size(), q);
            const auto spectrum = spectrumOf (x.data() + from, to - from, sampleRate);
            std::vector<double> levels;
            double loudest = floorDb;
            for (const auto& [low, high] : bands)
            {
                levels.push_back (bandLevelDb (spectrum, low, high));
                loudest = std::max (loudest, levels.back());
            }
            c.bandsDb.push_back (levels);
            if (spectra != nullptr)
            {
                auto& sum = (*spectra)[ch * (size_t) stretches + (size_t) q];
                sum.resize (spectrum.power.size());
                for (size_t k = 0; k < sum.size(); ++k)
                    sum[k] += spectrum.power[k];
                c.pitchHz.push_back (0.0);
            }
            else
            {
                c.pitchHz.push_back (loudest > floorDb ? spectrum.frequencyOf (spectrum.peakBin (
                                         binAt (spectrum, 20.0), spectrum.power.size()))
                                                       : 0.0);
            }
        }
        m.channels.push_back (c);
    }
    return m;
}

/** Each measure of a set of renders' measures, in the order soundMeasuresText() writes them. */
template <typename Measures, typename Visit>
void forEachMeasure (Measures& m, Visit&& visit)
{
    for (auto& c : m.channels)
    {
        visit (c.peakDb);
        for (auto& v : c.envelopeDb)
            visit (v);
        for (auto& quarter : c.bandsDb)
            for (auto& v : quarter)
                visit (v);
    }
}

/** The mean and the standard deviation of a set of values. */
struct Spread
{
    double mean = 0.0, deviation = 0.0;
};

inline Spread spreadOf (const std::vector<double>& values)
{
    Spread s;
    for (const double v : values)
        s.mean += v / (double) values.size();
    if (values.size() > 1)
    {
        double sum = 0.0;
        for (const double v : values)
            sum += (v - s.mean) * (v - s.mean);
        s.deviation = std::sqrt (sum / (double) (values.size() - 1));
    }
    return s;
}
} // namespace sound

/** The measures of an ensemble of renders that differ only in the realisation of their noise
    (one render: its own measures): each measure's mean over the renders, and the strongest
    component of each quarter's mean spectrum. */
inline SoundMeasures measureRealisations (const std::vector<Render>& renders, double sampleRate)
{
    if (renders.size() == 1)
        return sound::measureOne (renders[0], sampleRate);

    const size_t numChannels = renders.empty() ? 0 : renders[0].size();
    std::vector<std::vector<double>> spectra (numChannels * (size_t) sound::stretches);
    std::vector<SoundMeasures> each;
    for (const auto& render : renders)
        each.push_back (sound::measureOne (render, sampleRate, &spectra));

    SoundMeasures m = each[0];
    std::vector<double*> means;
    sound::forEachMeasure (m, [&] (double& v) { means.push_back (&v); });
    for (auto* v : means)
        *v = 0.0;
    for (auto& one : each)
    {
        size_t i = 0;
        sound::forEachMeasure (one, [&] (double& v) { *means[i++] += v / (double) each.size(); });
    }

    for (size_t ch = 0; ch < m.channels.size(); ++ch)
        for (int q = 0; q < sound::stretches; ++q)
        {
            auto& c = m.channels[ch];
            double loudest = sound::floorDb;
            for (const double level : c.bandsDb[(size_t) q])
                loudest = std::max (loudest, level);
            sound::Spectrum mean;
            mean.power = std::move (spectra[ch * (size_t) sound::stretches + (size_t) q]);
            const auto [from, to] = sound::stretch (m.length, q);
            size_t size = 1;
            while (size < (to - from) * sound::padding)
                size <<= 1;
            mean.binHz = sampleRate / (double) size;
            c.pitchHz[(size_t) q] = loudest > sound::floorDb
                ? mean.frequencyOf (mean.peakBin (sound::binAt (mean, 20.0), mean.power.size()))
                : 0.0;
        }
    return m;
}

inline SoundMeasures measureSound (const Render& channels, double sampleRate)
{
    return sound::measureOne (channels, sampleRate);
}

/** Compares an ensemble of renders (see measureRealisations(); one render compares alone) with
    the measures of a stored one. The strongest component of each stored quarter is looked for in
    each new render near the stored frequency (within half a bin of the unpadded spectrum), so
    that two partials of nearly equal strength cannot swap places. */
inline SoundDifference compareRealisations (const std::vector<Render>& renders, double sampleRate,
                                            const SoundMeasures& stored,
                                            const SoundTolerance& tolerance = {})
{
    SoundDifference d;
    d.renders = renders.size();
    std::vector<SoundMeasures> each;
    for (const auto& render : renders)
    {
        each.push_back (sound::measureOne (render, sampleRate));
        if (each.back().length != stored.length
            || each.back().channels.size() != stored.channels.size())
        {
            d.sameShape = false;
            return d;
        }
    }
    for (size_t ch = 0; ch < stored.channels.size(); ++ch)
    {
        const auto& a = each[0].channels[ch];
        const auto& b = stored.channels[ch];
        bool same = a.envelopeDb.size() == b.envelopeDb.size()
            && a.bandsDb.size() == b.bandsDb.size() && a.pitchHz.size() == b.pitchHz.size();
        for (size_t q = 0; same && q < a.bandsDb.size(); ++q)
            same = a.bandsDb[q].size() == b.bandsDb[q].size();
        if (! same)
        {
            d.sameShape = false;
            return d;
        }
    }

    // How far the ensemble's mean of a measure may lie from the stored one beyond its tolerance.
    const auto allowance = [&] (const sound::Spread& s)
    { return tolerance.spreadFactor * s.deviation * std::sqrt (2.0 / (double) renders.size()); };
    // Each measure over the renders, in the order forEachMeasure() visits them.
    std::vector<std::vector<double>> values;
    for (auto& one : each)
    {
        size_t i = 0;
        sound::forEachMeasure (one,
                               [&] (double& v)
                               {
                                   if (values.size() <= i)
                                       values.emplace_back();
                                   values[i++].push_back (v);
                               });
    }
    size_t next = 0;
    const auto beyond = [&] (double storedValue, bool rise = false)
    {
        const auto s = sound::spreadOf (values[next++]);
        const double difference = rise ? s.mean - storedValue : std::abs (s.mean - storedValue);
        return std::pair { std::max (0.0, difference - allowance (s)), allowance (s) };
    };

    for (size_t ch = 0; ch < stored.channels.size(); ++ch)
    {
        const auto& b = stored.channels[ch];
        d.peakRiseDb = std::max (d.peakRiseDb, beyond (b.peakDb, true).first);
        for (const double v : b.envelopeDb)
            d.envelopeDb = std::max (d.envelopeDb, beyond (v).first);

        for (size_t q = 0; q < b.bandsDb.size(); ++q)
        {
            double loudest = sound::floorDb;
            for (const double level : b.bandsDb[q])
                loudest = std::max (loudest, level);
            for (const double level : b.bandsDb[q])
            {
                const auto [difference, spread] = beyond (level);
                auto& largest =
                    level < loudest - tolerance.maskingDepthDb ? d.maskedBandDb : d.bandDb;
                largest = std::max (largest, difference);
                d.bandSpreadDb = std::max (d.bandSpreadDb, spread);
            }

            if (b.pitchHz[q] <= 0.0)
                continue;
            std::vector<double> cents;
            for (const auto& render : renders)
            {
                const auto [from, to] = sound::stretch (stored.length, (int) q);
                const auto spectrum =
                    sound::spectrumOf (render[ch].data() + from, to - from, sampleRate);
                const double storedBin = b.pitchHz[q] / spectrum.binHz;
                const auto reach = (double) sound::padding / 2.0;
                const double bin = spectrum.peakBin ((size_t) std::max (1.0, storedBin - reach),
                                                     (size_t) (storedBin + reach) + 1);
                cents.push_back (bin > 0.0 ? 1200.0
                                         * std::log2 (spectrum.frequencyOf (bin) / b.pitchHz[q])
                                           : 1200.0);
            }
            const auto s = sound::spreadOf (cents);
            d.pitchCents =
                std::max (d.pitchCents, std::max (0.0, std::abs (s.mean) - allowance (s)));
            d.pitchSpreadCents = std::max (d.pitchSpreadCents, allowance (s));
        }
    }
    return d;
}

inline SoundDifference compareSound (const Render& channels, double sampleRate,
                                     const SoundMeasures& stored,
                                     const SoundTolerance& tolerance = {})
{
    return compareRealisations ({ channels }, sampleRate, stored, tolerance);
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
