// The editor's tables and maths, without a display.

#include "editor/EditorScaling.h"
#include "editor/HorizontalCustomSwitch.h"
#include "editor/PanelLayout.h"
#include "editor/PanelThemes.h"
#include "editor/SliderGeometry.h"
#include "editor/VerticalCustomSwitch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zr5
{
namespace
{

TEST (EditorScaling, FirstSizeFollowsTheStoredScaleWithinTheLimits)
{
    // Width is scale times 2174, and the height goes with it: 1306 / 2.6005 is 502.2 and is
    // expected as 503. A scale of 0.1 asks for 217 and gets the lower limit. NaN compares false
    // with everything, so limits alone cannot be relied on to catch it; it must give the default
    // size.
    struct Case
    {
        float scale;
        int width, height;
    };
    const Case cases[] {
        { 1306.0f / 2174.0f, 1306, 503 }, // the default
        { 1.0f, 2174, 836 },
        { 1000.0f / 2174.0f, 1000, 385 },
        { 1617.0f / 2174.0f, 1617, 622 },
        { 0.1f, 838, 323 }, // out of range: held at the limits
        { 5.0f, 2174, 836 },
        { std::nanf (""), 1306, 503 },
    };
    for (auto& c : cases)
    {
        const auto size = EditorScaling::initialSize (c.scale);
        EXPECT_EQ (size.x, c.width) << c.scale;
        EXPECT_EQ (size.y, c.height) << c.scale;
    }
}

TEST (EditorScaling, EveryWidthComesBackFromTheScaleItStores)
{
    // Whatever width the editor has, the scale it stores opens it again at that width and at
    // the one height that goes with it; a size opened from a scale stores that scale again.
    for (int width = EditorScaling::minWidth; width <= EditorScaling::maxWidth; ++width)
    {
        // Stored scales are floats, so width / 2174 * 2174 can land just beside the whole number;
        // each width from minWidth to maxWidth has to survive that. ASSERT ends the test at the
        // first failing width instead of reporting hundreds.
        const auto size = EditorScaling::initialSize (EditorScaling::scaleForWidth ((float) width));
        ASSERT_EQ (size.x, width);
        ASSERT_EQ (EditorScaling::initialSize (EditorScaling::scaleForWidth ((float) size.x)),
                   size);
        ASSERT_NEAR ((double) size.x / size.y, EditorScaling::aspectRatio(), 0.01) << width;
    }
}

TEST (EditorScaling, WaveDisplayScalesWithTheEditor)
{
    // The height here is 502, not the 503 of the opening size, and the rectangle is the same: 137
    // * 502 / 836 is 82.3 and 137 * 503 / 836 is 82.4, both cut to 82.
    EXPECT_EQ (EditorScaling::waveDisplayBounds (1306.0f, 502.0f),
               juce::Rectangle<int> (46, 82, 227, 147));
    EXPECT_EQ (EditorScaling::waveDisplayBounds (2174.0f, 836.0f),
               juce::Rectangle<int> (78, 137, 378, 245));
    EXPECT_FLOAT_EQ (EditorScaling::scaleForWidth (1000.0f), 1000.0f / 2174.0f);
    // This ratio is not quite 2174 / 836, which is 2.60047847; the two part at the eighth decimal,
    // and the 1e-12 tolerance would reject the plain quotient.
    EXPECT_NEAR (EditorScaling::aspectRatio(), 2.6004784107208252, 1e-12);
}

TEST (SliderGeometry, SteppedCapSnapsTheUpperTravel)
{
    // Offsets count down from the top of the track. In the upper part a raw offset moves on to a
    // stop, and the stops lie 7 to 9 apart: 9.0 stays at 9, 9.1 goes to 17. A step can end a
    // little before its stop, as 33.0 gives 34 but 33.5 already gives 43. From 89.5 on the cap
    // moves freely, so 89.5 and 194 come back unchanged.
    const std::pair<float, float> cases[] {
        { 0.0f, 0.0f },   { 0.5f, 9.0f },   { 9.0f, 9.0f },   { 9.1f, 17.0f },
        { 26.0f, 26.0f }, { 33.0f, 34.0f }, { 33.5f, 43.0f }, { 42.0f, 43.0f },
        { 49.0f, 50.0f }, { 57.0f, 58.0f }, { 60.0f, 66.0f }, { 74.0f, 74.0f },
        { 80.0f, 82.0f }, { 89.0f, 90.0f }, { 89.5f, 89.5f }, { 194.0f, 194.0f },
    };
    for (auto& [raw, snapped] : cases)
        EXPECT_FLOAT_EQ (SliderGeometry::snapSteppedOffset (raw), snapped) << raw;
}

TEST (SliderGeometry, CapsAndLeversTravelTheirTracks)
{
    // The arguments are the proportion, the track height and the cap height. The cap can travel
    // 276 - 82 = 194 pixels, and a full value sits at offset 0 because y grows downwards; half way
    // is 97.
    EXPECT_FLOAT_EQ (SliderGeometry::capOffset (1.0, 276, 82), 0.0f);
    EXPECT_FLOAT_EQ (SliderGeometry::capOffset (0.0, 276, 82), 194.0f);
    EXPECT_FLOAT_EQ (SliderGeometry::capOffset (0.5, 276, 82), 97.0f);

    // Upright levers sit at the top when on, sideways ones at the right.
    VerticalCustomSwitch upright ("SLOPE", nullptr);
    upright.setSize (33, 84);
    // The travel is the switch's length less the lever's: 84 - 60 = 24 upright and 76 - 54 = 22
    // sideways. On is offset 0 for the upright switch but the far end for the sideways one, so the
    // two classes treat the same flag in opposite ways.
    EXPECT_EQ (upright.leverOffsetFor (60, true), 0);
    EXPECT_EQ (upright.leverOffsetFor (60, false), 24);
    HorizontalCustomSwitch sideways ("CONVAMNT", nullptr);
    sideways.setSize (76, 33);
    EXPECT_EQ (sideways.leverOffsetFor (54, false), 0);
    EXPECT_EQ (sideways.leverOffsetFor (54, true), 22);
}

TEST (SliderGeometry, BatteryBarsFollowTheFader)
{
    const float w = 78.0f, h = 215.0f;
    for (auto& bar : SliderGeometry::batteryBars (w, h, 1.0))
    {
        EXPECT_FLOAT_EQ (bar.getY(), 0.0f);
        EXPECT_FLOAT_EQ (bar.getHeight(), h);
    }
    // At zero the bars keep 13 % of the height, 27.95 of 215, and still stand on the bottom edge,
    // so they grow upwards until they fill it at 1.0. Horizontal places are fractions of the
    // width: the second bar starts at 0.781 * 78 = 60.9 and is 13.5 wide.
    const auto low = SliderGeometry::batteryBars (w, h, 0.0);
    EXPECT_NEAR (low[0].getHeight(), 0.13f * h, 1e-3f);
    EXPECT_NEAR (low[0].getBottom(), h, 1e-3f);
    EXPECT_NEAR (low[0].getX(), 0.025f * w, 1e-4f);
    EXPECT_NEAR (low[1].getX(), 0.781f * w, 1e-4f);
    EXPECT_NEAR (low[1].getWidth(), 0.173f * w, 1e-4f);
}

TEST (PanelThemes, TablesByTheme)
{
    struct Row
    {
        const char* swatch;
        juce::uint32 swatchColour, accent, dot, sectionNames, logo;
        float logoOpacity;
    };
    // The row order is the theme number, 0 for DARK to 4 for BLACK. Reordering the themes would
    // change what a given theme number looks like.
    const Row rows[] {
        { "DARK", 0xff909090, 0xff4f4f4f, 0xff6bd3ff, 0xff2ed0ff, 0xff6bd3ff, 0.6f },
        { "BLUE", 0xff71cfe6, 0xff4d97ad, 0xffffffff, 0xffffffff, 0xffffffff, 0.7f },
        { "PURPLE", 0xffd58cdf, 0xffa779ad, 0xffffffff, 0xffffffff, 0xffffffff, 0.7f },
        { "ORANGE", 0xffea9b52, 0xffa76b37, 0xffffffff, 0xffffffff, 0xffffffff, 0.7f },
        { "BLACK", 0xff181818, 0xff333333, 0xffdd424b, 0xffdd424b, 0xffdd424b, 0.7f },
    };
    for (int t = 0; t < 5; ++t)
    {
        const auto& r = rows[t];
        EXPECT_STREQ (PanelThemes::swatchName (t), r.swatch);
        EXPECT_EQ (PanelThemes::swatchColour (t).getARGB(), r.swatchColour) << t;
        EXPECT_EQ (PanelThemes::accentColour (t).getARGB(), r.accent) << t;
        EXPECT_EQ (PanelThemes::dotColour (t).getARGB(), r.dot) << t;
        const auto bg = PanelThemes::backgroundColours (t);
        EXPECT_EQ (bg.labels.getARGB(), 0xffffffffu);
        EXPECT_EQ (bg.sectionNames.getARGB(), r.sectionNames) << t;
        EXPECT_EQ (bg.logo.getARGB(), r.logo) << t;
        EXPECT_FLOAT_EQ (bg.logoOpacity, r.logoOpacity);
    }
    // One value below the range, the first one past it and one further out: each is invalid and
    // falls back to index 0, the DARK row, so a bad theme number never indexes outside the tables.
    for (int odd : { -1, 5, 7 })
    {
        EXPECT_FALSE (PanelThemes::isValid (odd));
        EXPECT_EQ (PanelThemes::lookupIndex (odd), 0);
    }
}

TEST (PanelLayout, EveryFaderAndSwitchHasItsPlace)
{
    using namespace PanelLayout;
    struct Row
    {
        const char* id;
        int x, y;
    };
    // Four pairs share one place: DETUNE and DETUNE2, ATTACK and ATTACKS, DELAYTIME and
    // DELAYTIMEC, LFOFREQ and RATES. Moving one of a pair means moving the other too.
    const Row faders[] {
        { "GLIDEMOD", 586, 138 },      { "PITCHBEND", 680, 138 },    { "FEET", 747, 138 },
        { "PWMMOD", 814, 138 },        { "OSC1WAVETYPE", 881, 138 }, { "OSCMIX", 983, 138 },
        { "OSC2WAVETYPE", 1085, 138 }, { "FEET2", 1153, 138 },       { "DETUNE", 1220, 138 },
        { "DETUNE2", 1220, 138 },      { "FM", 1402, 138 },          { "FILTERFREQ", 1517, 138 },
        { "FILTERRES", 1584, 138 },    { "FILTEREG", 1652, 138 },    { "ATTACK", 1892, 138 },
        { "ATTACKS", 1892, 138 },      { "DECAY", 1960, 138 },       { "SUSTAIN", 2026, 138 },
        { "RELEASE", 2093, 138 },      { "DRIFTAMNT", 1847, 517 },   { "CHORUS", 1690, 517 },
        { "REVAMNT", 1519, 517 },      { "REVTIME", 1586, 517 },     { "FXAMNT", 1306, 517 },
        { "DELAYTIME", 1374, 517 },    { "DELAYTIMEC", 1374, 517 },  { "DRIVE", 1159, 517 },
        { "HIGHBOOST", 1058, 517 },    { "BASSBOOST", 990, 517 },    { "VCFZ", 809, 517 },
        { "LFOMOD", 634, 517 },        { "LFOFREQ", 566, 517 },      { "RATES", 566, 517 },
    };
    for (auto& f : faders)
    {
        const auto* c = findControl (f.id);
        // ASSERT rather than EXPECT, because the pointer is dereferenced next and findControl
        // returns null for an unknown ID.
        ASSERT_NE (c, nullptr) << f.id;
        EXPECT_EQ (c->kind, ControlKind::fader);
        EXPECT_EQ (c->bounds, juce::Rectangle<int> (f.x, f.y, 34, 276)) << f.id;
    }
    const Row switches[] { { "DETUNERANGE", 1287, 229 }, { "SLOPE", 1720, 229 },
                           { "SNAP", 1825, 229 },        { "DELAYSYNC", 1441, 607 },
                           { "DRIVEONOFF", 1226, 607 },  { "TIMINGZ", 875, 607 },
                           { "MODDEST", 700, 607 } };
    for (auto& s : switches)
    {
        const auto* c = findControl (s.id);
        ASSERT_NE (c, nullptr) << s.id;
        EXPECT_EQ (c->kind, ControlKind::verticalSwitch);
        EXPECT_EQ (c->bounds, juce::Rectangle<int> (s.x, s.y, 34, 84)) << s.id;
    }
    EXPECT_EQ (findControl ("CONVAMNT")->bounds, juce::Rectangle<int> (410, 764, 76, 32));
    EXPECT_EQ (findControl ("VOLUME"), nullptr);
    // Compares the whole table's size with the 33 faders, 7 vertical switches and CONVAMNT listed
    // here, 41 in all. A control added to the layout without a row in this test therefore fails
    // here.
    EXPECT_EQ (controls().size(), std::size (faders) + std::size (switches) + 1);

    // Places that are not controls are looked up by name. The battery's 78 x 215 is the size the
    // bar test above uses, and the preset browser runs from y 68 to the panel's bottom edge, 68 +
    // 768 = 836. An unknown name gives an empty rectangle, not an error, so a misspelt one shows
    // up as a part with no size.
    EXPECT_EQ (place ("battery"), juce::Rectangle<int> (1827, 554, 78, 215));
    EXPECT_EQ (place ("presetBrowser"), juce::Rectangle<int> (0, 68, 2174, 768));
    EXPECT_TRUE (place ("nothing").isEmpty());
}

} // namespace
} // namespace zr5
