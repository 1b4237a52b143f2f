#pragma once

#include <array>

namespace zr5
{

/** One line of the eight-line reverbs. */
struct ReverbLine
{
    double baseDelaySeconds; ///< fixed delay, seconds (the sample counts are those at 44.1 kHz)
    double depthSeconds;     ///< modulation depth, seconds
    double lfoHz;            ///< rate of the line's triangle LFO, Hz
};

/** The eight lines shared by both products' reverbs: even lines feed the left output, odd lines
    the right. */
extern const std::array<ReverbLine, 8> reverbLineTable;

} // namespace zr5
