/*
 * Turns a control's position or value into the short text of the readout. forSlider and forSwitch
 * find the parameter ID in a table; a slider's row names a format, which valueText applies, and a
 * switch's row holds its two words. Number formats work on p, the proportion of the fader's
 * travel, and word formats on v, the value in the fader's own range. An ID without a row gives an
 * empty string.
 */
#include "editor/ReadoutFormat.h"

#include <cmath>
#include <sstream>

namespace zr5
{
namespace ReadoutFormat
{
namespace
{
enum class Format
{
    twoDigit,
    signedTwoDigit,
    semitones,
    battery,
    wholeWords, // the whole part of v picks the word
    exactWords  // v must equal the word's number exactly
};

/** Words for the numbers first, first + 1, ... */
struct Words
{
    int first;
    // The list merely points to its array, which lives as long as the namespace-scope table it
    // initialises. A copy kept from a temporary Words would dangle.
    std::initializer_list<const char*> words;
};

const Words octaves { 0, { "32", "16", "8", "4" } };
const Words osc1Waves { 0, { "PWM", "PULSE", "SQUARE", "SAW", "TRI" } };
const Words osc2Waves { 0, { "WN", "PULSE", "SQUARE", "SAW", "TRI" } };
// Steps count from 1, so value 1 reads "0" and value 4 reads "1/8".
const Words attackSteps {
    1, { "0", "1/16", "1/8t", "1/8", "1/8D", "1/4t", "1/4", "1/4D", "1/2", "1/1" }
};
const Words delaySteps { 1, { "1/16", "1/8t", "1/8", "1/8D", "1/4t", "1/4", "1/4D", "1/2" } };
const Words lfoRates { 1, { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32" } };

struct SliderReadout
{
    const char* parameterId;
    const char* label;
    Format format;
    // Required for wholeWords and exactWords, where valueText dereferences it without a test; rows
    // of the other formats leave it null.
    const Words* words = nullptr;
};

// These labels need not match the printed ones: GLIDEMOD reads GLISSANDO here and TIME in
// PanelLayout.
const SliderReadout sliderReadouts[] = {
    { "GLIDEMOD", "GLISSANDO", Format::twoDigit },
    { "PITCHBEND", "PITCH", Format::signedTwoDigit },
    { "FEET", "OCT", Format::wholeWords, &octaves },
    { "PWMMOD", "PWM", Format::twoDigit },
    { "OSC1WAVETYPE", "WAVE", Format::wholeWords, &osc1Waves },
    { "OSCMIX", "X-FADE", Format::signedTwoDigit },
    { "OSC2WAVETYPE", "WAVE 2", Format::wholeWords, &osc2Waves },
    { "FEET2", "OCT", Format::wholeWords, &octaves },
    { "DETUNE", "PITCH 2", Format::semitones },
    { "DETUNE2", "PITCH 2", Format::signedTwoDigit },
    { "FM", "FM", Format::signedTwoDigit },
    { "FILTERFREQ", "CUTOFF", Format::twoDigit },
    { "FILTERRES", "RESONANCE", Format::twoDigit },
    { "FILTEREG", "FILTER ENV", Format::twoDigit },
    { "ATTACK", "ATTACK", Format::twoDigit },
    { "ATTACKS", "ATTACK", Format::exactWords, &attackSteps },
    { "DECAY", "DECAY", Format::twoDigit },
    { "SUSTAIN", "SUSTAIN", Format::twoDigit },
    { "RELEASE", "RELEASE", Format::twoDigit },
    { "DRIFTAMNT", "BATTERY", Format::battery },
    { "CHORUS", "CHORUS", Format::twoDigit },
    { "REVAMNT", "AMOUNT", Format::twoDigit },
    { "REVTIME", "LENGTH", Format::twoDigit },
    { "FXAMNT", "AMOUNT", Format::twoDigit },
    { "DELAYTIME", "LENGTH", Format::exactWords, &delaySteps },
    { "DELAYTIMEC", "LENGTH", Format::twoDigit },
    { "DRIVE", "DRIVE", Format::twoDigit },
    { "BASSBOOST", "DARK", Format::signedTwoDigit },
    { "HIGHBOOST", "BRIGHT", Format::signedTwoDigit },
    { "VCFZ", "SC AMOUNT", Format::twoDigit },
    { "LFOMOD", "LFO AMOUNT", Format::twoDigit },
    { "LFOFREQ", "LFO SPEED", Format::twoDigit },
    { "RATES", "LFO SPEED", Format::exactWords, &lfoRates },
};

struct SwitchReadout
{
    const char* parameterId;
    const char* label; // nullptr: the word alone
    const char* wordAtOne;
    const char* wordOtherwise;
};

const SwitchReadout switchReadouts[] = {
    { "DETUNERANGE", "RANGE", "OCT", "FINE" },
    { "SNAP", "SYNC", "ON", "OFF" },
    { "DELAYSYNC", "SYNC", "ON", "OFF" },
    { "SYNCLFO", "SYNC", "ON", "OFF" },
    { "CONVAMNT", "SPEAKER", "ON", "OFF" },
    { "SLOPE", "KEY", "ON", "OFF" },
    { "DRIVEONOFF", "DRIVE", "CIRCUIT", "OD" },
    { "TIMINGZ", "ROUTING", "PRE", "POST" },
    { "MODDEST", "TARGET", "OSC 1", "FILTER" },
    { "MONOPOLYSLIDER", nullptr, "POLYPHONIC", "MONOPHONIC" },
};

// Gives the word for v, or an empty string when the table has none. In octaves 2.7 has the whole
// part 2 and reads "8". In attackSteps, which needs exact numbers, 3 gives position 3 - 1 = 2 and
// reads "1/8t", while 3.5 gives nothing.
juce::String wordFor (const Words& table, double v, bool wholePart)
{
    int index = 0;
    if (wholePart)
    {
        // A double becomes an int by dropping its fraction; values far outside any table stay so.
        if (! (std::abs (v) < 1.0e6))
            return {};
        // The negated comparison above also turns NaN away, since a comparison with NaN is false,
        // so this cast gets a value that fits an int.
        index = (int) v;
    }
    else
    {
        index = (int) std::floor (v);
        if (! (std::abs (v) < 1.0e6) || (double) index != v)
            return {};
    }

    const int position = index - table.first;
    if (position < 0 || position >= (int) table.words.size())
        return {};
    return table.words.begin()[position];
}

juce::String valueText (const SliderReadout& readout, double p, double v)
{
    switch (readout.format)
    {
        case Format::twoDigit: return twoDigit (p);
        case Format::signedTwoDigit: return signedTwoDigit (p);
        case Format::semitones: return semitones (p);
        case Format::battery: return battery (p);
        case Format::wholeWords: return wordFor (*readout.words, v, true);
        case Format::exactWords: return wordFor (*readout.words, v, false);
    }
    return {};
}
} // namespace

// Scales by 99, not 100, so that full travel still fits two digits: 0.25 gives 24.75 before
// rounding.
juce::String twoDigit (double p)
{
    return twoDigits (roundHalfAway (p * 99.0));
}

// Puts zero at mid-travel: p of 0 gives -99, 0.5 gives 0 and 1 gives 99.
juce::String signedTwoDigit (double p)
{
    return signedTwoDigits (roundHalfAway ((p - 0.5) * 198.0));
}

juce::String semitones (double p)
{
    // Full travel spans 12 semitones either way, so 0.75 gives 6. The digits come from the
    // unrounded size, printed with the stream's default of six significant digits and no trailing
    // zeros, so 0.6 prints 2.4; signAndPad gets the rounded value.
    const double s = (p - 0.5) * 24.0;
    std::ostringstream magnitude;
    magnitude << std::abs (s);
    return signAndPad (roundHalfAway (s)) + juce::String (magnitude.str());
}

juce::String battery (double p)
{
    auto x = (float) (p * 100.0);
    // Anything above zero shows at least 1, so a nearly empty battery does not read as 0: p of
    // 0.004 gives 0.4, raised to 1.
    if (x > 0.0f)
        x = std::max (1.0f, x);
    return juce::String (roundHalfAway (x));
}

juce::String forSlider (const juce::String& parameterId, double p, double v)
{
    // A known ID whose value has no word still gives its label, as "ATTACK: " for ATTACKS at 3.5.
    for (const auto& readout : sliderReadouts)
        if (parameterId == readout.parameterId)
            return juce::String (readout.label) + ": " + valueText (readout, p, v);
    return {};
}

juce::String forSwitch (const juce::String& parameterId, float normalisedValue)
{
    for (const auto& readout : switchReadouts)
    {
        if (parameterId != readout.parameterId)
            continue;
        // The comparison is exact, so 0.99 still picks wordOtherwise.
        const juce::String word =
            normalisedValue == 1.0f ? readout.wordAtOne : readout.wordOtherwise;
        return readout.label == nullptr ? word : juce::String (readout.label) + ": " + word;
    }
    return {};
}

juce::String lfoFade()
{
    return "LFO FADE";
}

juce::String swatch (const juce::String& swatchName)
{
    static const std::pair<const char*, const char*> texts[] = {
        { "DARK", "COLOR: GREY" }, { "PURPLE", "COLOR: PURPLE" }, { "ORANGE", "COLOR: ORANGE" },
        { "BLUE", "COLOR: BLUE" }, { "BLACK", "COLOR: BLACK" },
    };
    for (const auto& [name, text] : texts)
        if (swatchName == name)
            return text;
    return {};
}

// Exactly 1 is on, as the engine reads these settings; anything else restored from an odd state
// reads as off.
juce::String velocity (int setting)
{
    return juce::String ("VELOCITY: ") + (setting == 1 ? "ON" : "OFF");
}

// Same rule as velocity: a setting of 2 reads INT, just as 0 does.
juce::String sidechain (int setting)
{
    return juce::String ("SC: ") + (setting == 1 ? "EXT" : "INT");
}

juce::String outputLevel (double decibels)
{
    // Drops the fraction towards zero, so -12.7 reads -12 and -0.9 reads 0. The bound on the next
    // line keeps the cast within an int and turns infinities and NaN into 0.
    const double whole = std::trunc (decibels);
    const int n = std::abs (whole) < 1.0e9 ? (int) whole : 0;
    return "OUTPUT: " + juce::String (n) + " dB";
}
} // namespace ReadoutFormat
} // namespace zr5
