// The preset bar and its browser inside the opened editor, in a library of its own: hit by the
// mouse at every editor size, stepping and saving on the processor's sound, RESET showing INIT,
// the browser's pictures installed, and help texts reaching the wave display.

#include "EditorTestSupport.h"
#include "LibraryTree.h"

#include "editor/browser/PresetBarTexts.h"
#include "editor/browser/PresetManagerView.h"
#include "processor/PresetLoading.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{

constexpr float smallest = 838.0f / 2174.0f, usual = 1306.0f / 2174.0f, largest = 1.0f;

/** An editor opened on a processor whose library lives in a temporary XDG_CONFIG_HOME: the
    factory content, plus whatever a test writes before open().
*/
struct PresetBarPanel : LibraryTree
{
    void open (float guiScale = usual)
    {
        editor.reset();
        editor = std::make_unique<test::OpenEditor> (0, guiScale);
        editor->editor->setVisible (true); // as the host shows it, so the mouse finds it
    }

    /** The host closes the editor and opens a new one on the same processor. */
    void reopen()
    {
        auto& e = editor->editor;
        e.reset();
        e.reset (dynamic_cast<TestSynthAudioProcessorEditor*> (editor->processor.createEditor()));
        e->setVisible (true);
    }

    TopLevelComponent& panel() { return editor->panel(); }
    PresetManagerView& bar() { return panel().presetBar; }
    PresetWindowMenu& browser() { return bar().browser; }
    WaveScope& scope() { return *panel().waveScope; }

    /** The editor position of a point given in the panel's design units. */
    juce::Point<int> onEditor (juce::Point<int> design)
    {
        return editor->editor->getLocalPoint (&panel(), design);
    }

    /** What the mouse finds at a design position of the panel. */
    juce::Component* hitAt (juce::Point<int> design)
    {
        return editor->editor->getComponentAt (onEditor (design));
    }

    /** A click as the mouse gives it: at the middle of the target as seen on the scaled editor,
        delivered to whatever the editor finds there. Returns false when that is not the target.
    */
    bool click (juce::Component& target)
    {
        auto& frame = *editor->editor;
        const auto middle = frame.getLocalPoint (&target, target.getLocalBounds().getCentre());
        auto* hit = frame.getComponentAt (middle);
        if (hit != &target)
        {
            ADD_FAILURE() << "the mouse finds "
                          << (hit != nullptr ? juce::String (typeid (*hit).name()) : "nothing")
                          << " at " << middle.toString();
            return false;
        }

        const auto event =
            test::mouseEventOn (target, target.getLocalPoint (&frame, middle).toFloat());
        target.mouseDown (event);
        target.mouseUp (event);
        return true;
    }

    /** A click on the panel at a design position, on whatever lies there. */
    void clickAt (juce::Point<int> design)
    {
        auto* hit = hitAt (design);
        ASSERT_NE (hit, nullptr);
        const auto event = test::mouseEventOn (
            *hit, hit->getLocalPoint (editor->editor.get(), onEditor (design)).toFloat());
        hit->mouseDown (event);
        hit->mouseUp (event);
    }

    juce::Colour pixelAt (const juce::Image& image, juce::Point<int> design)
    {
        const auto at = onEditor (design);
        return image.getPixelAt (at.x, at.y);
    }

    /** The preset files of a pack, by name. */
    juce::Array<juce::File> presetsOf (const char* pack) const
    {
        return sortedFilesIn (folders.presets.getChildFile (pack), "*.kivo");
    }

    /** The parameter values a preset file gives a fresh processor. */
    static std::vector<float> soundOf (const juce::File& preset)
    {
        TestSynthAudioProcessor reference;
        loadPresetFile (reference, preset);
        std::vector<float> values;
        for (auto* parameter : reference.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    std::vector<float> currentSound()
    {
        std::vector<float> values;
        for (auto* parameter : editor->processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    std::unique_ptr<test::OpenEditor> editor;
};

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** ZR5_SHOT_DIR=folder writes what a test probed, to look at. */
void writeShot (const juce::Image& image, const juce::String& name)
{
    const auto shots = juce::SystemStats::getEnvironmentVariable ("ZR5_SHOT_DIR", {});
    if (shots.isEmpty())
        return;
    juce::FileOutputStream out (juce::File (shots).getChildFile (name + ".png"));
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

TEST_F (PresetBarPanel, TheBarOpensAndClosesTheBrowserOverThePanelAtEveryEditorSize)
{
    for (const auto scale : { smallest, usual, largest })
    {
        open (scale);
        SCOPED_TRACE (editor->editor->getWidth());
        ASSERT_EQ (bar().getParentComponent(), &panel());
        ASSERT_EQ (browser().getParentComponent(), &panel());
        EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (720, 16, 730, 44));
        EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (0, 68, 2174, 768));
        EXPECT_FALSE (browser().isVisible());

        // A point inside the box and one on the darkened part around it, before and after.
        const juce::Point<int> inBox { 545, 98 }, darkened { 300, 560 };
        const auto closed = editor->render();
        EXPECT_TRUE (click (bar().openButton));
        EXPECT_TRUE (browser().isVisible());
        EXPECT_TRUE (bar().closeButton.isVisible());
        const auto opened = editor->render();
        EXPECT_TRUE (near (pixelAt (opened, inBox), juce::Colours::black, 2));
        EXPECT_TRUE (
            near (pixelAt (opened, darkened),
                  pixelAt (closed, darkened).interpolatedWith (juce::Colours::black, 0.75f), 4));
        EXPECT_GT (pixelAt (closed, inBox).getBrightness(), 0.05f) << "the panel's art was there";
        const juce::String width (editor->editor->getWidth());
        writeShot (closed, "zr5-preset-bar-" + width);
        writeShot (opened, "zr5-preset-browser-" + width);

        // The browser's controls take the mouse through the scaled panel.
        EXPECT_EQ (hitAt (browser().getBounds().getTopLeft()
                          + browser().randomButton.getBounds().getCentre()),
                   &browser().randomButton);

        // BYPASS while it is open: the overlay still covers everything, the browser too.
        panel().toggleBypass();
        EXPECT_GT (panel().getIndexOfChildComponent (&panel().bypassOverlay),
                   panel().getIndexOfChildComponent (&browser()));
        panel().bypassOverlay.mouseDown (test::mouseEventOn (panel().bypassOverlay, {}));

        EXPECT_TRUE (click (bar().closeButton));
        EXPECT_FALSE (browser().isVisible());
        EXPECT_TRUE (bar().openButton.isVisible());

        // The name opens it too; a click on the darkened part closes it.
        EXPECT_TRUE (click (bar().nameButton));
        EXPECT_TRUE (browser().isVisible());
        clickAt (darkened);
        EXPECT_FALSE (browser().isVisible());
        EXPECT_TRUE (bar().openButton.isVisible());
    }
}

TEST_F (PresetBarPanel, TheArrowsLoadTheNeighbourPresetIntoTheProcessor)
{
    open();
    const auto pads = presetsOf ("03 PADS");
    ASSERT_GE (pads.size(), 3);
    bar().onPresetChosen (pads[1]);
    ASSERT_NE (soundOf (pads[1]), soundOf (pads[2])) << "neighbours that sound alike prove nothing";

    ASSERT_TRUE (click (bar().nextButton));
    EXPECT_EQ (bar().currentFile, pads[2]);
    EXPECT_EQ (juce::File (editor->processor.getCurrentPresetPath()), pads[2]);
    EXPECT_EQ (currentSound(), soundOf (pads[2]));

    ASSERT_TRUE (click (bar().previousButton));
    ASSERT_TRUE (click (bar().previousButton));
    EXPECT_EQ (bar().currentFile, pads[0]);
    EXPECT_EQ (currentSound(), soundOf (pads[0]));
    EXPECT_FALSE (browser().isVisible()) << "stepping leaves the browser closed";

    // The preset the processor keeps is the one a newly opened editor shows.
    reopen();
    EXPECT_EQ (bar().currentFile, pads[0]);
}

TEST_F (PresetBarPanel, APresetThatDoesNotReadIsNeitherLoadedNorNamed)
{
    // Placed by hand between two of the pack's presets in the list's order.
    open();
    const auto pads = presetsOf ("03 PADS");
    ASSERT_GE (pads.size(), 3);
    const auto broken = pads[0].getSiblingFile ("Czz Broken.kivo");
    ASSERT_TRUE (broken.replaceWithText ("<ZRSY01><PARAM id=\"Volume\" value=\"0.5\"></ZRSY"));
    browser().refreshTables();
    const auto rows = browser().menu.presetModel.getRows();
    ASSERT_EQ (rows.indexOf (broken), rows.indexOf (pads[0]) + 1);
    ASSERT_EQ (rows.indexOf (pads[1]), rows.indexOf (broken) + 1);
    browser().menu.choosePreset (pads[0]);
    const auto sound = currentSound();

    browser().menu.choosePreset (broken);
    EXPECT_EQ (bar().currentFile, pads[0]);
    EXPECT_EQ (juce::File (editor->processor.getCurrentPresetPath()), pads[0]);
    EXPECT_EQ (browser().menu.presetModel.selectedFile, pads[0]);
    EXPECT_EQ (currentSound(), sound);

    // The arrows step over it: one press names nothing, the next goes on past it.
    ASSERT_TRUE (click (bar().nextButton));
    EXPECT_EQ (bar().currentFile, pads[0]);
    ASSERT_TRUE (click (bar().nextButton));
    EXPECT_EQ (bar().currentFile, pads[1]);
    EXPECT_EQ (currentSound(), soundOf (pads[1]));
    broken.deleteFile();
}

TEST_F (PresetBarPanel, SavingFromTheBarAsksBeforeReplacingAPreset)
{
    const auto mine = pack ("Mine");
    const auto lead = preset ("Mine", "Lead.kivo", "old");
    open();

    ASSERT_TRUE (click (bar().saveButton));
    EXPECT_TRUE (browser().isVisible());
    auto& prompt = browser().presetNamePrompt;
    ASSERT_TRUE (prompt.isVisible());
    prompt.textEditor.setText ("Lead");
    ASSERT_TRUE (click (prompt.confirmButton));

    auto& dialog = browser().saveDialog;
    ASSERT_TRUE (dialog.isVisible());
    dialog.onFolderChosen (mine); // a click on the pack's cell
    EXPECT_TRUE (dialog.overwrite);
    EXPECT_EQ (dialog.lineOne(), dialog.overwriteQuestion);
    EXPECT_EQ (lead.loadFileAsString(), "old") << "choosing the pack only asks";

    ASSERT_TRUE (click (dialog.confirmButton));
    EXPECT_NE (lead.loadFileAsString(), "old");
    EXPECT_EQ (soundOf (lead), currentSound());
    EXPECT_EQ (bar().currentFile, lead);
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (PresetBarPanel, ResetShowsTheInitPreset)
{
    open (largest);
    const auto pads = presetsOf ("03 PADS");
    bar().onPresetChosen (pads[0]);
    const auto barArea = bar().getBounds();
    const auto named = editor->render().getClippedImage (barArea);

    ASSERT_TRUE (click (panel().smallControls.resetButton));
    EXPECT_EQ (bar().currentFile, folders.initPreset());
    EXPECT_EQ (PresetBarTexts::displayNameOf (bar().currentFile), "INIT");
    EXPECT_EQ (juce::File (editor->processor.getCurrentPresetPath()), folders.initPreset());
    EXPECT_EQ (browser().menu.presetModel.selectedFile, folders.initPreset());
    EXPECT_EQ (currentSound(), soundOf (folders.initPreset()));

    // The bar no longer shows the pad's name.
    const auto reset = editor->render().getClippedImage (barArea);
    writeShot (named, "zr5-preset-bar-named");
    writeShot (reset, "zr5-preset-bar-init");
    int changed = 0;
    for (int y = 0; y < barArea.getHeight(); ++y)
        for (int x = 100; x < 636; ++x)
            changed += reset.getPixelAt (x, y) != named.getPixelAt (x, y);
    EXPECT_GT (changed, 100);
}

TEST_F (PresetBarPanel, OpeningInstallsTheMissingPicturesAndKeepsTheUsersOwn)
{
    const auto generic = folders.genericImages();
    const auto fallback = folders.fallbackThumbnail();
    open();
    const auto installed = sortedFilesIn (generic, "*.png");
    ASSERT_GE (installed.size(), 1);
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (installed[0]).isValid());
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (fallback).isValid());

    // The user's own picture under a shipped name stays; a deleted one comes back.
    installed[0].replaceWithText ("mine");
    installed.getLast().deleteFile();
    fallback.replaceWithText ("mine too");
    open();
    EXPECT_EQ (installed[0].loadFileAsString(), "mine");
    EXPECT_EQ (fallback.loadFileAsString(), "mine too");
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (installed.getLast()).isValid());
    EXPECT_EQ (sortedFilesIn (generic, "*.png").size(), installed.size());

    // So a new pack finds pictures to take its own from.
    ASSERT_TRUE (click (bar().openButton));
    ASSERT_TRUE (click (browser().createButton));
    browser().createPrompt.textEditor.setText ("Fresh");
    ASSERT_TRUE (click (browser().createPrompt.confirmButton));
    EXPECT_TRUE (folders.presets.getChildFile ("Fresh").isDirectory());
    EXPECT_EQ (folders.picturesOf (folders.thumbnails(), "Fresh").size(), 1);
}

TEST_F (PresetBarPanel, HelpTextsReachTheWaveDisplay)
{
    open (largest);
    juce::Component& next = bar().nextButton;
    const auto quiet = scope().createComponentSnapshot (scope().getLocalBounds());

    // With the browser closed the bar's buttons write their own text while hovered.
    next.mouseEnter (test::mouseEventOn (next, {}));
    editor->render();
    EXPECT_EQ (scope().hoverText, "GO TO NEXT PRESET");
    EXPECT_FLOAT_EQ (scope().hoverAlpha, 0.65f);
    EXPECT_FLOAT_EQ (scope().hoverOpacity, 1.0f);
    const auto shown = scope().createComponentSnapshot (scope().getLocalBounds());
    writeShot (shown, "zr5-preset-bar-help-text");
    int differing = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != quiet.getPixelAt (x, y);
    EXPECT_GT (differing, 200) << "the text is drawn";

    next.mouseExit (test::mouseEventOn (next, {}));
    EXPECT_FLOAT_EQ (scope().hoverAlpha, 0.0f) << "leaving drops the text";

    // With it open, the control under the mouse gives its text, the panel's own controls too.
    ASSERT_TRUE (click (bar().openButton));
    const auto inBrowser = [this] (juce::Component& c)
    { return browser().getBounds().getTopLeft() + c.getBounds().getCentre(); };
    struct Case
    {
        juce::Point<int> at;
        const char* text;
    };
    const Case cases[] = {
        { inBrowser (browser().randomButton), "LOAD RANDOM PRESET" },
        { inBrowser (browser().deleteButton), "DELETE PRESET" },
        { inBrowser (browser().shopLink), "SHOP EXPANSION PACKS" },
        { panel().smallControls.swatches[0]->getBounds().getCentre(), "COLOR: GREY" },
        { { 300, 560 }, "" },
    };
    for (const auto& c : cases)
    {
        scope().hoverText = "stale";
        bar().writeHelpTextFor (hitAt (c.at));
        EXPECT_EQ (scope().hoverText, c.text);
        EXPECT_FLOAT_EQ (scope().hoverAlpha, 0.65f);
    }
}

TEST_F (PresetBarPanel, ALongNameEndsInAnEllipsisBetweenTheBarsSeparators)
{
    open();
    bar().currentFile = folders.presets.getChildFile (
        "My Pack/A VERY LONG PRESET NAME THAT NEVER FITS THE BAR OF THE PANEL.kivo");
    const auto image = bar().createComponentSnapshot (bar().getLocalBounds(), true, 1.0f);
    {
        juce::Image onPanel (juce::Image::RGB, image.getWidth(), image.getHeight(), true);
        juce::Graphics g (onPanel);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (image, 0, 0);
        writeShot (onPanel, "zr5-preset-bar-long-name");
    }

    // Lit pixels of the name in an area of the bar's own size (730 x 44), inside its rounded
    // frame; the separators stand at 99 and 636.
    const auto litIn = [&] (int fromX, int toX, int fromY = 6, int toY = 36)
    {
        int lit = 0;
        for (int x = fromX; x <= toX; ++x)
            for (int y = fromY; y <= toY; ++y)
            {
                const auto c = image.getPixelAt (x, y);
                lit += c.getAlpha() > 100 && c.getBrightness() > 0.6f ? 1 : 0;
            }
        return lit;
    };
    EXPECT_EQ (litIn (101, 106), 0) << "the name runs into the left separator";
    EXPECT_EQ (litIn (629, 634), 0) << "the name runs into the right separator";
    EXPECT_GT (litIn (108, 140), 20) << "the name leaves the bar's left end empty";
    EXPECT_GT (litIn (596, 628), 20) << "the name leaves the bar's right end empty";

    // It ends in an ellipsis: its last 18 columns are lit on the baseline alone, where a letter
    // would reach up to the capitals' height.
    int last = 628;
    while (last > 108 && litIn (last, last) == 0)
        --last;
    EXPECT_EQ (litIn (last - 17, last, 6, 24), 0) << "the name is cut without an ellipsis";
    EXPECT_GT (litIn (last - 17, last, 25, 36), 10);
}

TEST (PresetBarName, ALongNameIsCutWithAnEllipsisInsideItsWidth)
{
    const juce::Font font (35.0f);
    const juce::String longName ("A VERY LONG PRESET NAME THAT NEVER FITS THE BAR OF THE PANEL");
    const auto width = font.getStringWidthFloat ("A VERY LONG PRESET");
    ASSERT_GT (font.getStringWidthFloat (longName), width);

    const auto shown = PresetManagerView::fittedName (longName, font, width);
    EXPECT_TRUE (shown.endsWith ("...")) << shown;
    EXPECT_TRUE (longName.startsWith (shown.dropLastCharacters (3).trimEnd())) << shown;
    EXPECT_LE (font.getStringWidthFloat (shown), width);
    EXPECT_GT (shown.length(), 8) << "keeps as much as fits: " << shown;

    // A name that fits is shown whole; no room at all leaves the ellipsis alone.
    EXPECT_EQ (PresetManagerView::fittedName ("INIT", font, width), "INIT");
    EXPECT_EQ (PresetManagerView::fittedName (longName, font, 1.0f), "...");
}

} // namespace
} // namespace zr5
