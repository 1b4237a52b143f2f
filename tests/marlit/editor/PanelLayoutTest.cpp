// The panel's display-free rules: editor sizes and scale, the control table and the readouts.

#include "marlit/editor/PanelLayout.h"

#include "editor/ReadoutFormat.h"
#include "marlit/ParameterIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace marlit::PanelLayout;

// Checks the layout rules as plain functions, with no editor or processor opened. Scales turn into
// editor sizes and widths turn back into scales, and the two must agree for every permitted width.
// The control table is then compared entry by entry with the expected bounds, readout boxes and
// texts, after the number formatters behind those texts have been tested by themselves. The
// expected values are written out as literals, so an intended layout change has to be made here as
// well.
TEST (MarlitPanelLayout, EditorSizeForScale)
{
    struct Case
    {
        float scale;
        int width, height;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& c :
         { Case { 0.7f, 1190, 290 }, Case { 0.0f, 850, 207 }, Case { 0.3f, 850, 207 },
           Case { -4.0f, 850, 207 }, Case { 1.0f, 1700, 414 }, Case { 2.0f, 1700, 414 },
           Case { 1.0e30f, 1700, 414 }, Case { inf, 1700, 414 }, Case { -inf, 850, 207 },
           Case { nan, 1190, 290 }, Case { 0.5f, 850, 207 }, Case { 0.8f, 1360, 332 },
           Case { 1679.0f / 1700.0f, 1679, 409 } })
    {
        // A fraction of a pixel in the height goes up to the next whole one: 0.8 gives 331.2 and
        // so 332. Scales outside 0.5 to 1.0, infinities included, end at the nearer limit, while
        // NaN has none and falls back to 0.7.
        const auto size = editorSizeForScale (c.scale);
        EXPECT_EQ (size.x, c.width) << c.scale;
        EXPECT_EQ (size.y, c.height) << c.scale;
    }
}

TEST (MarlitPanelLayout, EveryWidthComesBackFromTheScaleItStores)
{
    for (int width = 850; width <= designWidth; ++width)
    {
        // A width must survive being stored as a float scale, or an editor would shrink or grow by
        // a pixel each time it is reopened.
        const auto size = editorSizeForScale (scaleForWidth (width));
        ASSERT_EQ (size.x, width);
        ASSERT_EQ (editorSizeForScale (scaleForWidth (size.x)), size);
        // The tolerance is just under one pixel of height at the smallest size: 850 / 207 is 4.106
        // and 850 / 208 is 4.087.
        ASSERT_NEAR ((double) size.x / size.y, (double) designWidth / designHeight, 0.02) << width;
    }
}

TEST (MarlitPanelLayout, StoredScaleIsClampedAndResizeStoresWidthOverDesign)
{
    EXPECT_FLOAT_EQ (clampScale (0.0f), 0.5f);
    EXPECT_FLOAT_EQ (clampScale (0.7f), 0.7f);
    EXPECT_FLOAT_EQ (clampScale (3.0f), 1.0f);
    EXPECT_FLOAT_EQ (clampScale (-1.0f), 0.5f);
    // NaN compares false with both limits, so it needs a rule of its own.
    EXPECT_FLOAT_EQ (clampScale (std::numeric_limits<float>::quiet_NaN()), 0.7f);
    EXPECT_FLOAT_EQ (clampScale (std::numeric_limits<float>::infinity()), 1.0f);

    EXPECT_FLOAT_EQ (scaleForWidth (1190), 0.7f);
    EXPECT_FLOAT_EQ (scaleForWidth (1275), 0.75f);
    EXPECT_FLOAT_EQ (scaleForWidth (850), 0.5f);
}

TEST (MarlitPanelLayout, FormattersCoverTheirWholeRange)
{
    struct Case
    {
        int n;
        const char *twoDigit, *plus, *signedText;
    };
    // The signed text is n - 99, so 0 reads "-99" and 198 reads "+99". The centre, 99, is "00"
    // without a sign, and the rows on either side of 9 and 10 catch faults in the zero padding.
    for (const auto& c : { Case { 0, "00", "+00", "-99" }, Case { 9, "09", "+09", "-90" },
                           Case { 10, "10", "+10", "-89" }, Case { 89, "89", "+89", "-10" },
                           Case { 90, "90", "+90", "-09" }, Case { 98, "98", "+98", "-01" },
                           Case { 99, "99", "+99", "00" }, Case { 100, "100", "+100", "+01" },
                           Case { 108, "108", "+108", "+09" }, Case { 109, "109", "+109", "+10" },
                           Case { 198, "198", "+198", "+99" } })
    {
        EXPECT_EQ (zr5::ReadoutFormat::twoDigits (c.n), c.twoDigit) << c.n;
        EXPECT_EQ (plusText (c.n), c.plus) << c.n;
        EXPECT_EQ (signedText (c.n), c.signedText) << c.n;
    }

    // Steps count from 1, so step 3 is entry 2, "1/8". Numbers outside 1 to 8 give an empty text.
    const char* steps[] { "1/16", "1/8t", "1/8", "1/8D", "1/4t", "1/4", "1/4D", "1/2" };
    for (int step = 1; step <= 8; ++step)
        EXPECT_EQ (delayStepText (step), steps[step - 1]);
    EXPECT_EQ (delayStepText (0), "");
    EXPECT_EQ (delayStepText (9), "");
}

TEST (MarlitPanelLayout, EveryControlHasItsBoundsScalingAndReadout)
{
    namespace ids = marlit::ParameterIDs;
    // A reading gets all three inputs, but each kind of control uses its own: most faders the
    // proportion, the delay steps the value, and the switches the on state.
    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
        int readoutX;
        double proportion, value;
        bool on;
        const char* text;
    };
    // The shape shared by all faders; the rows below change just its x.
    const juce::Rectangle<int> f (0, 90, 30, 262);
    // Each row: the control's place, then one reading that shows its scaling.
    const Case cases[] {
        { ids::cutoff, f.withX (625), 612, 0.5, 0.0, false, "50" },
        { ids::resonance, f.withX (693), 680, 0.05, 0.0, false, "05" },
        { ids::dark, f.withX (806), 792, 0.5, 0.0, false, "00" },
        { ids::bright, f.withX (873), 859, 100.0 / 198.0, 0.0, false, "+01" },
        { ids::driveAmount, f.withX (471), 458, 1.0, 0.0, false, "99" },
        { ids::driveMode, { 538, 180, 28, 66 }, 521, 0.0, 0.0, true, "circuit" },
        { ids::delayAmount, f.withX (976), 963, 0.0, 0.0, false, "00" },
        { ids::delayLength, f.withX (1042), 1029, 0.25, 0.0, false, "25" },
        { ids::delayLengthSteps, f.withX (1042), 1031, 2.0 / 7.0, 3.0, false, "1/8" },
        { ids::delaySync, { 1110, 180, 28, 66 }, 1097, 0.0, 0.0, false, "off" },
        { ids::reverbAmount, f.withX (1188), 1175, 0.75, 0.0, false, "74" },
        { ids::reverbLength, f.withX (1256), 1243, 0.1, 0.0, false, "10" },
        { ids::chorus, f.withX (1370), 1357, 0.0, 0.0, false, "+00" },
        { ids::mix, f.withX (1484), 1470, 1.0, 0.0, false, "100" },
        { ids::volume, f.withX (1552), 1539, 0.9, 0.0, false, "89" },
        { ids::speaker, { 320, 342, 70, 28 }, 245, 0.0, 0.0, true, "on" },
    };

    // Has to stop the test on a mismatch, because the loop uses one index for both tables.
    ASSERT_EQ (std::size (cases), controls().size());
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto& control = controls()[i];
        EXPECT_STREQ (control.id, c.id) << "order of the readout comparisons";
        EXPECT_EQ (control.bounds, c.bounds) << c.id;
        const auto box = readoutBounds (control);
        EXPECT_EQ (box,
                   juce::Rectangle<int> (c.readoutX, 340,
                                         juce::String (c.id) == ids::speaker ? 65 : 60, 26))
            << c.id;
        // The scaling differs between faders: volume at 0.9 gives 0.9 x 99 = 89.1 and reads "89",
        // while mix at 1.0 reads "100".
        EXPECT_EQ (readoutText (control, c.proportion, c.value, c.on), c.text) << c.id;
        // Compares addresses: the lookup must return the table's own entry, not a copy, and IDs
        // must be unique for it to find this one.
        EXPECT_EQ (findControl (c.id), &control);
    }

    EXPECT_EQ (readoutText (*findControl (ids::dark), 98.0 / 198.0, 0.0, false), "-01");
    EXPECT_EQ (readoutText (*findControl (ids::mix), 0.0, 0.0, false), "00");
    EXPECT_EQ (readoutText (*findControl (ids::driveMode), 0.0, 0.0, false), "od");
    EXPECT_EQ (readoutText (*findControl (ids::delaySync), 0.0, 0.0, true), "on");
    // Unknown and empty IDs give null, so callers must check the result before using it.
    EXPECT_EQ (findControl ("FILTERFREQ"), nullptr);
    EXPECT_EQ (findControl (""), nullptr);
}

} // namespace
