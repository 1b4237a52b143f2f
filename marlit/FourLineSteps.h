#pragma once

#include "engine/dsp/DelayLineUnit.h"

#include <array>
#include <cstddef>

namespace marlit
{

/** The time followers and storage steps of four of the reverb's eight lines side by side in SSE2:
    DelayLineUnit::followTime() and placeStep(), lane by lane the same operations, for lines that
    the reverb plans ahead of the audio; and one line's reads over a chunk through which its
    delay glides along a straight line, four samples side by side.
*/
struct FourLineSteps
{
    using LineTaps = std::array<zr5::DelayLineUnit::StorageTap, 8>;

    /** Steps clocks[0..3] (the lines from firstLine on) through count samples: sample i's time
        targets are times[i][firstLine..firstLine + 3], and its taps go to
        taps[i][firstLine..firstLine + 3]. */
    static void place (zr5::DelayLineUnit::StorageClock* clocks, const std::array<float, 8>* times,
                       size_t firstLine, LineTaps* taps, int count) noexcept;

    /** Samples a call of readGliding() takes at most. */
    static constexpr int maximumGlide = 32;

    /** One line's reads over count (at most maximumGlide) samples whose delays, in samples, are
        startDelay + (i + 1) x delayStep for sample i, written at the slots from writeStart on
        (wrapping at length): each writeStorageTap()'s interpolation between the slots at and
        after writeSlot - delay, the fraction between them ceil (delay) - delay. Into reads[0 ..
        count - 1], and up to the next multiple of four past it (values to ignore). Every delay
        is at least count + 2 samples and less than the line's length - 2, so that no read is of
        a slot the count samples write. */
    static void readGliding (const float* line, int length, int writeStart, float startDelay,
                             float delayStep, int count, float* reads) noexcept;
};

} // namespace marlit
