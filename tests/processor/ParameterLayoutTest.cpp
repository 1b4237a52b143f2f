/*
 * Checks the parameter list the synthesizer shows its host against a hand-written table of order,
 * ids, names, ranges, choices and defaults. The table is the reference, so a parameter that is
 * added, moved or retuned has to change there too, in the same place. One test walks the host's
 * list and the table side by side. The other two look parameters up by id: one for where a default
 * lands on the normalised 0 to 1 scale, the other for how a requested value snaps to its interval.
 */
#include "processor/TestSynthAudioProcessor.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
// One expected parameter. An empty choices list marks a float parameter, whose range is compared;
// in a choice row the range numbers and symmetric are fillers that no check reads.
struct Row
{
    const char* id;
    const char* name;
    float start, end, interval, skew;
    bool symmetric;
    // In real units for a float parameter, an index for a choice: the 3 of OSC1WAVETYPE means Saw,
    // the fourth entry of its list.
    float defaultValue;
    juce::StringArray choices; // empty for float parameters
};

const juce::StringArray offOn { "Off", "On" };
const juce::StringArray feet { "32", "16", "8", "4" };

// Host order, as the layout must present it.
const std::vector<Row> expectedLayout {
    { "OSC1WAVETYPE",
      "OSC1 Wave",
      0,
      0,
      0,
      0,
      false,
      3,
      { "PWM", "Pulse", "Square", "Saw", "Tri" } },
    { "OSC2WAVETYPE",
      "OSC2 Wave",
      0,
      0,
      0,
      0,
      false,
      2,
      { "Noise", "Pulse", "Square", "Saw", "Tri" } },
    { "OSCMIX", "XFade", 0, 1, 0, 1, false, 1.0f, {} },
    { "DETUNERANGE", "Mode Pitch", 0, 0, 0, 0, false, 0, { "+/-1 semitone", "+/-1 oct" } },
    { "FEET", "OSC1 Oct", 0, 0, 0, 0, false, 2, feet },
    { "FEET2", "OSC2 Oct", 0, 0, 0, 0, false, 2, feet },
    { "MODDEST", "Target LFO", 0, 0, 0, 0, false, 0, { "Filter", "OSC1" } },
    { "GLIDEMOD", "Gliss", 0, 1, 0, 0.33f, false, 0.0f, {} },
    { "PITCHBEND", "OSC1 Pitch", -1, 1, 0.01f, 1, false, 0.0f, {} },
    { "LFOFREQ", "LFO SPD", 0.3f, 4, 0, 0.33f, false, 0.3f, {} },
    { "LFOMOD", "LFO Depth", 0, 1, 0, 0.4f, false, 0.0f, {} },
    { "PWMMOD", "SPD PWM", 0.2f, 4.5f, 0, 0.333f, false, 0.2f, {} },
    { "DETUNE", "OSC2 Pitch", -1, 1, 0.083333336f, 1, true, 0.0f, {} },
    { "FM", "FM", 0, 1, 0, 1, true, 0.5f, {} },
    { "ATTACK", "Attack", 0.015f, 3.2f, 0, 0.4f, false, 0.015f, {} },
    { "DECAY", "Decay", 0.02f, 18, 0, 0.333f, false, 0.02f, {} },
    { "SUSTAIN", "Sustain", 0.00001f, 1, 0, 1.3f, false, 1.0f, {} },
    { "RELEASE", "Release", 0.034f, 10, 0, 0.333f, false, 0.034f, {} },
    { "SNAP", "Attack Sync", 0, 0, 0, 0, false, 0, offOn },
    { "DRIVE", "Drive Amount", 1, 30, 0, 1.125f, false, 1.0f, {} },
    { "VOLUME", "Output", -192, 4.765f, 0, 7.5f, false, 0.0f, {} },
    { "MONOPOLYSLIDER", "Mono/Poly", 0, 0, 0, 0, false, 1, { "Mono", "Poly" } },
    { "FILTERFREQ", "Filter Cutoff", 60, 18000, 0, 0.26f, false, 18000.0f, {} },
    { "FILTERRES", "Filter Resonance", 0, 1, 0, 1, false, 0.0f, {} },
    { "FILTEREG", "Filter EG Depth", 0, 1, 0.01f, 1, false, 0.0f, {} },
    { "SLOPE", "Key Follow", 0, 0, 0, 0, false, 0, offOn },
    { "VCFZ", "Sidechain Amount", 0, 1, 0, 1.25f, false, 0.0f, {} },
    { "TIMINGZ", "Sidechain Routing", 0, 0, 0, 0, false, 1, { "Post", "Pre" } },
    { "BASSBOOST", "Dark", 0.1f, 10, 0, 0.29f, false, 1.0f, {} },
    { "HIGHBOOST", "Bright", 0.1f, 10, 0, 0.29f, false, 1.0f, {} },
    { "DRIFTAMNT", "Battery", 0, 1, 0, 12, false, 1.0f, {} },
    { "FXAMNT", "Delay Amount", 0, 0.4f, 0, 1, false, 0.0f, {} },
    { "REVAMNT", "Reverb Amount", 0, 0.8f, 0, 1, false, 0.0f, {} },
    { "CONVAMNT", "Speaker", 0, 0, 0, 0, false, 0, offOn },
    { "DRIVEONOFF", "Mode Drive", 0, 0, 0, 0, false, 1, { "OD", "Circuit" } },
    { "CHORUS", "Chorus", 0, 0, 0, 0, false, 0, offOn },
    { "DELAYSYNC", "Delay Sync", 0, 0, 0, 0, false, 0, offOn },
    { "DELAYTIME", "Delay Time Sync'd", 1, 8, 1, 1, true, 1.0f, {} },
    { "DELAYTIMEC", "Delay Time Free", 0.05f, 1, 0, 1, true, 0.05f, {} },
    { "REVTIME", "Reverb Length", 0.25f, 1, 0, 0.66f, true, 0.25f, {} },
    { "DETUNE2", "Pitch OSC2", -1, 1, 0, 1, true, 0.0f, {} },
    { "RATES", "LFO Rate Sync'd", 1, 6, 1, 1, true, 1.0f, {} },
    { "SYNCLFO", "LFO Sync", 0, 0, 0, 0, false, 0, offOn },
    { "XFADEMOD", "xFade Modulation", 0, 0, 0, 0, false, 0, offOn },
    { "ATTACKS", "Attack Sync'd", 1, 10, 1, 1, true, 1.0f, {} },
};

class ParameterLayoutTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so values set by the snapping test do not
    // reach the checks of the defaults.
    TestSynthAudioProcessor processor;
};
} // namespace

TEST_F (ParameterLayoutTest, HostSeesEveryParameterInTableOrder)
{
    const auto& hostParameters = processor.getParameters();
    // A fatal check, since the loop below indexes the host's list by the table's length.
    ASSERT_EQ (hostParameters.size(), (int) expectedLayout.size());

    for (size_t i = 0; i < expectedLayout.size(); ++i)
    {
        const auto& row = expectedLayout[i];
        SCOPED_TRACE (row.id);

        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParameters[(int) i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), row.id);
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_EQ (withId->getName (100), row.name);
        EXPECT_TRUE (withId->isAutomatable());

        if (row.choices.isEmpty())
        {
            auto* asFloat = dynamic_cast<juce::AudioParameterFloat*> (withId);
            ASSERT_NE (asFloat, nullptr);
            const auto& range = asFloat->range;
            EXPECT_FLOAT_EQ (range.start, row.start);
            EXPECT_FLOAT_EQ (range.end, row.end);
            EXPECT_FLOAT_EQ (range.interval, row.interval);
            EXPECT_FLOAT_EQ (range.skew, row.skew);
            EXPECT_EQ (range.symmetricSkew, row.symmetric);
            // The parameter reports its default normalised, so it goes back through the range
            // before it is compared. The check after it sees that a new processor also stands at
            // that default.
            EXPECT_FLOAT_EQ (asFloat->convertFrom0to1 (withId->getDefaultValue()),
                             row.defaultValue);
            EXPECT_FLOAT_EQ (asFloat->get(), row.defaultValue);
        }
        else
        {
            auto* asChoice = dynamic_cast<juce::AudioParameterChoice*> (withId);
            ASSERT_NE (asChoice, nullptr);
            EXPECT_EQ (asChoice->choices, row.choices);
            EXPECT_EQ (asChoice->getIndex(), (int) row.defaultValue);
            // The raw value of a choice is its index and not its normalised position: 3 for
            // OSC1WAVETYPE, where the host sees 0.75.
            EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (row.id)->load(),
                             row.defaultValue);
        }
    }
}

TEST_F (ParameterLayoutTest, NormalisedDefaultsFollowTheSkew)
{
    // Worked through the skew: VOLUME at 0 lies (0 + 192) / 196.765 = 0.9758 along its range, and
    // 0.9758 to the power 7.5 is 0.832. A choice has even steps, so index 3 of 0 to 4 gives 0.75.
    const std::vector<std::pair<const char*, float>> cases {
        { "FILTERFREQ", 1.0f },    { "VOLUME", 0.83205f }, { "BASSBOOST", 0.49888f },
        { "DRIFTAMNT", 1.0f },     { "LFOFREQ", 0.0f },    { "MONOPOLYSLIDER", 1.0f },
        { "OSC1WAVETYPE", 0.75f },
    };

    for (auto& [id, normalised] : cases)
        EXPECT_NEAR (processor.parameters.getParameter (id)->getDefaultValue(), normalised, 1.0e-4f)
            << id;
}

TEST_F (ParameterLayoutTest, SteppedParametersSnapToTheirGrid)
{
    // An id, a requested real value and the grid point nearest to it. DETUNE counts twelfths up
    // from -1: 0.2 is 14.4 steps above the start, and 14 steps land on 2/12.
    const std::vector<std::tuple<const char*, float, float>> cases {
        { "DELAYTIME", 3.4f, 3.0f },    { "RATES", 5.6f, 6.0f },
        { "ATTACKS", 9.2f, 9.0f },      { "DETUNE", 0.2f, 2.0f / 12.0f },
        { "PITCHBEND", 0.123f, 0.12f }, { "FILTEREG", 0.456f, 0.46f },
    };

    for (auto& [id, requested, snapped] : cases)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (requested));
        // The value went to the normalised scale and back, so it can miss the grid point by a
        // rounding error.
        EXPECT_NEAR (processor.parameters.getRawParameterValue (id)->load(), snapped, 1.0e-5f)
            << id;
    }
}

} // namespace zr5
