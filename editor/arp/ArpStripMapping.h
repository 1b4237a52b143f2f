#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** The arpeggiator strip's tables: where its stepped sliders snap, how slider positions become
    the arpeggiator's settings, and the readout texts of its controls.
*/
namespace ArpStripMapping
{
/** Where a drag leaves a stepped slider.

    value: the dragged value (0 .. numSteps - 1); width, height: the slider's size in pixels;
    positionOfValue: the value's position in pixels along the slider. A slider too narrow for a row
    of squares of its height snaps to the nearest step (a tie to the lower); otherwise the squares
    are centred in the width and the value goes to the nearest square.
*/
double snapStep (double value, int numSteps, int width, int height, double positionOfValue);

/** Settings from slider positions p (0..1). */
float patternFor (double proportion);   // 0 up, 1 down, 2 up/down
float rangeFor (double proportion);     // octaves added, 0..2
float speedFor (double proportion);     // free rate, 0..1
float speedSyncFor (double proportion); // sync division index, 0..9

juce::String onOffReadout (bool on);
juce::String syncReadout (bool on);
juce::String patternReadout (float pattern);
juce::String rangeReadout (float range);
juce::String speedReadout (double proportion);
juce::String speedSyncReadout (float speedSync);
} // namespace ArpStripMapping

} // namespace zr5
