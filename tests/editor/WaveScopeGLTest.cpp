// The display's OpenGL path on the machine's renderer (Mesa's software one under xvfb-run): the
// shaders build, the wave lies where it should, the software wave takes over when they fail, and
// hiding and showing the display (a new context each time), alone or in the whole editor, leaves
// it drawing.

#include "EditorTestSupport.h"
#include "WaveScopeTestSupport.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros would clash with its names.
#include "tests/support/XErrors.h"

namespace zr5
{
namespace
{
const bool xErrorsIgnored = ::test::ignoreXErrors();

constexpr int width = 378, height = 245;

struct WaveScopeGL : ::testing::Test
{
    WaveScopeGL()
    {
        // Older samples +0.2 (drawn below the middle), newer -0.2 (above).
        ::test::fillRing (ring, 0.2f, -0.2f);
    }

    bool waitForShaders()
    {
        return ::test::pumpUntil ([&] { return scope.shadersReady.load(); });
    }

    /** The wave's row in the left and right quarters, checked against where it must lie. */
    void expectWaveInPlace (const juce::Image& frame)
    {
        ASSERT_TRUE (frame.isValid());
        ASSERT_EQ (frame.getWidth(), width);
        ASSERT_EQ (frame.getHeight(), height);
        // a = 0.5 - sample / 0.5: +0.2 lies at 10 % of the height from the bottom, -0.2 at 90 %.
        EXPECT_NEAR (::test::brightestRow (frame, width / 4), height * 0.9, 2.0);
        EXPECT_NEAR (::test::brightestRow (frame, 3 * width / 4), height * 0.1, 2.0);
    }

    ScopeRing ring;
    std::atomic<bool> introPending { false };
    WaveScope scope { &ring, &introPending };
};

TEST_F (WaveScopeGL, ShadersBuildAndTheWaveLiesWhereItShould)
{
    ::test::TestWindow window (scope, width, height);
    ASSERT_TRUE (waitForShaders()) << "no GL 3.2 core context with working shaders";
    EXPECT_EQ (scope.getContextsCreated(), 1);

    const auto frame = ::test::captureWave (scope);
    expectWaveInPlace (frame);

    // Away from the line the glow has the theme's hue: theme 0 is 107, 211, 255.
    const auto glow = frame.getPixelAt (width / 4, (int) (height * 0.9) - 12);
    EXPECT_GT (glow.getBlue(), 0);
    EXPECT_NEAR (glow.getFloatRed() / glow.getFloatBlue(), 107.0 / 255.0, 0.05);

    scope.theme = 4; // 221, 66, 77
    const auto red = ::test::captureWave (scope).getPixelAt (width / 4, (int) (height * 0.9) - 12);
    EXPECT_GT (red.getRed(), red.getBlue());
    EXPECT_NEAR (red.getFloatGreen() / red.getFloatRed(), 66.0 / 221.0, 0.05);
}

TEST_F (WaveScopeGL, AFullScaleWaveIsClampedInsideTheView)
{
    ring.append (std::vector<float> (128, 1.0f).data(), 128);
    ring.append (std::vector<float> (128, -1.0f).data(), 128);
    ::test::TestWindow window (scope, width, height);
    ASSERT_TRUE (waitForShaders());

    const auto frame = ::test::captureWave (scope);
    ASSERT_TRUE (frame.isValid());
    EXPECT_NEAR (::test::brightestRow (frame, width / 4), height * 0.96, 2.0);
    EXPECT_NEAR (::test::brightestRow (frame, 3 * width / 4), height * 0.04, 2.0);
}

TEST_F (WaveScopeGL, NothingIsDrawnWhileRenderingIsSkipped)
{
    scope.skipRender = true;
    ::test::TestWindow window (scope, width, height);
    // The context comes up, but every frame stays transparent.
    ASSERT_TRUE (::test::pumpUntil ([&] { return scope.getContextsCreated() == 1; }));
    const auto skipped = ::test::captureWave (scope);
    ASSERT_TRUE (skipped.isValid());
    for (int x : { width / 4, width / 2, 3 * width / 4 })
        for (int y = 0; y < height; ++y)
            ASSERT_EQ (skipped.getPixelAt (x, y).getARGB(), 0u) << x << ", " << y;

    scope.skipRender = false;
    ASSERT_TRUE (waitForShaders());
    expectWaveInPlace (::test::captureWave (scope));
}

TEST_F (WaveScopeGL, HiddenAndShownAgainItStillDraws)
{
    ::test::TestWindow window (scope, width, height);
    ASSERT_TRUE (waitForShaders());

    for (int round = 1; round <= 3; ++round)
    {
        window.setVisible (false);
        ASSERT_TRUE (::test::pumpUntil ([&] { return scope.getContextsClosed() == round; }));
        EXPECT_FALSE (scope.shadersReady.load()) << "a closed context leaves no shaders behind";

        window.setVisible (true);
        ASSERT_TRUE (::test::pumpUntil (
            [&] { return scope.getContextsCreated() == round + 1 && scope.shadersReady.load(); }))
            << "round " << round;
        expectWaveInPlace (::test::captureWave (scope));
    }
}

TEST_F (WaveScopeGL, FailingShadersLeaveTheSoftwareWave)
{
    ::test::TestWindow window (scope, width, height);
    ASSERT_TRUE (waitForShaders());

    scope.setFragmentShader ("#version 150\nthis is not a shader");
    ASSERT_TRUE (::test::pumpUntil ([&] { return scope.getContextsCreated() == 2; }));
    // The first render finds no program and hands the wave back to the paint.
    scope.repaint();
    ASSERT_TRUE (::test::pumpUntil ([&] { return ! scope.shadersReady.load(); }));
    ::test::pumpUntil ([] { return false; }, 300);
    EXPECT_FALSE (scope.shadersReady.load());

    // The software wave, drawn by the paint: positive samples above the middle here. (Without
    // the bezel, whose edges would light the probes.)
    scope.setFramePicture ({});
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        scope.paint (g);
        scope.paint (g); // the first paint takes the theme's colour for the wave
    }
    const auto lit = [&] (int x, int y) { return image.getPixelAt (x, y).getBlue() > 100; };
    const auto litRowIn = [&] (int x, int fromY, int toY)
    {
        for (int y = fromY; y < toY; ++y)
            if (lit (x, y))
                return true;
        return false;
    };
    EXPECT_TRUE (litRowIn (width / 3, 0, height / 2)) << "older +0.2 samples above the middle";
    EXPECT_FALSE (litRowIn (width / 3, height / 2 + 10, height));
    EXPECT_TRUE (litRowIn (2 * width / 3, height / 2, height)) << "newer -0.2 samples below";
    EXPECT_FALSE (litRowIn (2 * width / 3, 0, height / 2 - 10));
}

TEST (PanelBindings, TheEditorHiddenAndShownKeepsItsDisplayDrawing)
{
    test::OpenEditor open;
    open.processor.introPending = false;
    ::test::fillRing (const_cast<ScopeRing&> (open.processor.scopeFeed.getRing()), 0.2f, -0.2f);
    auto& editor = *open.editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* scope = open.panel().waveScope.get();
    ASSERT_NE (scope, nullptr);
    ASSERT_EQ (scope->getParentComponent(), &editor);

    // The editor's size nudge lets the display render.
    ASSERT_TRUE (::test::pumpUntil ([&] { return ! open.panel().nudgePending; }));
    for (int round = 1; round <= 3; ++round)
    {
        ASSERT_TRUE (::test::pumpUntil ([&] { return scope->shadersReady.load(); }))
            << "round " << round;
        const auto frame = ::test::captureWave (*scope);
        ASSERT_TRUE (frame.isValid());
        const int h = frame.getHeight();
        EXPECT_NEAR (::test::brightestRow (frame, frame.getWidth() / 4), h * 0.9, 2.0);
        EXPECT_NEAR (::test::brightestRow (frame, 3 * frame.getWidth() / 4), h * 0.1, 2.0);

        editor.setVisible (false);
        ASSERT_TRUE (::test::pumpUntil ([&] { return scope->getContextsClosed() == round; }));
        editor.setVisible (true);
    }
    editor.removeFromDesktop();
}

} // namespace
} // namespace zr5
