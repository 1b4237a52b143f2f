#include "engine/fx/FxChain.h"

#include "engine/dsp/RowScan.h"

#include <algorithm>
#include <cmath>

namespace zr5
{

namespace
{
/** Whether the RMS level of the samples is other than 0: getRMSLevel() adds the squares, each
    rounded as a float, so its level is 0 exactly when every such square is (a NaN square counts
    as other than 0, as its NaN level does). Looks in runs of 16 and stops at the first. */
bool hasNonZeroLevel (const float* samples, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += 16)
    {
        const int end = std::min (start + 16, numSamples);
        bool found = false;

        for (int i = start; i < end; ++i)
            found |= samples[i] * samples[i] != 0.0f;

        if (found)
            return true;
    }

    return false;
}
} // namespace

FxChain::FxChain (const std::atomic<float>* newDrive, const std::atomic<float>* driveMode,
                  const std::atomic<float>* volume, const std::atomic<float>* bassBoost,
                  const std::atomic<float>* highBoost, const std::atomic<float>* echoLevel,
                  const std::atomic<float>* speakerSwitch, const std::atomic<float>* chaosAmount)
    : driveModeValue (driveMode)
    , echoLevelValue (echoLevel)
    , chaos (chaosAmount)
    , shelves (bassBoost, highBoost)
    , drive (newDrive, driveMode)
    , speaker (speakerSwitch)
    , chorus (std::make_unique<ChorusUnit> (44100.0f))
    , echo (std::make_unique<DelayLineUnit>())
    , outputVolume (volume)
    , chorusSeed (juce::Random::getSystemRandom().nextInt64())
{
    outputVolume.setPreviousLevel (0.0f);
}

void FxChain::setRandomSeed (juce::int64 seed) noexcept
{
    setNoiseSeed (seed);
    chorusSeed = seed + 2;
}

void FxChain::setNoiseSeed (juce::int64 seed) noexcept
{
    speaker.setSeed (seed);
    battery.setSeed (seed + 1);
}

void FxChain::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    const auto rate = (float) newSampleRate;

    shelves.prepare (rate);
    drive.prepare (newSampleRate);
    speaker.prepare (newSampleRate, maximumBlockSize);

    chorus = std::make_unique<ChorusUnit> (rate, chorusSeed);
    chorus->setLfoSteps (3.744f / rate, 2.44f / rate);

    reverb.prepare (rate, maximumBlockSize);

    echo->prepare (rate, maximumBlockSize);
    echo->setFeedback (0.99f);
    echo->setLevelTarget (0.0f);
    echo->setTimeTarget (0.0f);

    chargeRamp.reset ((int) std::floor (0.0007 * newSampleRate));
    battery.prepare (newSampleRate);
}

void FxChain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    if (n == 0 || buffer.getNumChannels() < 2)
        return;

    auto mono = juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0);

    // The chain looks at the samples once: silence in stays silence through every stage that
    // passes its block as it was, and each of those takes it on trust instead of looking again.
    bool silent = allEqualTo (buffer.getReadPointer (0), 0.0f, n);

    silent = shelves.process (mono, silent) && silent;
    silent =
        drive.process (mono, driveModeValue->load (std::memory_order_relaxed), silent) && silent;
    silent = speaker.process (mono) && silent;

    buffer.copyFrom (1, 0, buffer, 0, 0, n);

    echo->setLevelTarget (echoLevelValue->load (std::memory_order_relaxed));
    echo->process (buffer, (float) sampleRate);
    silent = silent && echo->passedLastBlock();

    const float chaosNow = chaos->load (std::memory_order_relaxed);
    reverb.setChaos (chaosNow);
    chorus->setChaos (chaosNow);

    silent = reverb.process (buffer.getWritePointer (0), buffer.getWritePointer (1), n, silent)
        && silent;
    silent = chorus->process (buffer, silent) && silent;

    // Silence out of the effects stays silence through every gain after them: a buffer marked
    // clear lets each of them (here and after the chain) pass it untouched.
    if (silent
        || (allEqualTo (buffer.getReadPointer (0), 0.0f, n)
            && allEqualTo (buffer.getReadPointer (1), 0.0f, n)))
        buffer.clear();

    buffer.applyGain (0.5f);

    const float drain = batteryDrain.load (std::memory_order_relaxed);
    chargeRamp.setTargetValue (1.0f - drain);
    battery.setBatteryLevel (batteryLevel.load (std::memory_order_relaxed));
    battery.setChargeTarget (chargeRamp.getNextValue());

    if (drain > 0.0f
        || (! buffer.hasBeenCleared() && hasNonZeroLevel (buffer.getReadPointer (0), n)))
        battery.process (buffer.getArrayOfWritePointers(), 2, n);

    outputVolume.process (buffer);
    buffer.applyGain (2.5f);
}

void FxChain::clearTails() noexcept
{
    reverb.clearLines();
    echo->clear();
}

} // namespace zr5
