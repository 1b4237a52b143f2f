/*
 * Checks which packs a search text and a tag letter select, and how a filter object gives back the
 * selection that a search replaced. The fixture lays out packs with tagged and untagged files, an
 * empty pack and a hidden one. One test runs a table of cases against the static query; the other
 * takes filter objects through searches, colour filters and clears.
 */
#include "LibraryFixture.h"

#include "presets/ColourTags.h"
#include "presets/PackFilter.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
struct PackFiltering
    : ::testing::Test
    , LibraryFixture
{
    PackFiltering()
    {
        tagged ("presets/Bass/Sub Bass.kivo", "r");
        tagged ("presets/Bass/Wobble.kivo", "g");
        tagged ("presets/Leads/Saw Lead.kivo", "y\n");
        tagged ("presets/Pads/Warm Pad.kivo", "o");
        file ("presets/Notes/readme.txt");
        folder ("presets/Empty");
        tagged ("presets/.hidden/Bass Secret.kivo", "r");
    }

    void tagged (const juce::String& relative, const juce::String& tag) const
    {
        ColourTags::writeTag (file (relative), tag, folders.tags());
    }

    // Sorts the result, so the expected lists do not depend on the order packsHolding() returns.
    Names matching (const juce::String& text, const juce::String& letter) const
    {
        auto packs = PackFilter::packsHolding (folders, text, letter);
        std::sort (packs.begin(), packs.end());
        return relative (packs);
    }
};
} // namespace

TEST_F (PackFiltering, SelectsThePacksHoldingAMatchingFile)
{
    struct Case
    {
        const char* text;
        const char* letter;
        Names packs;
    };

    // The letter "e" takes files whatever their tag, even the untagged readme.txt. Text and letter
    // must fit the same file: Bass holds Wobble and also a file tagged "r", but they are two
    // files, so "wobble" with "r" finds nothing. ".kivo" finds nothing either, as the extension is
    // not searched.
    const Case cases[] = {
        { "", "e", { "presets/Bass", "presets/Leads", "presets/Notes", "presets/Pads" } },
        { "bass", "e", { "presets/Bass" } },
        { "LEAD", "e", { "presets/Leads" } },
        { ".kivo", "e", {} },
        { "", "r", { "presets/Bass" } },
        { "", "g", { "presets/Bass" } },
        { "", "y", {} }, // the tag holds a line end
        { "", "o", { "presets/Pads" } },
        { "wobble", "r", {} },
        { "sub", "r", { "presets/Bass" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (matching (c.text, c.letter), c.packs) << c.text << " / " << c.letter;
}

TEST_F (PackFiltering, ClearingTheSearchBringsBackTheSelectionFromBeforeIt)
{
    const auto bass = at ("presets/Bass"), leads = at ("presets/Leads"), pads = at ("presets/Pads");
    const juce::Array<juce::File> packList { bass, leads, pads };
    // Starts as true, so the first false below must have been written by clearSearch().
    bool rememberedAll = true;

    {
        PackFilter filter;
        EXPECT_EQ (filter.search (folders, "bass", { leads, pads }),
                   juce::Array<juce::File> { bass });
        // The search text still applies: Pads has the "o" tag but no file matching "bass". After
        // the clear the same call finds Pads.
        EXPECT_EQ (filter.colourFilter (folders, "o"), juce::Array<juce::File>());
        EXPECT_EQ (filter.getSearchText(), "bass");
        EXPECT_EQ (filter.clearSearch (packList, rememberedAll),
                   (juce::Array<juce::File> { leads, pads }));
        EXPECT_FALSE (rememberedAll);
        EXPECT_EQ (filter.getSearchText(), "");
        EXPECT_EQ (filter.colourFilter (folders, "o"), juce::Array<juce::File> { pads });
    }
    {
        PackFilter filter; // two searches in a row: the first one's result is remembered
        filter.search (folders, "bass", { leads });
        filter.search (folders, "lead", { bass });
        EXPECT_EQ (filter.clearSearch (packList, rememberedAll), juce::Array<juce::File> { bass });
    }
    {
        PackFilter filter; // an empty search remembers nothing
        filter.search (folders, "", { leads });
        EXPECT_EQ (filter.clearSearch (packList, rememberedAll), packList);
        EXPECT_TRUE (rememberedAll);
        // A second clear still returns the whole list, but the flag is now false: it was true for
        // the first one only.
        EXPECT_EQ (filter.clearSearch (packList, rememberedAll), packList);
        EXPECT_FALSE (rememberedAll);
    }
}

} // namespace zr5
