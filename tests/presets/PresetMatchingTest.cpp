/*
 * Checks how the entries read from a preset file find their way to the host's parameters and to
 * the extra settings. matchPresetParameters walks the entries by place and confirms each by name,
 * giving one optional value per parameter, where empty means the file sets nothing.
 * readPresetExtras instead looks entries up by name, and extrasAfterLoading then merges the result
 * with the current extras. Several tests go through the real writer and parser, so a change to the
 * file layout shows up here as well.
 */
#include "presets/PresetMatching.h"
#include "presets/PresetReader.h"
#include "presets/PresetWriter.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
// A stretch of the host order with the places the pairing rules care about.
const juce::StringArray names { "OSC1 Wave",        "Attack Sync",
                                "Output",           "Dark",
                                "Sidechain Amount", "Chorus",
                                "Delay Sync",       "Delay Time Sync'd",
                                "LFO Sync",         "xFade Modulation" };

// Each entry made here holds a number. A test that needs an entry without one has to build its
// vector itself.
std::vector<PresetEntry> entries (std::initializer_list<std::pair<const char*, float>> list)
{
    std::vector<PresetEntry> result;
    for (const auto& [name, value] : list)
        result.push_back ({ name, value });
    return result;
}

// Gives the value at each index to the name at the same index. The values must be at least as many
// as the names, since the index is not checked; the extras keep their defaults.
PresetSound soundOf (const std::vector<float>& values)
{
    PresetSound sound;
    for (int i = 0; i < names.size(); ++i)
        sound.parameters.push_back ({ names[i], values[(size_t) i] });
    return sound;
}
} // namespace

TEST (PresetMatching, PairsEveryParameterWithItsOwnEntryInFilesOurWriterMakes)
{
    // The values have few enough digits to survive the six-digit text unchanged, so they can be
    // compared exactly after the round trip.
    const std::vector<float> values { 0.25f, 1.0f, 0.3f, 0.4f, 0.5f, 1.0f, 1.0f, 0.6f, 1.0f, 1.0f };
    const auto read = parsePresetText (createPresetText (soundOf (values)));
    ASSERT_TRUE (read.has_value());

    // The writer leaves the "Chorus" parameter out of its place and cuts names to 15 characters.
    // The pairing must therefore skip one place there, or every later parameter would take its
    // neighbour's entry, and must accept "Sidechain Amoun" for "Sidechain Amount".
    const auto matched = matchPresetParameters (*read, names);
    ASSERT_EQ (matched.size(), (size_t) names.size());

    for (int i = 0; i < names.size(); ++i)
    {
        // "Output" is not set from a preset, and the chorus travels as an extra, so both must stay
        // empty.
        if (names[i] == "Output" || names[i] == "Chorus")
            EXPECT_FALSE (matched[(size_t) i].has_value()) << names[i];
        else
            EXPECT_EQ (matched[(size_t) i], values[(size_t) i]) << names[i];
    }
}

TEST (PresetMatching, PairsOlderFilesThatHoldAnEntryAtTheChorusPlace)
{
    // Ten entries stand against ten names, so no place is skipped at "Chorus". The sync switches
    // take whatever name stands at their place ("Snap", "Sync Delay", "anything"), and "Zrsy" is
    // accepted for "Dark".
    const auto matched = matchPresetParameters (entries ({ { "OSC1 Wave", 0.5f },
                                                           { "Snap", 1.0f },
                                                           { "Output", 0.1f },
                                                           { "Zrsy", 0.2f },
                                                           { "Sidechain Amoun", 0.3f },
                                                           { "Chorus", 0.9f },
                                                           { "Sync Delay", 1.0f },
                                                           { "Delay Time Sync", 0.4f },
                                                           { "anything", 1.0f },
                                                           { "xFade Modulatio", 1.0f } }),
                                                names);

    // The sixth value is empty although the file holds 0.9 there: the entry uses up its place
    // without setting the parameter.
    const std::vector<std::optional<float>> expected {
        0.5f, 1.0f, std::nullopt, 0.2f, 0.3f, std::nullopt, 1.0f, 0.4f, 1.0f, 1.0f
    };
    EXPECT_EQ (matched, expected);
}

TEST (PresetMatching, LeavesParametersWhoseEntryDoesNotFit)
{
    const auto matched =
        matchPresetParameters (entries ({ { "OSC2 Wave", 0.5f },          // wrong name
                                          { "whatever", 1.0f },           // any name
                                          { "Output", 0.1f },             // never set
                                          { "Chaos", 0.2f },              // an extra
                                          { "Sidechain Amoun", 7.0f } }), // clamped
                               names);

    // A misfit costs just its own parameter: after "OSC2 Wave" is refused, "Attack Sync" still
    // gets 1. The 7.0 is limited to 1, and the names beyond the fifth entry stay empty because the
    // file has run out.
    const std::vector<std::optional<float>> expected { std::nullopt, 1.0f,         std::nullopt,
                                                       std::nullopt, 1.0f,         std::nullopt,
                                                       std::nullopt, std::nullopt, std::nullopt,
                                                       std::nullopt };
    EXPECT_EQ (matched, expected);
}

TEST (PresetMatching, SkipsEntriesWithoutAFiniteNumberButKeepsTheirPlace)
{
    // The first entry has no number but still fills its place; if it were dropped, -3 would be
    // tried against "OSC1 Wave". The -3 itself is limited to 0.
    std::vector<PresetEntry> list { { "OSC1 Wave", std::nullopt }, { "Attack Sync", -3.0f } };
    const auto matched = matchPresetParameters (list, names);
    EXPECT_FALSE (matched[0].has_value());
    EXPECT_EQ (matched[1], 0.0f);
}

TEST (PresetMatching, ReadsExtrasByTheFirstEntryOfTheirName)
{
    PresetSound sound;
    // The order is that of the fields: chorus, fade, chaos, then the arpeggiator's on, sync,
    // speed, synced speed, pattern and range.
    sound.extras = { 0.37f, 0.81f, 0.29f, 1.0f, 0.0f, 0.63f, 4.0f, 3.0f, 2.0f };
    auto read = parsePresetText (createPresetText (sound));
    ASSERT_TRUE (read.has_value());
    // A second "Chaos" at the end must lose to the 0.29 written earlier.
    read->push_back ({ "Chaos", 0.9f });

    const auto extras = readPresetExtras (*read);
    // Comparing as six-digit text ignores differences in the last bits of the float.
    EXPECT_EQ (formatPresetNumber (*extras.chorusAmount), "0.37");
    EXPECT_EQ (formatPresetNumber (*extras.lfoFadeAmount), "0.81");
    EXPECT_EQ (formatPresetNumber (*extras.chaosAmount), "0.29");
    EXPECT_EQ (extras.arpIsOn, 1.0f);
    EXPECT_EQ (extras.arpSync, 0.0f);
    EXPECT_EQ (formatPresetNumber (*extras.arpSpeed), "0.63");

    // 4/9 printed with six digits reads back as 3.999996: whole numbers are rounded.
    EXPECT_EQ (extras.arpSpeedSync, 4.0f);
    EXPECT_EQ (extras.arpPattern, 3.0f);
    EXPECT_EQ (extras.arpRange, 2.0f);
}

TEST (PresetMatching, ClampsExtrasIntoTheirRanges)
{
    // The arpeggiator steps are stored scaled down, so limits apply after scaling up: a synced
    // speed of 5.0 would become 45 and ends at 9, while a pattern of 2.0 becomes 4.
    const auto extras = readPresetExtras (entries ({ { "Chorus", 3.0f },
                                                     { "Chaos", -1.0f },
                                                     { "Arp Speed Sync'", 5.0f },
                                                     { "Arp Pattern", 2.0f },
                                                     { "Arp Range", 9.0f } }));
    EXPECT_EQ (extras.chorusAmount, 1.0f);
    EXPECT_EQ (extras.chaosAmount, 0.0f);
    EXPECT_EQ (extras.arpSpeedSync, 9.0f);
    EXPECT_EQ (extras.arpPattern, 4.0f);
    EXPECT_EQ (extras.arpRange, 3.0f);
    // An absent entry stays empty instead of becoming 0, which lets extrasAfterLoading treat "not
    // in the file" differently from "set to zero".
    EXPECT_FALSE (extras.lfoFadeAmount.has_value());
}

// What an absent arpeggiator entry means depends on "Arp On/Off". Without that entry the synced
// speed of 6 is kept; with it, the same missing speed becomes 0.
TEST (PresetMatching, AppliesExtrasOverTheCurrentOnes)
{
    PresetExtras current;
    current.chorusAmount = 0.4f;
    current.lfoFadeAmount = 0.5f;
    current.chaosAmount = 0.6f;
    current.arpIsOn = 1.0f;
    current.arpSpeedSync = 6.0f;
    current.arpPattern = 2.0f;
    current.arpRange = 1.0f;

    // Nothing in the file: fade and chaos to 0, chorus kept, the arpeggiator off with its settings.
    const auto absent = extrasAfterLoading ({}, current);
    EXPECT_EQ (absent.lfoFadeAmount, 0.0f);
    EXPECT_EQ (absent.chaosAmount, 0.0f);
    EXPECT_EQ (absent.chorusAmount, 0.4f);
    EXPECT_EQ (absent.arpIsOn, 0.0f);
    EXPECT_EQ (absent.arpSpeedSync, 6.0f);
    EXPECT_EQ (absent.arpPattern, 2.0f);
    EXPECT_EQ (absent.arpRange, 1.0f);

    // "Arp On/Off" present: the other arpeggiator entries count as 0 when absent; the range
    // applies.
    PresetFileExtras fromFile;
    fromFile.arpIsOn = 1.0f;
    fromFile.arpRange = 3.0f;
    fromFile.chorusAmount = 0.2f;
    const auto loaded = extrasAfterLoading (fromFile, current);
    EXPECT_EQ (loaded.arpIsOn, 1.0f);
    EXPECT_EQ (loaded.arpSpeedSync, 0.0f);
    EXPECT_EQ (loaded.arpPattern, 0.0f);
    EXPECT_EQ (loaded.arpRange, 3.0f);
    EXPECT_EQ (loaded.chorusAmount, 0.2f);
}

} // namespace zr5
