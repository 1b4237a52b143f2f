/*
 * Checks how the outcome of pack imports is put into words and how the import panel draws it.
 * Hand-made PackImport results go through importReportTexts, and progress figures through
 * importProgressTexts; both give the three lines that the panel shows. No archive is read here:
 * the helpers fill in results as an import would leave them. The last test passes such texts to
 * the panel and checks pixels and buttons, first in progress and then with the report.
 */
#include "editor/browser/ImportPanel.h"
#include "editor/browser/PresetManagerLookAndFeel.h"

#include "BrowserTestSupport.h"

namespace zr5
{

namespace
{
PackImport imported (const char* pack, int added, int replaced, int refused = 0)
{
    // Counters not set here keep their defaults, so a test sets just those its sentence is about.
    // The path merely gives the pack its name; nothing is made on disk.
    PackImport result;
    result.pack = juce::File ("/library/presets").getChildFile (pack);
    result.added = added;
    result.replaced = replaced;
    result.refused = refused;
    return result;
}

/** An archive's import that ran into a problem: with its pack when it made one. */
PackImport troubled (const char* archive, ImportProblem problem, bool madePack, int added = 0)
{
    auto result = imported (archive, added, 0);
    result.archive = juce::File ("/downloads").getChildFile (archive + juce::String (".zkivo"));
    result.packName = archive;
    result.problem = problem;
    // An empty pack file marks an archive that made no pack. The report then leaves it out of the
    // packs it names or counts, but still gives its reason.
    if (! madePack)
        result.pack = juce::File();
    return result;
}
} // namespace

TEST (ImportPanelTexts, TheReportSaysWhatCameInAndWhyTheRestDidNot)
{
    auto withImage = imported ("Pads", 1, 0);
    withImage.images = 1;
    // What lies over the limit is counted as refused: 0 refused plus 8000 over the limit reads
    // "8000 refused".
    auto capped = imported ("Huge", 2000, 0);
    capped.overLimit = 8000;
    // An ignored file is mentioned in the third line but not counted as refused, and a pack
    // without presets still counts as imported.
    auto other = imported ("Docs", 0, 0);
    other.ignored = 1;
    // A picture that does not show adds one to the refused count, although all three presets came
    // in.
    auto notAPicture = imported ("Art", 3, 0);
    notAPicture.badImages = 1;
    auto stopped = imported ("Big", 40, 2);
    stopped.cancelled = true;

    // The arguments of importReportTexts, followed by the three lines expected from them.
    struct Case
    {
        std::vector<PackImport> imports;
        bool cancelled;
        ImportPanelTexts texts;
    };
    // The rows cover singular and plural, several packs summed into one count, and the difference
    // between an archive without presets, which still names its pack, and no import at all.
    const Case cases[] = {
        { { imported ("Warm Keys", 12, 3, 2) },
          false,
          { "Imported pack Warm Keys", "12 presets added, 3 replaced, 2 refused",
            "unsafe names, links and sizes are refused" } },
        { { withImage },
          false,
          { "Imported pack Pads", "1 preset added, 0 replaced, 0 refused", "new pack image" } },
        { { capped, other },
          false,
          { "Imported 2 packs", "2000 presets added, 0 replaced, 8000 refused",
            "an archive brings 2000 presets at most; 1 other file left out" } },
        { { notAPicture },
          false,
          { "Imported pack Art", "3 presets added, 0 replaced, 1 refused",
            "a picture that does not show leaves the pack's own" } },
        { { imported ("Empty", 0, 0) },
          false,
          { "Imported pack Empty", "0 presets added, 0 replaced, 0 refused",
            "the archive holds no presets" } },
        { {}, false, { "Nothing imported", "0 presets added, 0 replaced, 0 refused", "" } },
        { { stopped },
          true,
          { "Import cancelled", "40 presets added, 2 replaced, 0 refused",
            "what came in before stays" } },
    };

    // Presets that could not be written count as refused, so 12 added and 30 not written read "12
    // presets added, 0 replaced, 30 refused".
    auto full = troubled ("Drums", ImportProblem::diskFull, true, 12);
    full.notWritten = 30;
    // The pack is where the presets went, factoryName the factory pack they were meant for; the
    // third line needs both.
    auto factory = imported ("02 BASS 2", 3, 0);
    factory.factoryName = "02 BASS";
    auto odd = imported ("Odd", 1, 0);
    // Files that hold no preset are refused, not ignored. Together with the factory import the
    // report adds up 3 + 1 = 4 presets and 0 + 2 = 2 refused.
    odd.notPresets = 2;
    // Damaged entries count as refused too, and their number follows the archive's own problem in
    // the third line.
    auto cut = troubled ("Cut", ImportProblem::changedWhileRead, true, 20);
    cut.damaged = 3;
    using P = ImportProblem;
    // Problems are listed in the order of the archives, joined by semicolons. Those that concern
    // the archive name its file, those that concern the pack name the pack, and a bad name is
    // quoted with the rule it breaks.
    const Case reasons[] = {
        { { troubled ("Pipe", P::notAFile, false), troubled ("Notes", P::notAnArchive, false) },
          false,
          { "Nothing imported", "0 presets added, 0 replaced, 0 refused",
            "Pipe.zkivo is not a file but a pipe or a device; Notes.zkivo is not a pack "
            "archive" } },
        { { troubled ("Moved", P::missing, false), troubled ("Old", P::danglingLink, false),
            troubled ("Loop", P::linkLoop, false) },
          false,
          { "Nothing imported", "0 presets added, 0 replaced, 0 refused",
            "Moved.zkivo is not there any more; Old.zkivo is a link to something that is not "
            "there; Loop.zkivo is a link that leads back to itself" } },
        { { troubled ("Broken", P::damaged, false), cut },
          false,
          { "Imported pack Cut", "20 presets added, 0 replaced, 3 refused",
            "Broken.zkivo is damaged: its list of entries does not match its content; Cut.zkivo "
            "was cut short or replaced while it was read; 3 damaged entries left out" } },
        { { troubled ("Bass: Vol 2", P::badPackName, false) },
          false,
          { "Nothing imported", "0 presets added, 0 replaced, 0 refused",
            "\"Bass: Vol 2\" cannot name a pack: it holds \":\", which no pack's name may hold" } },
        { { troubled (".Hidden", P::badPackName, false) },
          false,
          { "Nothing imported", "0 presets added, 0 replaced, 0 refused",
            "\".Hidden\" cannot name a pack: a pack's name may not begin with a dot" } },
        { { troubled ("Keys", P::readOnly, false), troubled ("Pads", P::inTheWay, false) },
          false,
          { "Nothing imported", "0 presets added, 0 replaced, 0 refused",
            "the pack Keys could not be made: the preset library is read-only; the pack Pads "
            "could not be made: a file of that name is in the way" } },
        { { full },
          false,
          { "Imported pack Drums", "12 presets added, 0 replaced, 30 refused",
            "the disk is full" } },
        { { troubled ("Drums", P::packDeleted, false) },
          false,
          { "Nothing imported", "0 presets added, 0 replaced, 0 refused",
            "the pack Drums was deleted during the import: nothing of it stays" } },
        { { troubled ("Keys", P::packGone, true, 5), troubled ("Big", P::outOfMemory, false) },
          false,
          { "Imported pack Keys", "5 presets added, 0 replaced, 0 refused",
            "the pack Keys was moved or deleted during the import; the import of Big.zkivo ran "
            "out of memory" } },
        { { factory, odd },
          false,
          { "Imported 2 packs", "4 presets added, 0 replaced, 2 refused",
            "02 BASS is a factory pack: its presets went into 02 BASS 2; 2 files that hold no "
            "preset left out" } },
    };

    std::vector<Case> all (std::begin (cases), std::end (cases));
    all.insert (all.end(), std::begin (reasons), std::end (reasons));
    for (const auto& c : all)
    {
        // Each failure message prints another line of the expected texts than the one compared,
        // which is enough to find the row.
        const auto texts = importReportTexts (c.imports, c.cancelled);
        EXPECT_EQ (texts.first, c.texts.first) << c.texts.third;
        EXPECT_EQ (texts.second, c.texts.second) << c.texts.first;
        EXPECT_EQ (texts.third, c.texts.third) << c.texts.first;
    }
}

TEST (ImportPanelTexts, ProgressNamesThePackAndCountsItsEntries)
{
    EXPECT_EQ (importProgressTexts ("Warm Keys", 0, 1, 1234, 2500, false),
               (ImportPanelTexts { "Importing pack Warm Keys", "1234 of 2500 entries", "" }));
    // The position counts from 0 and is shown from 1, so 1 of 3 reads "(2 of 3)"; a single archive
    // shows no position. A total of 0 entries leaves the second line empty instead of reading "0
    // of 0".
    EXPECT_EQ (importProgressTexts ("Bass", 1, 3, 0, 0, false),
               (ImportPanelTexts { "Importing pack Bass (2 of 3)", "", "" }));
    EXPECT_EQ (importProgressTexts ("One", 0, 1, 1, 1, false).second, "1 of 1 entry");
    // Once cancelling, the notice takes the place of the entry count, even with 10 of 20 entries
    // done.
    EXPECT_EQ (importProgressTexts ("Bass", 0, 1, 10, 20, true).second, "cancelling...");
}

TEST (ImportPanelLook, ProgressShowsABarAndTheReportAThirdLine)
{
    PresetManagerLookAndFeel look;
    look.palette = makeBrowserPalette();
    ImportPanel panel;
    panel.setLookAndFeel (&look);
    panel.setBounds (0, 0, 1110, 753);

    // Without the browser's look only the veil is drawn.
    panel.setLookAndFeel (nullptr);
    // 0xff242424 is the colour of the box, so a count of 0 means that no box was drawn.
    EXPECT_EQ (countColour (render (panel, juce::Colours::white), juce::Colour (0xff242424)), 0);
    panel.setLookAndFeel (&look);

    // The fraction is passed apart from the texts; 0.5 matches the 1250 of 2500 entries they name.
    panel.showProgress (importProgressTexts ("Warm Keys", 0, 1, 1250, 2500, false), 0.5);
    EXPECT_TRUE (panel.cancelButton.isVisible());
    EXPECT_FALSE (panel.confirmButton.isVisible());
    const auto progress = render (panel, juce::Colours::white);
    const auto box = ImportPanel::boxArea();
    EXPECT_EQ (argbAt (progress, box.getX() + 2, box.getY() + 2), 0xff242424u);
    // The bar: 400 wide under the second line, filled in white to its half.
    const int barY = box.getY() + 121, barLeft = box.getCentreX() - 200;
    EXPECT_EQ (argbAt (progress, barLeft + 100, barY), 0xffffffffu);
    EXPECT_EQ (argbAt (progress, barLeft + 300, barY), 0xff4d4d4du);
    // The top 75 rows end above the bar, which lies around row 121, so its white fill cannot pass
    // for text.
    EXPECT_GT (countColour (progress, juce::Colours::white, box.withHeight (75)), 50);
    writeScreenshot (progress.getClippedImage (box.expanded (30)), "browser-import-progress");

    // Three reasons at once make a long third line: an entry refused, 500 over the limit and one
    // file ignored. The refused count becomes 1 + 500 = 501.
    auto warmKeys = imported ("Warm Keys", 1999, 1, 1);
    warmKeys.overLimit = 500;
    warmKeys.ignored = 1;
    panel.showReport (importReportTexts ({ warmKeys }, false));
    EXPECT_FALSE (panel.cancelButton.isVisible());
    EXPECT_TRUE (panel.confirmButton.isVisible());
    const auto report = render (panel, juce::Colours::white);
    const juce::Rectangle<int> track (barLeft, barY - 4, 400, 8);
    // The empty half of the bar is 200 pixels wide, so more than 400 pixels of track colour take
    // more than two rows of it. The report draws its third line here instead of the bar.
    EXPECT_GT (countColour (progress, juce::Colour (0xff4d4d4d), track), 400);
    EXPECT_LT (countColour (report, juce::Colour (0xff4d4d4d), track), 40); // text edges alone
    // These 46 rows, 98 to 143 of the box, are centred on the place of the bar. Some box colour
    // must show, and less than the whole area of it: the third line is drawn on the box without
    // covering it.
    EXPECT_GT (
        countColour (report, juce::Colour (0xff242424), box.withTrimmedTop (98).withHeight (46)),
        0);
    EXPECT_LT (
        countColour (report, juce::Colour (0xff242424), box.withTrimmedTop (98).withHeight (46)),
        box.getWidth() * 46);
    writeScreenshot (report.getClippedImage (box.expanded (30)), "browser-import-report");
    // The look is taken away before both locals are destroyed, so the panel does not go while
    // still set to it.
    panel.setLookAndFeel (nullptr);
}

} // namespace zr5
