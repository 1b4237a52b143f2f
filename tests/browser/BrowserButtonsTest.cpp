/*
 * Checks the browser's buttons and the colour filter panel by painting them into images and
 * reading pixels back. A test usually sets the fixture's look on a component, gives it bounds,
 * renders it and takes the look off again. The look is needed for the icons and swatches to
 * appear, as one test shows by leaving it out. Mouse states come from calling the handlers
 * directly, so no real pointer is involved.
 */
#include "editor/browser/BrowserButtons.h"
#include "editor/browser/FilterByColourPanel.h"

#include "BrowserTestSupport.h"

namespace zr5
{

namespace
{
struct BrowserButtonsTest : ::testing::Test
{
    PresetManagerLookAndFeel look;
};

// Counts over the whole image, so that a test can ask for a colour without knowing where the
// strokes of an icon fall.
int countNear (const juce::Image& image, juce::Colour colour, int tolerance = 2)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += near (image.getPixelAt (x, y), colour, tolerance);
    return count;
}
} // namespace

TEST_F (BrowserButtonsTest, IconButtonsDrawTheirIconInTheirIdleColour)
{
    // The cases hold buttons of different classes through their common base, and own them until
    // the test ends.
    struct Case
    {
        std::unique_ptr<BrowserIconButton> button;
        juce::Colour idle;
    };
    // An alpha of 0xa6 is 166 of 255, so these icons are white at about 65 percent.
    Case cases[] = {
        { std::make_unique<IconMenuButton2>(),
          juce::Colours::white.withAlpha ((juce::uint8) 0xa6) },
        { std::make_unique<LeftRightButton2> (true),
          juce::Colours::white.withAlpha ((juce::uint8) 0xa6) },
        { std::make_unique<LeftRightButton> (false), look.palette[13] },
        { std::make_unique<SaveLoadButton> (false), look.palette[13] },
        { std::make_unique<Save2Button>(), look.palette[17] },
        { std::make_unique<SearchButton>(), look.palette[17] },
        { std::make_unique<ShopButton>(), juce::Colour (0xff65ff82) },
    };

    // Taken by reference because a case holds a unique_ptr and cannot be copied.
    for (auto& c : cases)
    {
        c.button->setLookAndFeel (&look);
        c.button->setBounds (0, 0, 26, 26);
        const auto image = render (*c.button);
        // More than 10 of the 676 pixels must match: enough to prove the colour without fixing the
        // icon's shape.
        EXPECT_GT (countNear (image, c.idle), 10) << "icon " << c.button->getIconNumber();
        c.button->setLookAndFeel (nullptr);
    }

    EXPECT_EQ (LeftRightButton (true).getIconNumber(), BrowserArt::previousTriangle);
    EXPECT_EQ (LeftRightButton (false).getIconNumber(), BrowserArt::nextTriangle);
    EXPECT_EQ (SaveLoadButton (true).getIconNumber(), BrowserArt::saveArrow);
    EXPECT_TRUE (Save2Button().getCachedComponentImage() != nullptr
                 && SaverButton().getCachedComponentImage() == nullptr);
}

TEST_F (BrowserButtonsTest, UnderAnotherLookNothingIsDrawn)
{
    Save2Button icon;
    XButton cross;
    ColorEmptyButton empty;
    CancelConfirmButton confirm (false);
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (juce::Component* button : { (juce::Component*) &icon, (juce::Component*) &cross,
                                     (juce::Component*) &empty, (juce::Component*) &confirm })
    {
        // No look is set on these buttons, so they paint under the default one and must leave all
        // 1800 pixels clear.
        button->setBounds (0, 0, 60, 30);
        EXPECT_EQ (countColour (render (*button), juce::Colours::transparentBlack), 60 * 30);
    }
}

TEST_F (BrowserButtonsTest, ConfirmShowsItsTriangleAndTurnsGreenOnlyUnderTheMouse)
{
    CancelConfirmButton confirm (false);
    confirm.setLookAndFeel (&look);
    confirm.setBounds (0, 0, 88, 30);
    const juce::Rectangle<int> triangleBox (0, 12, 8, 8);
    const juce::Colour green (CancelConfirmButton::overColour);

    auto idle = render (confirm);
    EXPECT_GT (countNear (idle, juce::Colours::white), 20);
    EXPECT_EQ (countNear (idle, green), 0);
    // All 64 pixels of the 8 by 8 box are clear at rest. Under the mouse fewer than 40 may be, so
    // the triangle covers at least 25.
    EXPECT_EQ (countColour (idle, juce::Colours::transparentBlack, triangleBox), 64);

    confirm.mouseEnter (mouseEventOn (confirm));
    auto over = render (confirm);
    EXPECT_GT (countNear (over, green), 20);
    EXPECT_LT (countColour (over, juce::Colours::transparentBlack, triangleBox), 40);
    writeScreenshot (over.rescaled (88 * 3, 30 * 3), "browser-confirm-button-hovered");

    confirm.mouseExit (mouseEventOn (confirm));
    // Leaving must undo the hover colour completely, not just fade it.
    EXPECT_EQ (countNear (render (confirm), green), 0);
    confirm.setLookAndFeel (nullptr);
}

TEST_F (BrowserButtonsTest, SwatchesShowTheirColourOrTheEmptySwatch)
{
    ColorPresetButton swatch;
    swatch.setLookAndFeel (&look);
    swatch.setBounds (0, 0, 20, 20);
    swatch.colour = juce::Colour (0xffeb3535);
    EXPECT_EQ (argbAt (render (swatch), 10, 10), 0xffeb3535u);

    // The colour stays assigned, so the flag alone has to bring up the empty swatch.
    swatch.hasColour = false;
    const auto empty = render (swatch);
    EXPECT_EQ (argbAt (empty, 1, 10), 0xff8b8b8bu);
    EXPECT_EQ (argbAt (empty, 6, 6), 0xff000000u);

    ColorEmptyButton noColour;
    noColour.setLookAndFeel (&look);
    noColour.setBounds (0, 0, 20, 20);
    // The same frame pixel is grey 0x8b on a swatch without a colour, but white on this button.
    EXPECT_EQ (argbAt (render (noColour), 1, 10), 0xffffffffu);

    swatch.setLookAndFeel (nullptr);
    noColour.setLookAndFeel (nullptr);
}

TEST_F (BrowserButtonsTest, FilterPanelPlacesFiveSwatchesAndHidesTheWhiteOne)
{
    FilterByColourPanel panel;
    panel.setLookAndFeel (&look);
    panel.setBounds (0, 0, 180, 49);

    // The swatches are 28 wide with gaps of 6, so each starts 34 after the one before: 6, 40, 74,
    // 108, 142.
    EXPECT_EQ (panel.grey.getBounds(), juce::Rectangle<int> (6, 11, 28, 28));
    EXPECT_EQ (panel.yellow.getBounds(), juce::Rectangle<int> (40, 11, 28, 28));
    EXPECT_EQ (panel.orange.getBounds(), juce::Rectangle<int> (74, 11, 28, 28));
    EXPECT_EQ (panel.red.getBounds(), juce::Rectangle<int> (108, 11, 28, 28));
    EXPECT_EQ (panel.noColour.getBounds(), juce::Rectangle<int> (142, 11, 28, 28));
    // The white swatch is hidden by its empty bounds, not by its visible flag, which stays set.
    EXPECT_TRUE (panel.white.getBounds().isEmpty());
    EXPECT_TRUE (panel.white.isVisible());

    const auto image = render (panel, juce::Colour (0xff202020));
    // The probes are the swatch centres: 6 + 14 is 20, then 34 further each time, at height 11 +
    // 14 = 25.
    const std::pair<int, juce::uint32> probes[] = {
        { 20, 0xff404040 }, { 54, 0xffdfe648 }, { 88, 0xfff2822e }, { 122, 0xffeb3535 }
    };
    for (const auto& [x, colour] : probes)
        EXPECT_EQ (argbAt (image, x, 25), colour) << x;
    EXPECT_EQ (argbAt (image, 143, 25), 0xffffffffu); // the no-colour swatch is white at rest
    // Left of the first swatch the panel's own black must cover the grey given to render.
    EXPECT_EQ (argbAt (image, 3, 25), 0xff000000u);
    writeScreenshot (image.rescaled (360, 98), "browser-colour-filter-panel");
    panel.setLookAndFeel (nullptr);
}

TEST_F (BrowserButtonsTest, XButtonDrawsTwoLinesCornerToCorner)
{
    XButton cross;
    cross.setLookAndFeel (&look);
    cross.setBounds (0, 0, 20, 20);
    const auto image = render (cross);
    // The three points lie on the two diagonals. The wide tolerance of 60 allows for the soft
    // edges of slanted lines, and (10, 2) lies between the arms.
    for (const auto& [x, y] : { std::pair { 10, 10 }, std::pair { 3, 3 }, std::pair { 16, 3 } })
        EXPECT_TRUE (near (image.getPixelAt (x, y), look.palette[17], 60)) << x << "," << y;
    EXPECT_EQ (image.getPixelAt (10, 2).getAlpha(), 0);
    cross.setLookAndFeel (nullptr);
}

TEST_F (BrowserButtonsTest, HoverCallbackRunsFromPaintOnlyUnderTheMouse)
{
    SaverButton saver;
    int calls = 0;
    saver.onHover = [&] { ++calls; };
    // The mouse never enters, so painting alone must leave the count at 0.
    saver.setBounds (0, 0, 26, 26);
    render (saver);
    EXPECT_EQ (calls, 0);
}

} // namespace zr5
