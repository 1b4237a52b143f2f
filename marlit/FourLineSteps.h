#pragma once

#include "engine/dsp/DelayLineUnit.h"

#include <array>
#include <cstddef>

namespace marlit
{

/** The time followers and storage steps of four of the reverb's eight lines side by side in SSE2:
    DelayLineUnit::followTime() and placeStep(), lane by lane the same operations, for lines that
    the reverb plans ahead of the audio; or the same steps on delays that glide along a straight
    line through a chunk.
*/
struct FourLineSteps
{
    using LineTaps = std::array<zr5::DelayLineUnit::StorageTap, 8>;

    /** Steps clocks[0..3] (the lines from firstLine on) through count samples: sample i's time
        targets are times[i][firstLine..firstLine + 3], and its taps go to
        taps[i][firstLine..firstLine + 3]. */
    static void place (zr5::DelayLineUnit::StorageClock* clocks, const std::array<float, 8>* times,
                       size_t firstLine, LineTaps* taps, int count) noexcept;

    /** Steps clocks[0..3] through count samples whose delays (in samples, inside the line) are
        startDelays[k] + (i + 1) x delaySteps[k] for sample i, placeStep()'s slots at each: the
        clocks' smoothed times stay as they are, their delays end on the last sample's. */
    static void glide (zr5::DelayLineUnit::StorageClock* clocks, const float* startDelays,
                       const float* delaySteps, size_t firstLine, LineTaps* taps,
                       int count) noexcept;
};

} // namespace marlit
