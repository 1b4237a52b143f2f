/*
 * Moves the arpeggiator's place in its step list by one per call; the index and the turn flags
 * live on between calls, so a pattern carries on while the list grows or shrinks.
 */
#include "engine/midi/ArpStepOrder.h"

namespace zr5
{

int ArpStepOrder::next (int pattern, int count, bool& restartPending) noexcept
{
    jassert (count > 0);

    switch (pattern)
    {
        case up:
            index = restartPending ? 0 : (index + 1) % count;
            restartPending = false;
            break;

        case down:
            // In C++ -1 % count is -1 for a count above 1, so going below 0 wraps to the top; with
            // a single step it is 0.
            if (restartPending)
                index = count - 1;
            else if ((index = (index - 1) % count) == -1)
                index = count - 1;
            restartPending = false;
            break;

        case upDown: // the ends are played once
            if (restartPending)
            {
                index = 0;
                restartPending = false;
            }
            else if (! upDownTurned)
            {
                // Three steps give 0, 1, 2, 1, 0, 1 from a restart.
                index = (index + 1) % count;
                if (index == count - 1)
                    upDownTurned = true;
            }
            else if (--index < 1)
            {
                index = 0;
                upDownTurned = false;
            }
            break;

        case downUp:
            if (restartPending)
            {
                index = count - 1;
                restartPending = false;
            }
            else if (! downUpTurned)
            {
                // Three steps give 2, 1, 0, 1, 2, 1 from a restart.
                if (--index < 1)
                {
                    index = 0;
                    downUpTurned = true;
                }
            }
            else
            {
                index = (index + 1) % count;
                if (index == count - 1)
                    downUpTurned = false;
            }
            break;

        case random:
            restartPending = false;
            index = randomSource.nextInt (count);
            break;

        // A pending restart is kept here, for the next pattern that does play.
        default: return -1;
    }

    // Notes released mid-pattern can leave the position beyond the shortened list: go on from
    // its top instead of playing a note that is not held.
    index = juce::jlimit (0, count - 1, index);
    return index;
}

} // namespace zr5
