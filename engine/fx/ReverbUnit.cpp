#include "engine/fx/ReverbUnit.h"

#include "engine/dsp/ReverbLineTable.h"

#include <cmath>

namespace zr5
{

ReverbUnit::ReverbUnit() = default;

void ReverbUnit::prepare (float newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    const int lineLength = std::min ((int) (6.0f * newSampleRate), maximumLineLength);

    wetRamp.reset ((int) std::floor (0.12 * newSampleRate));
    wetRamp.setCurrentAndTargetValue (0.0f);
    feedbackRamp.reset ((int) std::floor (0.12 * newSampleRate));
    feedbackRamp.setCurrentAndTargetValue (0.1f);
    chaosRamp.reset ((int) std::floor (0.08 * newSampleRate));
    chaosRamp.setCurrentAndTargetValue (0.0f);

    for (size_t k = 0; k < lines.size(); ++k)
    {
        const auto& row = reverbLineTable[k];
        lineLfos[k] = std::make_unique<LFO> (newSampleRate);
        lineLfos[k]->setFrequency ((float) row.lfoHz);
        lineLfos[k]->setShape (LFO::triangle);

        lines[k].prepareStorage (newSampleRate, maximumBlockSize, lineLength);
        lines[k].setFeedback (0.0f);
        lines[k].setLevelTarget (1.0f);
        const double v = lineLfos[k]->nextValue();
        lines[k].setTimeTarget ((float) (depthScale * v * row.depthSeconds + row.baseDelaySeconds));
    }

    inputLine.prepareStorage (newSampleRate, maximumBlockSize, lineLength);
    inputLine.setTimeTarget (0.015f);

    reset();
    firstBlock = true;
    resting = false;
    silentWrites = 0;
    setParameters (0.0f, 80.0f, 12000.0f, 0.0f);
}

void ReverbUnit::setParameters (float length, float highPassHz, float lowPassHz, float wet) noexcept
{
    feedbackValue = (float) std::min ((double) length + 0.1, 0.955);
    if (firstBlock)
        feedbackRamp.setCurrentAndTargetValue (feedbackValue);
    else
        feedbackRamp.setTargetValue (feedbackValue);

    wetValue = wet;
    depthScale = 0.6f;
    dampingFrequency = 0.8f;
    if (firstBlock)
        wetRamp.setCurrentAndTargetValue (wetValue);
    else
        wetRamp.setTargetValue (wetValue);

    const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * (double) dampingFrequency);
    dampingGain = (float) (1.0 - a);
    dampingFeedback = (float) a;

    highPass.setHighPass (highPassHz / sampleRate, 0.0f);
    lowPass.setLowPass (lowPassHz / sampleRate, 0.0f);
}

void ReverbUnit::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const float chaosTarget = chaosInput.load (std::memory_order_relaxed);

    if (! wetRamp.isSmoothing() && wetRamp.getTargetValue() == 0.0f)
    {
        chaosRamp.setTargetValue (chaosTarget);
        rest (numSamples);
        return;
    }

    if (resting)
        wake();

    if (canSkipSilence (left, numSamples, chaosTarget))
    {
        skipSilence (numSamples);
        return;
    }

    // The lines' times move without the audio: each chunk first steps them (LFOs, chaos ramp,
    // smoothed times, positions) for all its samples, then runs the audio through the planned
    // slots, so the two halves each keep the processor's pipelines full.
    chaosRamp.setTargetValue (chaosTarget);
    std::array<LineTaps, planChunk> taps;

    for (int start = 0; start < numSamples; start += planChunk)
    {
        const int count = std::min (planChunk, numSamples - start);

        planLineSteps (taps.data(), count);

        for (int i = 0; i < count; ++i)
            runSample (left[start + i], right[start + i], taps[(size_t) i]);
    }

    firstBlock = false;
    inputLine.endStorageBlock();
    for (auto& line : lines)
        line.endStorageBlock();
}

void ReverbUnit::planLineSteps (LineTaps* taps, int count) noexcept
{
    jassert (count <= planChunk);

    // Three passes, each over the eight lines side by side: the time targets, the followers
    // (the only values one step carries to the next), then delays and slots.
    std::array<std::array<float, 8>, planChunk> times;
    if (chaosRamp.isSmoothing())
    {
        for (int i = 0; i < count; ++i)
            for (size_t k = 0; k < lines.size(); ++k)
                times[(size_t) i][k] = nextLineTarget (k);
    }
    else
    {
        // The chaos ramp at rest gives its target at every step; the LFO phases step here and
        // the LFOs skip as far afterwards.
        const double c = chaosRamp.getTargetValue();
        std::array<std::uint32_t, 8> phases;
        for (size_t k = 0; k < lines.size(); ++k)
            phases[k] = lineLfos[k]->getPhase();

        for (int i = 0; i < count; ++i)
            for (size_t k = 0; k < lines.size(); ++k)
            {
                const double v = lineLfos[k]->valueAt (phases[k]);
                phases[k] += lineLfos[k]->getPhaseIncrement();
                times[(size_t) i][k] = lineTarget (k, v, c);
            }

        for (auto& lfo : lineLfos)
            lfo->skip ((std::uint32_t) count);
    }

    std::array<DelayLineUnit::StorageClock, 8> clocks;
    std::array<float, 8> smoothed, lastTarget;
    for (size_t k = 0; k < lines.size(); ++k)
    {
        clocks[k] = lines[k].getStorageClock();
        smoothed[k] = clocks[k].smoothedTime;
        lastTarget[k] = times[(size_t) count - 1][k];
    }

    const bool rearm = clocks[0].rearm;
    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < lines.size(); ++k)
        {
            smoothed[k] = DelayLineUnit::followTime (smoothed[k], times[(size_t) i][k], rearm);
            times[(size_t) i][k] = smoothed[k];
        }

    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < lines.size(); ++k)
        {
            const auto tap = DelayLineUnit::placeStep (clocks[k], times[(size_t) i][k]);
            if (taps != nullptr)
                taps[i][k] = tap;
        }

    for (size_t k = 0; k < lines.size(); ++k)
        lines[k].setStorageClock (clocks[k], lastTarget[k]);
}

void ReverbUnit::runSample (float& left, float& right, const LineTaps& taps) noexcept
{
    const float g = lowPass.processSample (left);
    const float r = tapLine (inputLine, g, inputLine.getTimeTarget());
    std::uint32_t written = bitsOf (g);
    const float h = highPass.processSample (r);

    float e = 0.0f;
    for (const float x : lineOutputs)
        e = 0.25f * (e + x);

    const float tank = 0.5f * (h + e);
    const float d = firstBlock ? feedbackValue : feedbackRamp.getNextValue();

    for (size_t k = 0; k < lines.size(); ++k)
    {
        const float j = (tank - lineOutputs[k]) * d;
        const float delayed = lineInputDelay[k];
        lineInputDelay[k] = flushTiny (j);
        written |= bitsOf (delayed);

        const float read = 0.9f * lines[k].writeStorageTap (taps[k], delayed);
        lineOutputs[k] = flushTiny (dampingGain * read - dampingFeedback * lineOutputs[k]);
    }

    const float w1 = wetRamp.getNextValue();
    const float w2 = wetRamp.getNextValue();
    left += 1.6f * w1 * (lineOutputs[0] + lineOutputs[2] + lineOutputs[4] + lineOutputs[6]);
    right += 1.6f * w2 * (lineOutputs[1] + lineOutputs[3] + lineOutputs[5] + lineOutputs[7]);

    // Zeros (of either sign) written everywhere: one more sample of silence in the lines.
    silentWrites = (written & 0x7fffffffu) == 0 ? silentWrites + 1 : 0;
}

bool ReverbUnit::canSkipSilence (const float* left, int numSamples,
                                 float chaosTarget) const noexcept
{
    // Every line holds only zeros once zeros have been written for a whole line's length; with
    // the filters, the feedback state and the input silent too, a block would add zeros.
    if (firstBlock || silentWrites < lines[0].getLength() || silentWrites < inputLine.getLength())
        return false;

    if (wetRamp.isSmoothing() || feedbackRamp.isSmoothing() || chaosRamp.isSmoothing()
        || chaosRamp.getTargetValue() != chaosTarget)
        return false;

    if (lowPass.s1 != 0.0f || lowPass.s2 != 0.0f || highPass.s1 != 0.0f || highPass.s2 != 0.0f)
        return false;

    for (size_t k = 0; k < lines.size(); ++k)
        if (lineOutputs[k] != 0.0f || lineInputDelay[k] != 0.0f)
            return false;

    for (int i = 0; i < numSamples; ++i)
        if (left[i] != 0.0f)
            return false;

    return true;
}

void ReverbUnit::skipSilence (int numSamples) noexcept
{
    // What a block of silence changes: the LFOs, the lines' smoothed times and their positions.
    // The chaos ramp rests (canSkipSilence() asks for that), so its steps read its target.
    for (int start = 0; start < numSamples; start += planChunk)
    {
        const int count = std::min (planChunk, numSamples - start);
        for (int i = 0; i < count; ++i)
            inputLine.skipSilentStorageSample (inputLine.getTimeTarget());
        planLineSteps (nullptr, count);
    }

    silentWrites += numSamples;
}

void ReverbUnit::rest (int numSamples) noexcept
{
    for (auto& lfo : lineLfos)
        lfo->skip ((std::uint32_t) numSamples);

    // Eight chaos steps and one feedback step per sample, as a running block takes them.
    chaosRamp.skip (8 * numSamples);
    if (! firstBlock)
        feedbackRamp.skip (numSamples);

    resting = true;
    firstBlock = false;
}

void ReverbUnit::wake() noexcept
{
    // Lines that heard only zeros since they were last written full of them hold only zeros.
    const bool linesSilent =
        silentWrites >= lines[0].getLength() && silentWrites >= inputLine.getLength();
    if (linesSilent)
        reset();
    else
        clearLines();

    inputLine.rearmStorage();
    for (auto& line : lines)
        line.rearmStorage();

    resting = false;
}

void ReverbUnit::reset() noexcept
{
    lineInputDelay.fill (0.0f);
    lineOutputs.fill (0.0f);
    highPass.reset();
    lowPass.reset();
}

void ReverbUnit::clearLines() noexcept
{
    inputLine.clearLines();
    for (auto& line : lines)
        line.clearLines();
    reset();
    silentWrites = juce::jmax (inputLine.getLength(), lines[0].getLength());
}

size_t ReverbUnit::getLineBytes() const noexcept
{
    size_t bytes = inputLine.getLineBytes();
    for (const auto& line : lines)
        bytes += line.getLineBytes();
    return bytes;
}

} // namespace zr5
