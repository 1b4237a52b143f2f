/*
 * Checks the built-in sounds in two ways. The Install tests write them to a temporary folder and
 * look at the files and the values built for them, using a parameter list of four in place of the
 * synthesizer's full one. The FactoryPresets tests go through the built-in table itself, without
 * touching the disk: names, pack indices, value ranges and how widely the features are spread over
 * the packs.
 */
#include "presets/FactoryContent.h"
#include "presets/PresetMatching.h"
#include "presets/PresetReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace zr5
{

namespace
{
// Each entry holds an id, a display name, a range and a default in the range's own units. The
// defaults give easy normalised values: 3 in 0 to 4 is 0.75, and a cutoff at the top of its range
// is 1 whatever the skew.
std::vector<PresetParameterInfo> someParameters()
{
    return { { "OSC1WAVETYPE", "OSC1 Wave", { 0.0f, 4.0f, 1.0f }, 3.0f },
             { "FILTERFREQ", "Filter Cutoff", { 60.0f, 18000.0f, 0.0f, 0.26f }, 18000.0f },
             { "FILTERRES", "Filter Resonance", { 0.0f, 1.0f }, 0.0f },
             { "CHORUS", "Chorus", { 0.0f, 1.0f, 1.0f }, 0.0f } };
}

struct Install : ::testing::Test
{
    ~Install() override { root.deleteRecursively(); }

    // The order matters: a preset's pack number is an index into packFolders, so the tests find
    // brass at 0, bass at 1 and pads at 2.
    FactoryContentLocations locations()
    {
        FactoryContentLocations result;
        result.initPreset = root.getChildFile ("settings/00 INIT.kivo");
        for (auto* name :
             { "01 BRASS + STRINGS", "02 BASS", "03 PADS", "04 LEADS", "05 PLUCKS + ARPS",
               "06 KEYS + ORGANS", "07 SYNTH + DRONES", "08 SFX + PERC", "09 CITY LIGHTS",
               "10 TAPE MEMORIES", "11 NIGHT SHIFT", "12 GLASS GARDEN" })
            result.packFolders.add (root.getChildFile ("presets").getChildFile (name));
        return result;
    }

    // Only a free name is picked here and no folder is made, so the installation has to create the
    // whole path. The random part keeps test runs in parallel apart.
    juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile (
                "zr5-factory-"
                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                {});
};
} // namespace

TEST_F (Install, WritesEverythingMissingAndNothingThatExists)
{
    const auto where = locations();
    const auto written = installFactoryContent (where, someParameters());

    // The init preset plus one file for each factory sound.
    EXPECT_EQ (written.size(), 1 + (int) factoryPresets().size());
    EXPECT_TRUE (where.initPreset.existsAsFile());
    EXPECT_TRUE (where.packFolders[0].getChildFile ("Analog Brass Kivo.kivo").existsAsFile());

    // Existing isn't enough: each file must also parse as a preset.
    for (const auto& file : written)
        EXPECT_TRUE (readPresetEntries (file).has_value()) << file.getFullPathName();

    // The user's edits and own files survive a second start; a deleted factory file comes back.
    const auto edited = where.packFolders[1].getChildFile ("Sub Square.kivo");
    // Not a readable preset on purpose: a file that exists is kept whatever it holds.
    edited.replaceWithText ("my own version");
    const auto own = where.packFolders[1].getChildFile ("Mine.kivo");
    own.replaceWithText ("mine");
    const auto deleted = where.packFolders[2].getChildFile ("Glass Pad.kivo");
    deleted.deleteFile();

    // The result lists what this call wrote, so only the deleted file may be in it.
    const auto again = installFactoryContent (where, someParameters());
    EXPECT_EQ (again, juce::Array<juce::File> { deleted });
    EXPECT_EQ (edited.loadFileAsString(), "my own version");
    EXPECT_EQ (own.loadFileAsString(), "mine");
}

TEST_F (Install, InitHoldsTheDefaultsAndFactorySoundsTheirValues)
{
    const auto parameters = someParameters();
    const auto init = defaultPresetSound (parameters);
    ASSERT_EQ (init.parameters.size(), parameters.size());
    EXPECT_EQ (init.parameters[0].normalisedValue, 0.75f);
    EXPECT_EQ (init.parameters[1].normalisedValue, 1.0f);

    const auto brass = factoryPresets().front();
    EXPECT_EQ (juce::String (brass.name), "Analog Brass Kivo");
    const auto sound = factoryPresetSound (brass, parameters);
    // The cutoff goes through the skewed range to 0..1 and back, which costs some float precision,
    // hence the tolerance around 800 Hz.
    EXPECT_NEAR (parameters[1].range.convertFrom0to1 (sound.parameters[1].normalisedValue), 800.0f,
                 0.01f);
    EXPECT_EQ (sound.parameters[0].normalisedValue, 0.75f);
    EXPECT_EQ (sound.extras.chorusAmount, brass.extras.chorusAmount);
}

TEST (FactoryPresets, EveryPackHoldsAtLeastSixUniquelyNamedSounds)
{
    std::map<int, juce::StringArray> names;
    for (const auto& preset : factoryPresets())
    {
        // Asserted rather than expected, so that a bad index ends the test before it is used as a
        // key below.
        ASSERT_GE (preset.pack, 0);
        ASSERT_LT (preset.pack, numFactoryPacksShipped);
        // Looked up before the name is added, or each would find itself. The lists are per pack,
        // so two packs may share a name.
        EXPECT_FALSE (names[preset.pack].contains (preset.name)) << preset.name;
        // The name becomes a file name, so making it legal must change nothing.
        EXPECT_TRUE (juce::File::createLegalFileName (preset.name) == juce::String (preset.name))
            << preset.name;
        names[preset.pack].add (preset.name);

        const auto& x = preset.extras;
        for (auto v :
             { x.chorusAmount, x.lfoFadeAmount, x.chaosAmount, x.arpIsOn, x.arpSync, x.arpSpeed })
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << preset.name;
    }

    // Counts over the pack numbers, not the map's entries: a pack without sounds gets an empty
    // list from operator[] and fails with 0.
    for (int pack = 0; pack < numFactoryPacksShipped; ++pack)
        EXPECT_GE (names[pack].size(), 6) << pack;
}

// What the synthesizer has beyond its oscillators and filter is heard in the factory sounds.
TEST (FactoryPresets, TheSoundsShowTheFmPairBatteryChaosArpeggiatorDuckerAndSpeaker)
{
    // The preset's own value for a parameter, or the given fallback when the preset doesn't list
    // it.
    const auto valueOf = [] (const FactoryPreset& preset, const char* id, float otherwise)
    {
        for (const auto& value : preset.values)
            if (juce::String (value.parameterId) == id)
                return value.value;
        return otherwise;
    };

    struct Feature
    {
        const char* what;
        std::function<bool (const FactoryPreset&)> isHeardIn;
    };
    // Each fallback fails its own condition, so a preset that doesn't mention the parameter never
    // counts: an unlisted FM reads as 0.5, and 0.5 != 0.5 is false.
    const Feature features[] = {
        { "the FM pair", [&] (const auto& p) { return valueOf (p, "FM", 0.5f) != 0.5f; } },
        { "the battery", [&] (const auto& p) { return valueOf (p, "DRIFTAMNT", 1.0f) < 1.0f; } },
        { "chaos", [] (const auto& p) { return p.extras.chaosAmount > 0.0f; } },
        { "the arpeggiator", [] (const auto& p) { return p.extras.arpIsOn > 0.5f; } },
        { "the ducker", [&] (const auto& p) { return valueOf (p, "VCFZ", 0.0f) > 0.0f; } },
        { "the speaker", [&] (const auto& p) { return valueOf (p, "CONVAMNT", 0.0f) > 0.5f; } },
    };

    for (const auto& feature : features)
    {
        // A set, so that many sounds in one pack still count as one pack.
        std::set<int> packs;
        for (const auto& preset : factoryPresets())
            if (feature.isHeardIn (preset))
                packs.insert (preset.pack);
        EXPECT_GE (packs.size(), 3u) << feature.what << " is heard in too few packs";
    }
}

} // namespace zr5
