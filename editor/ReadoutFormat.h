#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>

namespace zr5
{

/** The texts the panel's controls write into the wave display while they are pointed at or moved.

    Every readout is a label, ": " and a value. The value comes from the control's proportion p
    (0..1 through its range and skew) or its value v (a step number or a choice index); switches
    choose a word from the normalised parameter value, the first word only when it is exactly 1.
    Plain functions, no display needed.
*/
namespace ReadoutFormat
{
/** Rounds halves away from zero (juce::roundToInt rounds them to even): 2.5 gives 3, -2.5 gives
    -3. Both products' readouts count with it. */
inline int roundHalfAway (double x) noexcept
{
    return (int) std::round (x);
}

/** The sign of a whole number r ("-" below 0, "+" above, none at 0) and the "0" that makes a
    one-digit magnitude two digits: what goes before the digits of a signed readout. */
inline juce::String signAndPad (int r)
{
    juce::String text;
    if (r < 0)
        text << "-";
    else if (r > 0)
        text << "+";
    if (std::abs (r) <= 9)
        text << "0";
    return text;
}

/** r with its sign in two digits: "-99" .. "-01", "00", "+01" .. "+99". Both products' signed
    readouts write it. */
inline juce::String signedTwoDigits (int r)
{
    return signAndPad (r) + juce::String (std::abs (r));
}

/** A whole number in two digits at least, a "0" before one digit: "00" .. "09", "10" .. "99",
    "100". Both products' plain readouts write it. */
inline juce::String twoDigits (int n)
{
    return (std::abs (n) <= 9 ? "0" : "") + juce::String (n);
}

/** round (p x 99), "0"-padded to two digits: "00" at p = 0, "99" at p = 1. */
juce::String twoDigit (double p);

/** round ((p - 0.5) x 198) with its sign ("+", "-", none at 0), two digits: "-99" .. "+99". */
juce::String signedTwoDigit (double p);

/** OSC2 pitch in semitones, (p - 0.5) x 24, signed like signedTwoDigit and written unrounded. */
juce::String semitones (double p);

/** The battery's 0..100: 0 only at the very bottom, 1 for anything above it, halves rounded up. */
juce::String battery (double p);

/** The readout of a fader by its parameter ID ("CUTOFF: 42"); empty for an unknown ID. A value
    outside a word table leaves the text ending in ": ". */
juce::String forSlider (const juce::String& parameterId, double p, double v);

/** The readout of a switch or toggle by its parameter ID from the parameter's normalised value
    ("SYNC: ON"); MONOPOLYSLIDER gives the bare word. Empty for an unknown ID. */
juce::String forSwitch (const juce::String& parameterId, float normalisedValue);

/** The fixed text of the LFO fade toggle. */
juce::String lfoFade();

/** The icon and mode buttons' texts. */
juce::String swatch (const juce::String& swatchName);
juce::String velocity (int setting);
juce::String sidechain (int setting);
juce::String outputLevel (double decibels);
} // namespace ReadoutFormat

} // namespace zr5
