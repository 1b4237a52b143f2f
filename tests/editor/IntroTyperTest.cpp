/*
 * Steps the loading text paint by paint and checks the display's alpha and colour lookups. An
 * IntroTyper keeps its state between calls: each running advance adds 1.5 to a counter, and the
 * call that returns true puts it back to 0. The lookups are static, so they are tested on plain
 * values without a display.
 */
#include "editor/IntroTyper.h"
#include "editor/WaveScope.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
TEST (IntroTyper, TypesOneLetterPerPaintAndEndsAtThe22nd)
{
    const char* typed[] = {
        "L",           "LO",           "LOA",           "LOAD",           "LOADI",
        "LOADIN",      "LOADING",      "LOADING ",      "LOADING C",      "LOADING CI",
        "LOADING CIR", "LOADING CIRC", "LOADING CIRCU", "LOADING CIRCUI", "LOADING CIRCUIT"
    };
    IntroTyper intro;
    for (int paint = 1; paint <= 15; ++paint)
    {
        ASSERT_FALSE (intro.advance (true));
        EXPECT_EQ (intro.getText(), juce::String (typed[paint - 1])) << "paint " << paint;
    }
    for (int paint = 16; paint <= 21; ++paint)
    {
        ASSERT_FALSE (intro.advance (true)) << "paint " << paint;
        EXPECT_EQ (intro.getText(), juce::String ("LOADING CIRCUIT"));
    }
    // After 21 paints the counter is 21 x 1.5 = 31.5. The 22nd step would make 33; that call
    // reports the end and clears the counter instead.
    EXPECT_FLOAT_EQ (intro.getCounter(), 31.5f);
    EXPECT_TRUE (intro.advance (true));
    EXPECT_FLOAT_EQ (intro.getCounter(), 0.0f);
}

TEST (IntroTyper, APaintWhileNotRunningStartsOver)
{
    IntroTyper intro;
    intro.advance (true);
    intro.advance (true);
    // A false result here means a restart, not the end: the counter falls from 3 to 0, and the
    // next running paint types "L" again.
    EXPECT_FALSE (intro.advance (false));
    EXPECT_FLOAT_EQ (intro.getCounter(), 0.0f);
    intro.advance (true);
    EXPECT_FLOAT_EQ (intro.getCounter(), 1.5f);
    EXPECT_EQ (intro.getText(), juce::String ("L"));
}

TEST (WaveScopeVeil, AlphaFromTheReadoutChannel)
{
    // Values are limited to 0..1, then rounded to the nearest byte: 0.5 x 255 = 127.5 gives 128,
    // and 0.002 x 255 = 0.51 gives 1 where truncation would give 0.
    const std::pair<float, int> cases[] = {
        { 0.65f, 166 }, { 0.0f, 0 },   { -0.2f, 0 },  { 1.0f, 255 },
        { 3.0f, 255 },  { 0.5f, 128 }, { 0.002f, 1 },
    };
    for (const auto& [alpha, byte] : cases)
        EXPECT_EQ ((int) WaveScope::veilAlphaFor (alpha), byte) << alpha;
}

TEST (WaveScopeThemes, ColoursPerThemeAndNoneOutside)
{
    // Wave and text colours are separate tables: for theme 4 they differ in the last byte alone.
    EXPECT_EQ (WaveScope::waveColourFor (4)->getARGB(), 0xffdd424du);
    EXPECT_EQ (WaveScope::textColourFor (4)->getARGB(), 0xffdd424bu);
    EXPECT_EQ (WaveScope::textColourFor (0)->getARGB(), 0xb26bd3ffu);
    EXPECT_EQ (WaveScope::waveColourFor (3)->getARGB(), 0xffff9b8eu);
    EXPECT_FALSE (WaveScope::waveColourFor (7).has_value());
    EXPECT_FALSE (WaveScope::textColourFor (-1).has_value());
}

} // namespace
} // namespace zr5
