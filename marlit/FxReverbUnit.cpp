#include "marlit/FxReverbUnit.h"

#include "engine/dsp/FiniteState.h"
#include "engine/dsp/RampFill.h"
#include "engine/dsp/ReverbLineTable.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>

namespace marlit
{

FxReverbUnit::FxReverbUnit()
{
    // The follower s - (s - t) x 0.001 over n steps whose targets go in a straight line from
    // t0 (the step before) to t1: s x a^n + t0 x (1 - a^n) + (t1 - t0) x (1 - a) / n x the sum
    // of k a^(n - k) for k = 1 .. n, with a = 0.999.
    constexpr double a = 0.999;
    for (int n = 1; n <= planChunk; ++n)
    {
        double power = 1.0, weighted = 0.0;
        for (int k = n; k >= 1; --k)
        {
            weighted += (double) k * power;
            power *= a;
        }
        followerGlides[(size_t) n - 1] = { power, (1.0 - a) / (double) n * weighted };
    }
}

void FxReverbUnit::prepare (float newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    const int lineLength = std::min ((int) (6.0f * newSampleRate), maximumLineLength);

    for (size_t n = 0; n < lines.size(); ++n)
    {
        const auto& row = zr5::reverbLineTable[n];
        lineLfos[n] = std::make_unique<zr5::LFO> (newSampleRate);
        lineLfos[n]->setShape (zr5::LFO::triangle);
        lineLfos[n]->setFrequency ((float) row.lfoHz);

        // The LFO's first value (0) gives the line's first target: its base delay.
        lineBaseDelays[n] = (float) row.baseDelaySeconds;
        lineDepths[n] = (float) (lfoDepthScale * row.depthSeconds);
        const float v = lineLfos[n]->nextValue();
        lines[n].prepareStorage (newSampleRate, maximumBlockSize, lineLength);
        lines[n].restartStorage();
        lines[n].setTimeTarget (std::abs (lineBaseDelays[n] + v * lineDepths[n]));
    }

    // The network runs a chunk at a time where every line's delay stays longer than a chunk
    // and short of the line and of 44100 samples (a margin of 1 % on the LFO's swing).
    chunkedNetwork = true;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const float shortest = (lineBaseDelays[n] - 1.01f * lineDepths[n]) * newSampleRate;
        const float longest = (lineBaseDelays[n] + 1.01f * lineDepths[n]) * newSampleRate;
        chunkedNetwork = chunkedNetwork && shortest >= (float) (planChunk + 2)
            && longest < (float) std::min (44100, lineLength - 1) - 2.0f;
    }

    preDelay.prepareStorage (newSampleRate, maximumBlockSize, lineLength);
    preDelay.restartStorage();
    preDelay.setTimeTarget (preDelayTime);

    diffuserStates.fill (0.0f);
    lineOutputs.fill (0.0f);
    silentWrites = 0;
    inputHighPass.reset();
    inputLowPass.reset();

    wetRamp.reset (rampSteps (0.12, newSampleRate));
    wetRamp.setCurrentAndTargetValue (0.0f);
    feedbackRamp.reset (rampSteps (0.12, newSampleRate));
    feedbackRamp.setCurrentAndTargetValue (0.1f);

    firstBlock = true;
    resting = false;
    setParameters (0.0f, 80.0f, 12000.0f, 0.0f);
}

void FxReverbUnit::setParameters (float length, float highPassHz, float lowPassHz,
                                  float newWet) noexcept
{
    feedback = (float) std::min ((double) length + 0.1, 0.955);
    if (firstBlock)
        feedbackRamp.setCurrentAndTargetValue (feedback);
    else if (feedback != feedbackRamp.getTargetValue())
        feedbackRamp.setTargetValue (feedback);

    wet = newWet;
    lfoDepthScale = 0.6f;
    dampingValue = 0.8f;
    if (firstBlock)
        wetRamp.setCurrentAndTargetValue (wet);
    else if (wet != wetRamp.getTargetValue())
        wetRamp.setTargetValue (wet);

    const auto c =
        (float) std::exp (-2.0 * juce::MathConstants<double>::pi * (double) dampingValue);
    dampingFeedback = c;
    dampingGain = 1.0f - c;

    // The biquad holds its cutoff below Nyquist, so 12 kHz stays a low-pass at 24 kHz and below.
    inputHighPass.setHighPass (highPassHz / sampleRate, 0.0f);
    inputLowPass.setLowPass (lowPassHz / sampleRate, 0.0f);
}

void FxReverbUnit::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (canRest())
    {
        rest (numSamples);
        return;
    }

    if (resting)
        wake();

    skippingSilence = canSkipSilence (left, numSamples);
    if (skippingSilence)
    {
        skipSilence (numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += planChunk)
    {
        const int count = std::min (planChunk, numSamples - start);
        float* chunkRight = right != nullptr ? right + start : nullptr;
        if (chunkedNetwork)
        {
            LineReads reads;
            planLineChunk (&reads, count);
            runChunk (left + start, chunkRight, reads, count);
        }
        else
        {
            std::array<LineTaps, planChunk> taps;
            planLineSteps (taps.data(), count);
            for (int i = 0; i < count; ++i)
                runSample (left[start + i], chunkRight != nullptr ? chunkRight + i : nullptr,
                           taps[(size_t) i]);
        }
    }

    firstBlock = false;
    preDelay.endStorageBlock();
    for (auto& line : lines)
        line.endStorageBlock();
    clearIfNotFinite();
}

void FxReverbUnit::clearIfNotFinite() noexcept
{
    // Whatever enters the network passes the input low-pass, whose states keep a NaN or an
    // infinity for good, as the lines' recursion would: the network then starts again empty.
    if (zr5::allFinite (inputLowPass.s1, inputLowPass.s2, inputHighPass.s1, inputHighPass.s2)
        && zr5::allFiniteIn (diffuserStates.data(), diffuserStates.size())
        && zr5::allFiniteIn (lineOutputs.data(), lineOutputs.size()))
        return;

    restClearedSamples = 0;
    clearRestingLines (std::numeric_limits<int>::max());
    restClearedSamples = 0;
    preDelay.restartClearedLines();
    for (auto& line : lines)
        line.restartClearedLines();
    diffuserStates.fill (0.0f);
    lineOutputs.fill (0.0f);
    inputHighPass.reset();
    inputLowPass.reset();
    silentWrites = std::max (lines[0].getLength(), preDelay.getLength());
}

void FxReverbUnit::planLineChunk (LineReads* reads, int count) noexcept
{
    jassert (count >= 1 && count <= planChunk);

    // Each line's time target at the chunk's last sample, and its follower moved on over the
    // chunk as if the target went there in a straight line from the last one; the delay then
    // glides in a straight line from where the follower stood to where it ends.
    const auto& glide = followerGlides[(size_t) count - 1];
    for (size_t n = 0; n < lines.size(); ++n)
    {
        auto& lfo = *lineLfos[n];
        const float value =
            lfo.valueAt (lfo.getPhase() + lfo.getPhaseIncrement() * (std::uint32_t) (count - 1));
        lfo.skip ((std::uint32_t) count);
        const float target = std::abs (lineBaseDelays[n] + value * lineDepths[n]);

        auto clock = lines[n].getStorageClock();
        const double previousTarget = (double) lines[n].getTimeTarget();
        const float smoothed = clock.rearm
            ? target
            : (float) (glide.start * (double) clock.smoothedTime
                       + (1.0 - glide.start) * previousTarget
                       + glide.slope * ((double) target - previousTarget));
        const auto delayAt = [&] (float time)
        {
            return zr5::DelayLineUnit::storageReadAt (time, 0, clock.sampleRate, clock.length)
                .delaySamples;
        };
        const float endDelay = delayAt (smoothed);
        const float startDelay = clock.rearm ? endDelay : delayAt (clock.smoothedTime);
        const float delayStep = (endDelay - startDelay) / (float) count;

        // The chunk's writes start where placeStep() puts the write slot back in the line.
        const int write =
            clock.writeIndex < 0 || clock.writeIndex >= clock.length ? 0 : clock.writeIndex;
        if (reads != nullptr)
        {
            reads->writeStarts[n] = write;
            FourLineSteps::readGliding (lines[n].getStorageLine(), clock.length, write, startDelay,
                                        delayStep, count, reads->values[n]);
        }

        // The clock as the chunk's last step leaves it.
        const int lastWrite = (int) (((long long) write + count - 1) % clock.length);
        clock.smoothedTime = smoothed;
        clock.delaySamples = startDelay + (float) count * delayStep;
        const float position = (float) lastWrite - clock.delaySamples;
        clock.readPosition = position < 0.0f ? position + (float) clock.length : position;
        clock.writeIndex = lastWrite + 1 == clock.length ? 0 : lastWrite + 1;
        lines[n].setStorageClock (clock, target);
    }
}

void FxReverbUnit::planLineSteps (LineTaps* taps, int count) noexcept
{
    jassert (count <= planChunk);

    // Each LFO renders the chunk's values four at a time; each line's time targets follow.
    std::array<std::array<float, 8>, planChunk> times;
    alignas (16) float values[planChunk];
    for (size_t n = 0; n < lines.size(); ++n)
    {
        lineLfos[n]->renderValues (values, count);
        for (int i = 0; i < count; ++i)
            times[(size_t) i][n] = std::abs (lineBaseDelays[n] + values[i] * lineDepths[n]);
    }

    std::array<zr5::DelayLineUnit::StorageClock, 8> clocks;
    std::array<float, 8> lastTarget;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        clocks[n] = lines[n].getStorageClock();
        lastTarget[n] = times[(size_t) count - 1][n];
    }

    for (size_t half = 0; half < 2; ++half)
        FourLineSteps::place (clocks.data() + 4 * half, times.data(), 4 * half, taps, count);

    for (size_t n = 0; n < lines.size(); ++n)
        lines[n].setStorageClock (clocks[n], lastTarget[n]);
}

void FxReverbUnit::runSample (float& left, float* right, const LineTaps& taps) noexcept
{
    const float a = inputLowPass.processSample (left);
    const float b = 0.9f * preDelay.tapStorageLine (a, preDelayTime);
    std::uint32_t written = bitsOf (a);
    const float h = inputHighPass.processSample (b);

    float m = 0.0f;
    for (const float y : lineOutputs)
        m = (m + y) * 0.25f;

    const float d = (h + m) * 0.5f;
    const float g = firstBlock ? feedback : feedbackRamp.getNextValue();

    // The eight lines side by side, each lane the scalar steps: the diffuser, the write, then
    // the interpolated read and the damping. A line's write comes before its read.
    const __m128 d4 = _mm_set1_ps (d), g4 = _mm_set1_ps (g);
    alignas (16) std::array<float, 8> toLines, later, earlier, fractions;
    __m128i writtenLanes = _mm_setzero_si128();
    for (size_t h = 0; h < 8; h += 4)
    {
        const __m128 coefficient = _mm_load_ps (diffuserCoefficients.data() + h);
        const __m128 in = _mm_mul_ps (_mm_sub_ps (d4, _mm_load_ps (lineOutputs.data() + h)), g4);
        const __m128 w =
            _mm_sub_ps (_mm_load_ps (diffuserStates.data() + h), _mm_mul_ps (coefficient, in));
        _mm_store_ps (diffuserStates.data() + h,
                      flushTiny (_mm_add_ps (_mm_mul_ps (coefficient, w), in)));
        _mm_store_ps (toLines.data() + h, w);
        writtenLanes = _mm_or_si128 (writtenLanes, _mm_castps_si128 (w));
    }

    for (size_t n = 0; n < lines.size(); ++n)
    {
        const auto& tap = taps[n];
        float* line = lines[n].getStorageLine();
        line[tap.write] = toLines[n];
        later[n] = line[tap.i1];
        earlier[n] = line[tap.i0];
        fractions[n] = tap.fraction;
    }

    const __m128 one = _mm_set1_ps (1.0f), gain = _mm_set1_ps (dampingGain),
                 damping = _mm_set1_ps (dampingFeedback), scale = _mm_set1_ps (0.9f);
    for (size_t h = 0; h < 8; h += 4)
    {
        const __m128 fraction = _mm_load_ps (fractions.data() + h);
        const __m128 read =
            _mm_add_ps (_mm_mul_ps (fraction, _mm_load_ps (later.data() + h)),
                        _mm_mul_ps (_mm_sub_ps (one, fraction), _mm_load_ps (earlier.data() + h)));
        const __m128 previous = _mm_load_ps (lineOutputs.data() + h);
        _mm_store_ps (lineOutputs.data() + h,
                      flushTiny (_mm_sub_ps (_mm_mul_ps (_mm_mul_ps (gain, read), scale),
                                             _mm_mul_ps (damping, previous))));
    }

    alignas (16) std::uint32_t writtenBits[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (writtenBits), writtenLanes);
    written |= writtenBits[0] | writtenBits[1] | writtenBits[2] | writtenBits[3];

    left += wetRamp.getNextValue() * 1.6f
        * (lineOutputs[0] + lineOutputs[2] + lineOutputs[4] + lineOutputs[6]);
    if (right != nullptr)
        *right += wetRamp.getNextValue() * 1.6f
            * (lineOutputs[1] + lineOutputs[3] + lineOutputs[5] + lineOutputs[7]);

    // Zeros (of either sign) written everywhere: one more sample of silence in the lines.
    silentWrites = (written & 0x7fffffffu) == 0 ? silentWrites + 1 : 0;
}

void FxReverbUnit::runChunk (float* left, float* right, const LineReads& reads, int count) noexcept
{
    jassert (count <= planChunk);

    // runSample() over count samples in passes: no line reads a slot the chunk writes (the
    // shortest delay is longer than a chunk), so every read can come before every write. Each
    // sample's line outputs depend only on their own previous values and the reads; the mix of
    // them into the lines' inputs and the output sums then run four samples side by side.
    alignas (16) float highPassed[planChunk], gains[planChunk], wetLeft[planChunk],
        wetRight[planChunk];
    alignas (16) float mixes[planChunk + 4], evenSums[planChunk + 4], oddSums[planChunk + 4];
    std::uint32_t inputBits[planChunk];
    // outputs[0] holds the outputs before the chunk, outputs[i + 1] those after sample i; the
    // rows past the chunk are padding for the passes four samples at a time.
    alignas (16) std::array<float, 8> outputs[planChunk + 4];

    runInput (left, count, highPassed, inputBits);

    // The ramps' values, their targets once they rest; the wet ramp steps once for each channel.
    if (firstBlock)
        std::fill (gains, gains + count, feedback);
    else
        zr5::fillFromRamp (feedbackRamp, gains, count);

    if (right == nullptr)
        zr5::fillFromRamp (wetRamp, wetLeft, count);
    else if (! wetRamp.isSmoothing())
    {
        std::fill (wetLeft, wetLeft + count, wetRamp.getTargetValue());
        std::fill (wetRight, wetRight + count, wetRamp.getTargetValue());
    }
    else
        for (int i = 0; i < count; ++i)
        {
            wetLeft[i] = wetRamp.getNextValue();
            wetRight[i] = wetRamp.getNextValue();
        }

    // The damping on the reads, eight lines side by side.
    const __m128 gain = _mm_set1_ps (dampingGain), damping = _mm_set1_ps (dampingFeedback),
                 scale = _mm_set1_ps (0.9f);
    __m128 previous[2] = { _mm_load_ps (lineOutputs.data()), _mm_load_ps (lineOutputs.data() + 4) };
    _mm_store_ps (outputs[0].data(), previous[0]);
    _mm_store_ps (outputs[0].data() + 4, previous[1]);
    for (int i = 0; i < count; i += 4)
    {
        // Four samples' reads of four lines at a time, turned into rows of samples.
        __m128 rows[2][4];
        for (size_t h = 0; h < 2; ++h)
        {
            for (size_t k = 0; k < 4; ++k)
                rows[h][k] = _mm_load_ps (reads.values[4 * h + k] + i);
            _MM_TRANSPOSE4_PS (rows[h][0], rows[h][1], rows[h][2], rows[h][3]);
        }

        for (int k = 0; k < std::min (4, count - i); ++k)
            for (size_t h = 0; h < 2; ++h)
            {
                const __m128 read = rows[h][k];
                previous[h] = flushTiny (_mm_sub_ps (_mm_mul_ps (_mm_mul_ps (gain, read), scale),
                                                     _mm_mul_ps (damping, previous[h])));
                _mm_store_ps (outputs[i + k + 1].data() + 4 * h, previous[h]);
            }
    }

    for (int i = count + 1; i < planChunk + 4; ++i)
        outputs[i].fill (0.0f);

    // Four samples' outputs at a time, turned so that each vector holds one line: the weighted
    // mix each sample's outputs give the next sample (mixes[i] from outputs[i]), and the sums
    // of the even and odd lines (from outputs[i + 1]).
    const __m128 quarter = _mm_set1_ps (0.25f);
    for (int i = 0; i <= count; i += 4)
    {
        __m128 y[8];
        for (size_t h = 0; h < 2; ++h)
        {
            y[4 * h] = _mm_load_ps (outputs[i].data() + 4 * h);
            y[4 * h + 1] = _mm_load_ps (outputs[i + 1].data() + 4 * h);
            y[4 * h + 2] = _mm_load_ps (outputs[i + 2].data() + 4 * h);
            y[4 * h + 3] = _mm_load_ps (outputs[i + 3].data() + 4 * h);
            _MM_TRANSPOSE4_PS (y[4 * h], y[4 * h + 1], y[4 * h + 2], y[4 * h + 3]);
        }

        __m128 m = _mm_setzero_ps();
        for (const __m128 line : y)
            m = _mm_mul_ps (_mm_add_ps (m, line), quarter);
        _mm_store_ps (mixes + i, m);
        const __m128 even = _mm_add_ps (_mm_add_ps (_mm_add_ps (y[0], y[2]), y[4]), y[6]);
        const __m128 odd = _mm_add_ps (_mm_add_ps (_mm_add_ps (y[1], y[3]), y[5]), y[7]);
        _mm_store_ps (evenSums + i, even);
        _mm_store_ps (oddSums + i, odd);
    }

    // The lines' inputs through the diffusers, and the writes.
    __m128 states[2] = { _mm_load_ps (diffuserStates.data()),
                         _mm_load_ps (diffuserStates.data() + 4) };
    const __m128 coefficients[2] = { _mm_load_ps (diffuserCoefficients.data()),
                                     _mm_load_ps (diffuserCoefficients.data() + 4) };
    alignas (16) std::array<float, 8> toLines[planChunk + 3];
    for (int i = 0; i < count; ++i)
    {
        const float d = (highPassed[i] + mixes[i]) * 0.5f;
        const __m128 d4 = _mm_set1_ps (d), g4 = _mm_set1_ps (gains[i]);
        __m128i writtenLanes = _mm_setzero_si128();
        for (size_t h = 0; h < 2; ++h)
        {
            const __m128 in =
                _mm_mul_ps (_mm_sub_ps (d4, _mm_load_ps (outputs[i].data() + 4 * h)), g4);
            const __m128 w = _mm_sub_ps (states[h], _mm_mul_ps (coefficients[h], in));
            states[h] = flushTiny (_mm_add_ps (_mm_mul_ps (coefficients[h], w), in));
            _mm_store_ps (toLines[i].data() + 4 * h, w);
            writtenLanes = _mm_or_si128 (writtenLanes, _mm_castps_si128 (w));
        }

        alignas (16) std::uint32_t writtenBits[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (writtenBits), writtenLanes);
        const std::uint32_t written =
            inputBits[i] | writtenBits[0] | writtenBits[1] | writtenBits[2] | writtenBits[3];
        // Zeros (of either sign) written everywhere: one more sample of silence in the lines.
        silentWrites = (written & 0x7fffffffu) == 0 ? silentWrites + 1 : 0;
    }

    // Each line's writes, the rows turned into runs of samples four by four (the rows past the
    // chunk zeros, never written): count slots on from its first, wrapping at its end.
    for (size_t i = (size_t) count; i < std::size (toLines); ++i)
        toLines[i] = {};
    alignas (16) float runs[8][planChunk];
    for (int i = 0; i < count; i += 4)
        for (size_t h = 0; h < 2; ++h)
        {
            __m128 v[4];
            for (size_t k = 0; k < 4; ++k)
                v[k] = _mm_load_ps (toLines[(size_t) i + k].data() + 4 * h);
            _MM_TRANSPOSE4_PS (v[0], v[1], v[2], v[3]);
            for (size_t k = 0; k < 4; ++k)
                _mm_store_ps (runs[4 * h + k] + i, v[k]);
        }

    for (size_t n = 0; n < lines.size(); ++n)
    {
        float* line = lines[n].getStorageLine();
        const int first = reads.writeStarts[n];
        const int beforeEnd = std::min (count, lines[n].getLength() - first);
        std::copy_n (runs[n], beforeEnd, line + first);
        std::copy_n (runs[n] + beforeEnd, count - beforeEnd, line);
    }

    _mm_store_ps (diffuserStates.data(), states[0]);
    _mm_store_ps (diffuserStates.data() + 4, states[1]);
    lineOutputs = outputs[count];

    // Fed zeros, the input filters' states circle at about 1e-37 for ever: below 1e-30 they
    // are cleared, so that a silent input lets the network rest.
    for (auto* filter : { &inputLowPass, &inputHighPass })
        if (std::abs (filter->s1) < 1.0e-30f && std::abs (filter->s2) < 1.0e-30f)
            filter->reset();

    for (int i = 0; i < count; ++i)
        left[i] += wetLeft[i] * 1.6f * evenSums[i + 1];
    if (right != nullptr)
        for (int i = 0; i < count; ++i)
            right[i] += wetRight[i] * 1.6f * oddSums[i + 1];
}

void FxReverbUnit::runInput (const float* left, int count, float* highPassed,
                             std::uint32_t* inputBits) noexcept
{
    auto clock = preDelay.getStorageClock();
    const float time = clock.smoothedTime;

    if (zr5::DelayLineUnit::followTime (time, preDelayTime, clock.rearm) != time)
    {
        // The pre-delay's time still moving: its own steps.
        for (int i = 0; i < count; ++i)
        {
            const float a = inputLowPass.processSample (left[i]);
            const float b = 0.9f * preDelay.tapStorageLine (a, preDelayTime);
            inputBits[i] = bitsOf (a);
            highPassed[i] = inputHighPass.processSample (b);
        }
        return;
    }

    // Its time at rest: tapStorageLine() at one delay.
    float* line = preDelay.getStorageLine();
    int write = clock.writeIndex < 0 || clock.writeIndex >= clock.length ? 0 : clock.writeIndex;
    const float delay =
        zr5::DelayLineUnit::storageReadAt (time, 0, clock.sampleRate, clock.length).delaySamples;
    const double in256ths = (double) delay * 256.0;
    if (in256ths == std::floor (in256ths) && (double) clock.length * 256.0 < 16777216.0
        && delay >= (float) (planChunk + 2) && delay < (float) (clock.length - 2))
    {
        // A delay of whole 256ths in a line this short: every read position, write - delay
        // wrapped, comes out exact in float, so each step reads the slot at and after
        // write - ceil (delay) at the fraction ceil (delay) - delay, as readGliding() reads, and
        // only slots written before the chunk. The reads first, then the writes.
        alignas (16) float reads[planChunk];
        FourLineSteps::readGliding (line, clock.length, write, delay, 0.0f, count, reads);
        for (int i = 0; i < count; ++i)
        {
            const float a = inputLowPass.processSample (left[i]);
            inputBits[i] = bitsOf (a);
            line[write] = a;
            write = write + 1 >= clock.length ? 0 : write + 1;
        }
        for (int i = 0; i < count; ++i)
            highPassed[i] = inputHighPass.processSample (0.9f * reads[i]);

        zr5::DelayLineUnit::advanceClock (clock, time, count);
        preDelay.setStorageClock (clock, preDelayTime);
        return;
    }

    // Otherwise each step writing, then reading.
    zr5::DelayLineUnit::StorageRead r {};
    for (int i = 0; i < count; ++i)
    {
        const float a = inputLowPass.processSample (left[i]);
        line[write] = a;
        r = zr5::DelayLineUnit::storageReadAt (time, write, clock.sampleRate, clock.length);
        const float read = r.fraction * line[r.i1] + (1.0f - r.fraction) * line[r.i0];
        inputBits[i] = bitsOf (a);
        highPassed[i] = inputHighPass.processSample (0.9f * read);
        write = write + 1 >= clock.length ? 0 : write + 1;
    }

    clock.delaySamples = r.delaySamples;
    clock.readPosition = r.position;
    clock.writeIndex = write;
    preDelay.setStorageClock (clock, preDelayTime);
}

bool FxReverbUnit::canSkipSilence (const float* left, int numSamples) const noexcept
{
    // Every line holds only zeros once zeros have been written for a whole line's length; with
    // the filters, the diffusers, the feedback state and the input silent too, a block would add
    // zeros.
    if (firstBlock || silentWrites < lines[0].getLength() || silentWrites < preDelay.getLength())
        return false;

    if (wetRamp.isSmoothing() || feedbackRamp.isSmoothing())
        return false;

    if (inputLowPass.s1 != 0.0f || inputLowPass.s2 != 0.0f || inputHighPass.s1 != 0.0f
        || inputHighPass.s2 != 0.0f)
        return false;

    for (size_t n = 0; n < lines.size(); ++n)
        if (lineOutputs[n] != 0.0f || diffuserStates[n] != 0.0f)
            return false;

    for (int i = 0; i < numSamples; ++i)
        if (left[i] != 0.0f)
            return false;

    return true;
}

void FxReverbUnit::skipSilence (int numSamples) noexcept
{
    // What a block of silence changes: the LFOs, the lines' smoothed times and their positions,
    // moved as the network moves them.
    preDelay.skipSilentStorageSamples (preDelayTime, numSamples);
    if (chunkedNetwork)
    {
        for (int start = 0; start < numSamples; start += planChunk)
            planLineChunk (nullptr, std::min (planChunk, numSamples - start));
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            for (size_t n = 0; n < lines.size(); ++n)
                lines[n].skipSilentStorageSample (
                    std::abs (lineBaseDelays[n] + lineLfos[n]->nextValue() * lineDepths[n]));
    }

    silentWrites += numSamples;
}

bool FxReverbUnit::canRest() const noexcept
{
    return ! firstBlock && wet == 0.0f && ! wetRamp.isSmoothing()
        && wetRamp.getCurrentValue() == 0.0f;
}

void FxReverbUnit::rest (int numSamples) noexcept
{
    if (! resting)
        restClearedSamples = 0;
    resting = true;

    // Nothing writes or reads the lines while the network rests: the clear the wake needs is
    // done a part a block, so the wake itself is cheap.
    clearRestingLines (restClearPerSample * numSamples);
    feedbackRamp.skip (numSamples);
    for (auto& lfo : lineLfos)
        lfo->skip ((std::uint32_t) numSamples);
}

void FxReverbUnit::clearRestingLines (int budget) noexcept
{
    // The pre-delay and the lines laid end to end; restClearedSamples of them are zero already.
    int start = 0;
    for (size_t n = 0; n <= lines.size() && budget > 0; ++n)
    {
        auto& line = n == 0 ? preDelay : lines[n - 1];
        const int length = line.getLength();
        const int from = restClearedSamples - start;
        if (from < length)
        {
            const int count = std::min (length - from, budget);
            std::fill_n (line.getStorageLine() + from, count, 0.0f);
            restClearedSamples += count;
            budget -= count;
        }
        start += length;
    }
}

void FxReverbUnit::wake() noexcept
{
    resting = false;
    clearRestingLines (std::numeric_limits<int>::max());

    // Each line's time starts on the target of the last rested sample, where its follower
    // would stand within a fraction of a sample; the LFO then moves on from there.
    for (size_t n = 0; n < lines.size(); ++n)
    {
        // A skip of 2^32 - 1 steps is one step back (the phase wraps at 2^32).
        lineLfos[n]->skip (std::numeric_limits<std::uint32_t>::max());
        lines[n].restartClearedLines();
        lines[n].setTimeTarget (
            std::abs (lineBaseDelays[n] + lineLfos[n]->nextValue() * lineDepths[n]));
        lines[n].startTimeAtTarget();
    }

    preDelay.restartClearedLines();
    diffuserStates.fill (0.0f);
    lineOutputs.fill (0.0f);
    inputHighPass.reset();
    inputLowPass.reset();
    silentWrites = std::max (lines[0].getLength(), preDelay.getLength());
}

int FxReverbUnit::getSamplesLeftToClear() const noexcept
{
    if (! resting)
        return 0;
    int total = preDelay.getLength();
    for (const auto& line : lines)
        total += line.getLength();
    return total - restClearedSamples;
}

size_t FxReverbUnit::getLineBytes() const noexcept
{
    size_t bytes = preDelay.getLineBytes();
    for (const auto& line : lines)
        bytes += line.getLineBytes();
    return bytes;
}

} // namespace marlit
