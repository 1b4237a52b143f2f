// The background's drawing, shared between editors: whatever an editor shows after theme, label
// and size changes, and beside another instance's editor, is what a fresh editor draws.

#include "editor/BackgroundPictures.h"
#include "EditorTestSupport.h"
#include "editor/PanelArt.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
using test::OpenEditor;

/** The panel as a host shows it at a scale (twice: the first paint applies the theme). */
juce::Image drawn (OpenEditor& open, float scale)
{
    auto& panel = open.panel();
    panel.createComponentSnapshot (panel.getLocalBounds(), true, scale);
    return panel.createComponentSnapshot (panel.getLocalBounds(), true, scale);
}

/** The panel of a new editor with nothing shared drawn before it. */
juce::Image drawnFresh (int theme, float scale, const char* switchOn = nullptr)
{
    BackgroundPictures::clear();
    OpenEditor fresh (theme, 1.0f);
    if (switchOn != nullptr)
    {
        fresh.setParameter (switchOn, 1.0f);
        test::pumpMessages();
    }
    return drawn (fresh, scale);
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

TEST (BackgroundPictures, AnEditorFollowsThemeAndSizeChangesAsAFreshOneDraws)
{
    struct Step
    {
        int theme;
        float scale;
    };
    OpenEditor open (0, 1.0f);
    for (auto step : { Step { 0, 1.0f }, Step { 3, 1.0f }, Step { 3, 0.6007f }, Step { 0, 0.6007f },
                       Step { 4, 0.3855f }, Step { 0, 1.0f } })
    {
        open.panel().selectColourTheme (step.theme);
        const auto shown = drawn (open, step.scale);
        EXPECT_EQ (differingPixels (shown, drawnFresh (step.theme, step.scale)), 0)
            << "theme " << step.theme << " at " << step.scale;
    }
}

TEST (BackgroundPictures, AnEditorFollowsItsLabelsAndPitchOverlay)
{
    OpenEditor open (2, 1.0f);
    const auto before = drawn (open, 0.6007f);
    for (auto* id : { "SNAP", "DETUNERANGE" })
    {
        open.setParameter (id, 1.0f);
        test::pumpMessages();
        const auto shown = drawn (open, 0.6007f);
        EXPECT_GT (differingPixels (shown, before), 0) << id;
        EXPECT_EQ (differingPixels (shown, drawnFresh (2, 0.6007f, id)), 0) << id;
        open.setParameter (id, 0.0f);
        test::pumpMessages();
    }
    EXPECT_EQ (differingPixels (drawn (open, 0.6007f), before), 0);
}

TEST (BackgroundPictures, TwoInstancesEditorsOpenAtOnceEachShowTheirOwn)
{
    const auto blue = drawnFresh (1, 1.0f), black = drawnFresh (4, 0.6007f);

    auto first = std::make_unique<OpenEditor> (1, 1.0f);
    auto second = std::make_unique<OpenEditor> (4, 1.0f);
    EXPECT_EQ (differingPixels (drawn (*first, 1.0f), blue), 0);
    EXPECT_EQ (differingPixels (drawn (*second, 0.6007f), black), 0);

    // The second closes; the first, and a third opened like it, draw on unchanged.
    second.reset();
    OpenEditor third (1, 1.0f);
    EXPECT_EQ (differingPixels (drawn (third, 1.0f), blue), 0);
    EXPECT_EQ (differingPixels (drawn (*first, 1.0f), blue), 0);
}

TEST (PanelArt, PicturesAndDocumentsAreDecodedOncePerProcess)
{
    const auto picture = PanelArt::picture ("ZR5_BG_O_png");
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 2174);
    EXPECT_EQ (PanelArt::picture ("ZR5_BG_O_png"), picture); // the same pixels, not a copy
    EXPECT_TRUE (PanelArt::picture ("ZR5_No_Such_png").isNull());

    const auto labels = PanelArt::document ("ZR5_Vector_Logo_svg");
    ASSERT_NE (labels, nullptr);
    EXPECT_EQ (PanelArt::document ("ZR5_Vector_Logo_svg"), labels);
    EXPECT_EQ (PanelArt::document ("ZR5_No_Such_svg"), nullptr);
}

} // namespace
} // namespace zr5
