/*
 * Checks the display texts that ReadoutFormat builds from a control's id and value, mostly by
 * running tables of inputs against the exact string expected. Faders go through forSlider, which
 * works from either the position p or the value v depending on the id, while switches go through
 * forSwitch and compare with exactly one. The remaining texts, for swatches, velocity, sidechain
 * and output level, have their own functions and their own rules for odd input. The rounding
 * helper is also tested alone, because a half rounded the other way would change a displayed
 * digit. No state is shared between the tests beyond constant tables.
 */
#include "editor/ReadoutFormat.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
// One forSlider call and its result. Numeric formats follow p and word lists follow v, so the
// input that does not matter is usually left at 0.0; the FEET2 row sets p to 1.0 and still gets
// its word from v.
struct SliderCase
{
    const char* id;
    // Position in 0..1. Plain faders show p * 99 in two digits: 0.7 gives 69.3 and reads 69.
    // Centred ones show (p - 0.5) * 198 with a sign: 0.75 gives 49.5 and reads +50, while a result
    // that rounds to zero reads 00 without a sign. DETUNE spans 24 steps instead, so 0.5 + 3/24
    // reads +03.
    double p;
    // Selects the word. FEET drops the fraction, so 2.7 picks entry 2, but ATTACKS needs an exact
    // match and 4.5 finds nothing. A value outside the list leaves the label with an empty word,
    // and the timing lists start at 1, not 0.
    double v;
    const char* expected;
};

// Every fader's label and format, with the points where rounding and word lookup can go wrong.
const SliderCase sliderCases[] = {
    { "FILTERFREQ", 0.0, 0.0, "CUTOFF: 00" },
    { "FILTERFREQ", 0.05, 0.0, "CUTOFF: 05" },        // 4.95 rounds up
    { "FILTERFREQ", 10.5 / 99.0, 0.0, "CUTOFF: 11" }, // exactly 10.5: away from zero, not to even
    { "FILTERFREQ", 1.0, 0.0, "CUTOFF: 99" },
    { "GLIDEMOD", 0.5, 0.0, "GLISSANDO: 50" }, // 49.5: a half, away from zero
    { "PWMMOD", 0.1, 0.0, "PWM: 10" },
    { "FILTERRES", 0.3, 0.0, "RESONANCE: 30" },
    { "FILTEREG", 0.7, 0.0, "FILTER ENV: 69" },
    { "ATTACK", 0.2, 0.0, "ATTACK: 20" },
    { "DECAY", 0.9, 0.0, "DECAY: 89" },
    { "SUSTAIN", 1.0, 0.0, "SUSTAIN: 99" },
    { "RELEASE", 0.01, 0.0, "RELEASE: 01" },
    { "CHORUS", 0.37, 0.0, "CHORUS: 37" },
    { "REVAMNT", 0.25, 0.0, "AMOUNT: 25" },
    { "REVTIME", 0.75, 0.0, "LENGTH: 74" },
    { "FXAMNT", 0.4, 0.0, "AMOUNT: 40" },
    { "DELAYTIMEC", 0.6, 0.0, "LENGTH: 59" },
    { "DRIVE", 0.8, 0.0, "DRIVE: 79" },
    { "VCFZ", 0.15, 0.0, "SC AMOUNT: 15" },
    { "LFOMOD", 0.45, 0.0, "LFO AMOUNT: 45" },
    { "LFOFREQ", 0.55, 0.0, "LFO SPEED: 54" },

    { "PITCHBEND", 0.5, 0.0, "PITCH: 00" },
    { "PITCHBEND", 0.0, 0.0, "PITCH: -99" },
    { "PITCHBEND", 1.0, 0.0, "PITCH: +99" },
    { "PITCHBEND", 0.5 - 5.0 / 198.0, 0.0, "PITCH: -05" },
    { "PITCHBEND", 0.5 + 2.5 / 198.0, 0.0, "PITCH: +03" },
    { "PITCHBEND", 0.5 - 2.5 / 198.0, 0.0, "PITCH: -03" },
    { "OSCMIX", 0.75, 0.0, "X-FADE: +50" },
    { "DETUNE2", 0.25, 0.0, "PITCH 2: -50" },
    { "FM", 0.5, 0.0, "FM: 00" },
    { "BASSBOOST", 0.49888, 0.0, "DARK: 00" },
    { "HIGHBOOST", 0.49888, 0.0, "BRIGHT: 00" },

    { "DETUNE", 0.0, 0.0, "PITCH 2: -12" },
    { "DETUNE", 0.5 - 9.0 / 24.0, 0.0, "PITCH 2: -09" },
    { "DETUNE", 0.5, 0.0, "PITCH 2: 00" },
    { "DETUNE", 0.5 + 3.0 / 24.0, 0.0, "PITCH 2: +03" },
    { "DETUNE", 0.5 + 5.0 / 24.0, 0.0, "PITCH 2: +05" },
    { "DETUNE", 1.0, 0.0, "PITCH 2: +12" },

    { "DRIFTAMNT", 0.0, 0.0, "BATTERY: 0" },
    { "DRIFTAMNT", 0.001, 0.0, "BATTERY: 1" },
    { "DRIFTAMNT", 0.125, 0.0, "BATTERY: 13" }, // 12.5: halves away from zero
    { "DRIFTAMNT", 0.5, 0.0, "BATTERY: 50" },
    { "DRIFTAMNT", 1.0, 0.0, "BATTERY: 100" },

    { "FEET", 0.0, 0.0, "OCT: 32" },
    { "FEET", 0.0, 2.7, "OCT: 8" }, // the whole part of v
    { "FEET2", 1.0, 3.0, "OCT: 4" },
    { "FEET", 0.0, 4.0, "OCT: " },
    { "OSC1WAVETYPE", 0.0, 0.0, "WAVE: PWM" },
    { "OSC1WAVETYPE", 0.0, 3.0, "WAVE: SAW" },
    { "OSC1WAVETYPE", 0.0, 4.0, "WAVE: TRI" },
    { "OSC2WAVETYPE", 0.0, 0.0, "WAVE 2: WN" },
    { "OSC2WAVETYPE", 0.0, 1.0, "WAVE 2: PULSE" },
    { "OSC2WAVETYPE", 0.0, 2.0, "WAVE 2: SQUARE" },
    { "ATTACKS", 0.0, 1.0, "ATTACK: 0" },
    { "ATTACKS", 0.0, 5.0, "ATTACK: 1/8D" },
    { "ATTACKS", 0.0, 10.0, "ATTACK: 1/1" },
    { "ATTACKS", 0.0, 0.0, "ATTACK: " },
    { "ATTACKS", 0.0, 4.5, "ATTACK: " }, // compared exactly
    { "DELAYTIME", 0.0, 1.0, "LENGTH: 1/16" },
    { "DELAYTIME", 0.0, 7.0, "LENGTH: 1/4D" },
    { "DELAYTIME", 0.0, 8.0, "LENGTH: 1/2" },
    { "DELAYTIME", 0.0, 9.0, "LENGTH: " },
    { "RATES", 0.0, 1.0, "LFO SPEED: 1/1" },
    { "RATES", 0.0, 6.0, "LFO SPEED: 1/32" },

    { "XFADEMOD", 0.5, 0.0, "" }, // no control on the panel
};

TEST (ReadoutFormat, EveryFaderReadsItsLabelAndValue)
{
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed id,
    // p and v tell apart rows that share an id.
    for (const auto& c : sliderCases)
        EXPECT_EQ (ReadoutFormat::forSlider (c.id, c.p, c.v), juce::String (c.expected))
            << c.id << " p=" << c.p << " v=" << c.v;
}

struct SwitchCase
{
    const char* id;
    const char* atOne;
    // Expected for whatever is not exactly 1, not just for 0.
    const char* otherwise;
};

TEST (ReadoutFormat, SwitchesPickTheFirstWordOnlyAtExactlyOne)
{
    const SwitchCase cases[] = {
        { "DETUNERANGE", "RANGE: OCT", "RANGE: FINE" },
        { "SNAP", "SYNC: ON", "SYNC: OFF" },
        { "DELAYSYNC", "SYNC: ON", "SYNC: OFF" },
        { "SYNCLFO", "SYNC: ON", "SYNC: OFF" },
        { "CONVAMNT", "SPEAKER: ON", "SPEAKER: OFF" },
        { "SLOPE", "KEY: ON", "KEY: OFF" },
        { "DRIVEONOFF", "DRIVE: CIRCUIT", "DRIVE: OD" },
        { "TIMINGZ", "ROUTING: PRE", "ROUTING: POST" },
        { "MODDEST", "TARGET: OSC 1", "TARGET: FILTER" },
        { "MONOPOLYSLIDER", "POLYPHONIC", "MONOPHONIC" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ReadoutFormat::forSwitch (c.id, 1.0f), juce::String (c.atOne)) << c.id;
        EXPECT_EQ (ReadoutFormat::forSwitch (c.id, 0.0f), juce::String (c.otherwise)) << c.id;
        // 0.999 would read as on if the value were rounded or compared with a half, so this row
        // pins the exact comparison.
        EXPECT_EQ (ReadoutFormat::forSwitch (c.id, 0.999f), juce::String (c.otherwise)) << c.id;
    }
    // A fader's id has no switch text and gives an empty string, even at 1.
    EXPECT_EQ (ReadoutFormat::forSwitch ("FILTERFREQ", 1.0f), juce::String());
    EXPECT_EQ (ReadoutFormat::lfoFade(), juce::String ("LFO FADE"));
}

TEST (ReadoutFormat, ButtonAndKnobTexts)
{
    // DARK is the one swatch here whose displayed word differs from its name; an unknown name such
    // as GREEN gives an empty string.
    EXPECT_EQ (ReadoutFormat::swatch ("DARK"), juce::String ("COLOR: GREY"));
    EXPECT_EQ (ReadoutFormat::swatch ("PURPLE"), juce::String ("COLOR: PURPLE"));
    EXPECT_EQ (ReadoutFormat::swatch ("ORANGE"), juce::String ("COLOR: ORANGE"));
    EXPECT_EQ (ReadoutFormat::swatch ("BLUE"), juce::String ("COLOR: BLUE"));
    EXPECT_EQ (ReadoutFormat::swatch ("BLACK"), juce::String ("COLOR: BLACK"));
    EXPECT_EQ (ReadoutFormat::swatch ("GREEN"), juce::String());

    // Exactly 1 is on; a value restored from an odd state reads off, as the engine treats it.
    EXPECT_EQ (ReadoutFormat::velocity (1), juce::String ("VELOCITY: ON"));
    EXPECT_EQ (ReadoutFormat::velocity (0), juce::String ("VELOCITY: OFF"));
    EXPECT_EQ (ReadoutFormat::velocity (2), juce::String ("VELOCITY: OFF"));
    EXPECT_EQ (ReadoutFormat::sidechain (1), juce::String ("SC: EXT"));
    EXPECT_EQ (ReadoutFormat::sidechain (0), juce::String ("SC: INT"));
    // A plain non-zero test would read -1 as EXT.
    EXPECT_EQ (ReadoutFormat::sidechain (-1), juce::String ("SC: INT"));

    // Levels are cut towards zero, not rounded: -12.7 shows -12 and 4.765 shows 4. -0.4 becomes 0
    // and must not keep its minus sign.
    const std::pair<double, const char*> levels[] = {
        { -12.7, "OUTPUT: -12 dB" }, { -0.4, "OUTPUT: 0 dB" }, { -192.0, "OUTPUT: -192 dB" },
        { 4.765, "OUTPUT: 4 dB" },   { 0.0, "OUTPUT: 0 dB" },
    };
    for (const auto& [db, text] : levels)
        EXPECT_EQ (ReadoutFormat::outputLevel (db), juce::String (text)) << db;
}

// The cases separate this rule from similar ones: rounding halves to even would turn 2.5 into 2
// and 12.5 into 12, and floor (x + 0.5) would turn -2.5 into -2. Values just under a half, such as
// 2.4999, must still go down.
TEST (ReadoutFormat, HalvesRoundAwayFromZero)
{
    const std::pair<double, int> cases[] {
        { 0.5, 1 },   { 1.5, 2 },   { 2.5, 3 },    { -2.5, -3 },  { 12.5, 13 },
        { 49.5, 50 }, { 98.5, 99 }, { 2.4999, 2 }, { 98.49, 98 }, { -0.4, 0 },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ (ReadoutFormat::roundHalfAway (value), expected) << value;
}

} // namespace
} // namespace zr5
