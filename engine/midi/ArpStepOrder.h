#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** The order in which the arpeggiator walks its step list: the position in the list and the
    direction state of the up-down and down-up patterns.
*/
class ArpStepOrder
{
public:
    enum Pattern
    {
        up = 0,
        down = 1,
        upDown = 2,
        downUp = 3,
        random = 4
    };

    /** The next position in a list of count steps (count above 0), or -1 for a pattern that plays
        nothing. A pending restart starts the pattern at its first position (up, up-down: lowest;
        down, down-up: highest) and is cleared. The result always lies inside the list.
    */
    int next (int pattern, int count, bool& restartPending) noexcept;

    /** Forgets the direction of the up-down and down-up patterns. */
    void resetDirections() noexcept
    {
        upDownTurned = false;
        downUpTurned = false;
    }

    /** Back to the first position. */
    void resetPosition() noexcept { index = 0; }

    /** Reseeds the random pattern. */
    void setRandomSeed (juce::int64 seed) noexcept { randomSource.setSeed (seed); }

private:
    int index = 0;
    bool upDownTurned = false;
    bool downUpTurned = false;
    juce::Random randomSource;
};

} // namespace zr5
