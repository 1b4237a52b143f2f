#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>

namespace zr5
{

/** The arpeggiator's six settings, owned by the processor.

    The editor's arpeggiator strip writes them on the message thread, the arpeggiator reads them on
    the audio thread every block, and the processor saves them as the state attributes
    "ARP_PATTERN", "ARP_RANGE", "ARP_SPEED", "ARP_ISSYNC", "ARP_SPEEDSYNC" and "ARP_ISON".
*/
struct ArpSettings
{
    /** 0 up, 1 down, 2 up-down, 3 down-up, 4 random; any other value plays nothing. */
    std::atomic<float> pattern { 0.0f };
    /** Octaves added above each held note: 0, 1, 2 or 3; any other value adds none. */
    std::atomic<float> range { 0.0f };
    /** Free rate, 0 (a step every 1.5 s) to 1 (about 38 ms). */
    std::atomic<float> speed { 0.5f };
    /** 0 free, any other value locked to the host tempo. */
    std::atomic<float> sync { 1.0f };
    /** Synced note value, 0 to 9 (truncated). */
    std::atomic<float> speedSync { 4.0f };
    /** 0 off, any other value on. */
    std::atomic<float> isOn { 0.0f };

    static constexpr float minSpeed = 0.0f;
    static constexpr float maxSpeed = 1.0f;

    /** A speed from outside (a saved state, a preset) brought into 0..1; NaN gives the default. */
    static float clampedSpeed (float newSpeed) noexcept
    {
        if (! std::isfinite (newSpeed))
            return std::isnan (newSpeed) ? 0.5f : (newSpeed > 0.0f ? maxSpeed : minSpeed);

        return juce::jlimit (minSpeed, maxSpeed, newSpeed);
    }
};

} // namespace zr5
