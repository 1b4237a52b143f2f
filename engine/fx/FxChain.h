#pragma once

#include "engine/dsp/DelayLineUnit.h"
#include "engine/dsp/OutputVolume.h"
#include "engine/fx/BatteryFilter.h"
#include "engine/fx/ChorusUnit.h"
#include "engine/fx/DriveShaper.h"
#include "engine/fx/ReverbUnit.h"
#include "engine/fx/ShelvingEq.h"
#include "engine/fx/SpeakerSaturator.h"

#include <atomic>
#include <memory>

namespace zr5
{

/** The fixed master chain after the voices; it turns the mono voice signal into the stereo output.

    Order: tone shelves, drive and speaker on channel 0; channel 0 copied to channel 1; echo,
    reverb, chorus, x 0.5, battery filter, output volume and x 2.5 on both channels. At full battery
    and 0 dB the fixed gains after the chorus come to 0.5 x 0.5 x 2.5 = 0.625.

    The processor reaches the units directly before every block: the reverb's parameters, the
    chorus amount (the chorus object is replaced at every prepare, so fetch it per block), the
    echo's time target and the battery inputs.
*/
class FxChain
{
public:
    /** Raw parameter values: drive 1..30, drive mode 0/1, output volume in dB, dark and bright
        0.1..10, echo level 0..0.4, speaker switch 0/1; and the chaos amount 0..1. */
    FxChain (const std::atomic<float>* drive, const std::atomic<float>* driveMode,
             const std::atomic<float>* volume, const std::atomic<float>* bassBoost,
             const std::atomic<float>* highBoost, const std::atomic<float>* echoLevel,
             const std::atomic<float>* speakerSwitch, const std::atomic<float>* chaosAmount);

    /** Seeds the chain's random sources (the chorus takes its seed at each prepare). */
    void setRandomSeed (juce::int64 seed) noexcept;
    /** Seeds the noise of the speaker and battery stages alone, as setRandomSeed (seed) does. */
    void setNoiseSeed (juce::int64 seed) noexcept;

    /** Prepares every unit for the rate; a new chorus replaces the old one and the echo and reverb
        restart silent. Not for the audio thread. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** One block of a stereo buffer whose channel 0 holds the voices. A block of 0 samples changes
        nothing. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Battery drain 0..1, 0 = full battery. */
    void setBatteryDrain (float newDrain) noexcept
    {
        batteryDrain.store (newDrain, std::memory_order_relaxed);
    }
    /** The "Battery" parameter as its normalised value 0..1 (1 = full). */
    void setBatteryLevel (float newLevel) noexcept
    {
        batteryLevel.store (newLevel, std::memory_order_relaxed);
    }
    float getBatteryLevel() const noexcept { return batteryLevel.load (std::memory_order_relaxed); }

    ReverbUnit& getReverb() noexcept { return reverb; }
    ChorusUnit& getChorus() noexcept { return *chorus; }
    DelayLineUnit& getEcho() noexcept { return *echo; }
    SpeakerSaturator& getSpeaker() noexcept { return speaker; }

    /** Clears the echo and the reverb's lines (the engine's reset fade). */
    void clearTails() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    const std::atomic<float>* driveModeValue;
    const std::atomic<float>* echoLevelValue;
    const std::atomic<float>* chaos;

    ShelvingEq shelves;
    DriveShaper drive;
    SpeakerSaturator speaker;
    std::unique_ptr<ChorusUnit> chorus;
    ReverbUnit reverb;
    std::unique_ptr<DelayLineUnit> echo;
    std::atomic<float> batteryDrain { 0.0f };
    std::atomic<float> batteryLevel { 1.0f };
    BatteryFilter battery;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> chargeRamp { 1.0f };
    OutputVolume outputVolume;
    double sampleRate = 44100.0;
    juce::int64 chorusSeed;
};

} // namespace zr5
