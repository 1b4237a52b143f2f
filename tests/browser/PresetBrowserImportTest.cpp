// Imports through the browser's real panel: read in the background behind a responsive message
// loop, with progress, a cancel and a report of what came in.

#include "presets/PackArchive.h"

#include "PresetBrowserFixture.h"
#include "tests/support/ManyPresetsArchive.h"
#include "tests/support/MessagePump.h"

namespace zr5
{

namespace
{
/** The longest the message loop may be away while an archive imports. A sanitizer build runs
    every step several times slower (an import on the message thread stalls it for over 300 ms in
    a plain build, far longer in a sanitizer build), so its bound is wider.
*/
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double longestAllowedStallMs = 300.0;
#else
constexpr double longestAllowedStallMs = 100.0;
#endif
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** Runs begin(), then the message loop until the browser's import is over. Returns the longest
    time in milliseconds the loop was away between two of its messages while the import ran,
    begin() included, and the last message too: it takes the results and lists the imported pack.
*/
double longestStallWhileImporting (PresetWindowMenu& b, const std::function<void()>& begin)
{
    auto last = now();
    begin();
    double longest = now() - last;
    last = now();

    const auto deadline = last + 30000.0;
    while (b.importPanel.isImporting() && now() < deadline)
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::yield();
        const auto time = now();
        longest = juce::jmax (longest, time - last);
        last = time;
    }
    return longest;
}
} // namespace

TEST_F (PresetBrowser, ImportsRunBehindAResponsiveBrowserAndReportWhatTheyDid)
{
    auto& b = browser();
    const auto mine = preset ("Many", "Preset 3.kivo", "mine");
    const auto archive = test::writeManyPresetsArchive (
        root.getChildFile ("downloads/Many.zkivo"), maxArchivedPresets + 500,
        { { "../escape.kivo", juce::MemoryBlock ("escape", 6) },
          { "readme.txt", juce::MemoryBlock ("hello", 5) } });

    click (b.importButton);
    const auto longest = longestStallWhileImporting (
        b,
        [&]
        {
            pendingChooser ({ archive });
            EXPECT_TRUE (b.importPanel.isVisible());
            EXPECT_TRUE (b.importPanel.isImporting());
            EXPECT_TRUE (b.importPanel.cancelButton.isVisible());
            EXPECT_EQ (b.importPanel.texts.first, "Importing pack Many");
        });

    ASSERT_FALSE (b.importPanel.isImporting());
    EXPECT_LT (longest, longestAllowedStallMs);

    EXPECT_EQ (
        b.importPanel.texts,
        (ImportPanelTexts { "Imported pack Many", "1999 presets added, 1 replaced, 501 refused",
                            "an archive brings 2000 presets at most; unsafe names, links and "
                            "sizes are refused; 1 other file left out" }));
    EXPECT_TRUE (b.importPanel.isVisible());
    EXPECT_TRUE (b.importPanel.confirmButton.isVisible());
    EXPECT_EQ (mine.loadFileAsString(), test::manyPresetsText (3));
    EXPECT_FALSE (root.getChildFile ("presets/escape.kivo").exists());
    // The new pack is selected, its presets listed.
    EXPECT_TRUE (b.menu.getSelectedPacks().contains (packFolder ("Many")));
    EXPECT_TRUE (b.menu.presetModel.getRows().contains (mine));

    bar->openBrowser();
    writeScreenshot (render (panel, juce::Colours::darkgrey), "preset-browser-import-report");

    // The report closes with confirm and gives way to the next prompt.
    click (b.importPanel.confirmButton);
    EXPECT_FALSE (b.importPanel.isVisible());
    b.importPanel.setVisible (true);
    click (b.createButton);
    EXPECT_FALSE (b.importPanel.isVisible());
}

TEST_F (PresetBrowser, ACancelledImportKeepsWhatCameInWholeAndSaysSo)
{
    auto& b = browser();
    const auto archive = test::writeManyPresetsArchive (root.getChildFile ("downloads/Big.zkivo"),
                                                        maxArchivedPresets);
    b.importPacks ({ archive });
    click (b.importPanel.cancelButton);
    EXPECT_EQ (b.importPanel.texts.second, "cancelling...");
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.importPanel.isImporting(); }));

    EXPECT_EQ (b.importPanel.texts.first, "Import cancelled");
    EXPECT_TRUE (b.importPanel.texts.third.startsWith ("what came in before stays"));

    // Every preset that came in is whole and tagged, and the report counts exactly those.
    const auto files =
        packFolder ("Big").findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    EXPECT_TRUE (b.importPanel.texts.second.startsWith (juce::String (files.size()) + " preset"));
    for (const auto& file : files)
    {
        EXPECT_EQ (file.loadFileAsString(),
                   test::manyPresetsText (file.getFileNameWithoutExtension()
                                              .fromFirstOccurrenceOf (" ", false, false)
                                              .getIntValue()));
        EXPECT_EQ (ColourTags::readTag (file, folders.tags()), "g");
    }
}

} // namespace zr5
