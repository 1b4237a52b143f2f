// Imports through the browser's real panel: read in the background behind a responsive message
// loop, with progress, a cancel and a report of what came in.

#include "presets/LeftThreads.h"
#include "presets/LibraryCache.h"
#include "presets/PackArchive.h"

#include "CraftedPictures.h"
#include "PresetBrowserFixture.h"
#include "tests/support/HeldLibraryWork.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ManyPresetsArchive.h"
#include "tests/support/MessagePump.h"

namespace zr5
{

namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** Runs begin(), which starts an import, then the message loop until the import is over. The
    import is one task on a thread of its own (reading a pipe, a huge file or a picture bomb on
    the message thread would stall it); returns how many of its tasks ran on the message thread.
*/
int importTasksOnTheMessageThread (PresetWindowMenu& b, const std::function<void()>& begin)
{
    const test::HeldLibraryWork watched (false);
    begin();
    EXPECT_TRUE (test::pumpUntil ([&] { return ! b.importPanel.isImporting(); }, 60000));
    EXPECT_EQ (watched.tasksOffTheMessageThread(), 1);
    return watched.tasksOnTheMessageThread();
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

    test::HeldLibraryWork held;
    click (b.importButton);
    pendingChooser ({ archive });
    EXPECT_TRUE (b.importPanel.isVisible());
    EXPECT_TRUE (b.importPanel.isImporting());
    EXPECT_TRUE (b.importPanel.cancelButton.isVisible());
    EXPECT_EQ (b.importPanel.texts.first, "Importing pack Many");

    // Held before it starts, the import waits on a thread of its own while the loop runs on.
    ASSERT_TRUE (test::pumpUntil ([&] { return held.waiting() == 1; }));
    EXPECT_TRUE (b.importPanel.isImporting());
    EXPECT_EQ (mine.loadFileAsString(), "mine");
    held.release();
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.importPanel.isImporting(); }, 60000));
    EXPECT_EQ (held.tasksOnTheMessageThread(), 0);
    EXPECT_EQ (held.tasksNeverReleased(), 0);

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

TEST_F (PresetBrowser, APipeOrAHugeFileThatIsNoArchiveEndsTheImportAtOnceAndSaysWhy)
{
    auto& b = browser();
    const auto pipe = test::namedPipe (root.getChildFile ("downloads/Pipe.zkivo"));
    const auto huge =
        test::sparseFile (root.getChildFile ("downloads/Huge.zkivo"), (juce::int64) 6 << 30);
    const auto good = test::writeManyPresetsArchive (root.getChildFile ("downloads/Good.zkivo"), 3);

    test::resetPeakResidentMemory();
    const auto baseline = test::peakResidentMemory();
    click (b.importButton);
    EXPECT_EQ (importTasksOnTheMessageThread (b,
                                              [&] {
                                                  pendingChooser ({ pipe, huge, good });
                                              }),
               0);
    EXPECT_LT (test::peakResidentMemory() - baseline, 64 << 20);
    EXPECT_EQ (b.importPanel.texts,
               (ImportPanelTexts { "Imported pack Good", "3 presets added, 0 replaced, 0 refused",
                                   "Pipe.zkivo is not a file but a pipe or a device; Huge.zkivo is "
                                   "not a pack archive" }));
    bar->openBrowser();
    writeScreenshot (render (panel, juce::Colours::darkgrey), "preset-browser-import-refusals");
    // No pack is made for a file that is no archive.
    EXPECT_FALSE (packFolder ("Pipe").exists());
    EXPECT_FALSE (packFolder ("Huge").exists());
}

TEST_F (PresetBrowser, AnArchiveOfPictureBombsDecodesOnePictureAndNoMore)
{
    // Two kinds of scan bomb, a few kilobytes each: thousands of scans, refused by the check
    // before anything is decoded, and, at the largest size, fewer scans than the check counts,
    // which the decoder takes about 0.1 s to give up on. Tried one after another, forty of them
    // kept the import busy for seconds, two thousand for minutes.
    std::vector<std::pair<juce::String, juce::MemoryBlock>> pictures;
    for (int i = 0; i < 40; ++i)
        pictures.push_back ({ "cover " + juce::String (i) + ".jpg",
                              i % 2 == 0 ? CraftedPictures::scanBomb (4096, 4096, 3000)
                                         : CraftedPictures::scanBomb (16384, 2441, 150) });
    // A real picture after them is left unread too: an archive we write holds one.
    pictures.push_back ({ "real.png", CraftedPictures::written (40, 20, false) });
    const auto archive = test::writeManyPresetsArchive (root.getChildFile ("downloads/Bombs.zkivo"),
                                                        3, pictures, true);

    auto& b = browser();
    test::resetPeakResidentMemory();
    const auto baseline = test::peakResidentMemory();
    EXPECT_EQ (importTasksOnTheMessageThread (b, [&] { b.importPacks ({ archive }); }), 0);
    EXPECT_LT (test::peakResidentMemory() - baseline, maxArchiveBytes);
    // The first bomb is refused by its header, the second decoded and refused, the rest unread.
    EXPECT_EQ (b.importPanel.texts,
               (ImportPanelTexts { "Imported pack Bombs", "3 presets added, 0 replaced, 41 refused",
                                   "a picture that does not show leaves the pack's own; an "
                                   "archive brings one pack image at most" }));
    EXPECT_FALSE (folders.customImages().getChildFile ("Bombs.png").exists());
}

TEST_F (PresetBrowser, AFullDiskAndAReadOnlyLibraryAreNamedInTheReport)
{
    // The presets on a disk of 1 MiB: the factory packs take about 300 KiB of it, and the
    // archive's 300 presets, a page of 4 KiB each on it, more than the rest.
    const test::SmallDisk disk (folders.presets, "1m");
    if (! disk.mounted)
        GTEST_SKIP() << disk.whyNot;
    LibraryCache::shared().forget (folders.presets);
    build();
    auto& b = browser();
    const auto archive =
        test::writeManyPresetsArchive (root.getChildFile ("downloads/Full.zkivo"), 300);
    const auto import = [&] (const juce::File& chosen)
    {
        EXPECT_EQ (importTasksOnTheMessageThread (b, [&] { b.importPacks ({ chosen }); }), 0);
        return b.importPanel.texts;
    };

    const auto full = import (archive);
    const auto files = packFolder ("Full").findChildFiles (juce::File::findFiles, false, "*");
    EXPECT_GT (files.size(), 0);
    EXPECT_LT (files.size(), 300);
    EXPECT_EQ (full,
               (ImportPanelTexts { "Imported pack Full",
                                   juce::String (files.size()) + " presets added, 0 " + "replaced, "
                                       + juce::String (300 - files.size()) + " refused",
                                   "the disk is full" }));
    // What came in is whole; no partial file is left.
    for (const auto& file : files)
        EXPECT_EQ (file.loadFileAsString(),
                   test::manyPresetsText (file.getFileNameWithoutExtension()
                                              .fromFirstOccurrenceOf (" ", false, false)
                                              .getIntValue()));
    bar->openBrowser();
    writeScreenshot (render (panel, juce::Colours::darkgrey), "preset-browser-import-disk-full");

    ASSERT_TRUE (disk.makeReadOnly());
    EXPECT_EQ (import (archive).third, "the preset library is read-only");
    EXPECT_EQ (
        import (test::writeManyPresetsArchive (root.getChildFile ("downloads/Fresh.zkivo"), 1)),
        (ImportPanelTexts { "Nothing imported", "0 presets added, 0 replaced, 0 refused",
                            "the pack Fresh could not be made: the preset library is "
                            "read-only" }));
}

TEST_F (PresetBrowser, AnArchiveNamedAfterAFactoryPackGoesIntoAPackOfItsOwn)
{
    const auto factory = preset ("02 BASS", "Preset 1.kivo", "the factory's sound");
    folders.factoryPacks = { packFolder ("02 BASS") };
    build();
    auto& b = browser();
    const auto archive =
        test::writeManyPresetsArchive (root.getChildFile ("downloads/02 BASS.zkivo"), 3);
    const auto factoryBefore = snapshot();

    for (int round = 0; round < 2; ++round)
    {
        b.importPacks ({ archive });
        ASSERT_TRUE (test::pumpUntil ([&] { return ! b.importPanel.isImporting(); }));
        EXPECT_EQ (b.importPanel.texts.first, "Imported pack 02 BASS 2");
        EXPECT_TRUE (b.importPanel.texts.third.contains (
            "02 BASS is a factory pack: its presets went into 02 BASS 2"))
            << b.importPanel.texts.third;
        // Selected by the first import, toggled off by the second, as every import of a pack.
        EXPECT_EQ (b.menu.getSelectedPacks().contains (packFolder ("02 BASS 2")), round == 0);
    }
    EXPECT_EQ (b.importPanel.texts.second, "0 presets added, 3 replaced, 0 refused");
    EXPECT_EQ (factory.loadFileAsString(), "the factory's sound");
    EXPECT_EQ (without (snapshot(), { packFolder ("02 BASS 2"), folders.tags() }),
               without (factoryBefore, { folders.tags() }));
    EXPECT_EQ (packFolder ("02 BASS 2/Preset 1.kivo").loadFileAsString(),
               test::manyPresetsText (1));
}

TEST_F (PresetBrowser, ClosingTheEditorDuringAnImportLeavesTheImportToEndOnItsOwn)
{
    // A camera picture first: its decoding is the longest step of an import, and no cancel
    // reaches into it.
    const auto archive = test::writeManyPresetsArchive (
        root.getChildFile ("downloads/Photos.zkivo"), maxArchivedPresets,
        { { "cover.jpg", CraftedPictures::written (6000, 4000, true) } }, true);

    // Held before it starts, the whole import is still to do when the editor goes: the editor
    // closes without waiting for it.
    {
        const test::HeldLibraryWork held;
        browser().importPacks ({ archive });
        ASSERT_TRUE (test::pumpUntil ([&] { return held.waiting() == 1; }));
        bar.reset();
        EXPECT_EQ (held.waiting(), 1) << "closing waited for the import";
        build (false);
    }

    // Closed at any point of an import, the editor goes and the import is left to end.
    for (const int afterMs : { 0, 10, 60, 200 })
    {
        browser().importPacks ({ archive });
        const auto start = now();
        test::pumpUntil ([&] { return now() - start >= afterMs; });
        bar.reset();
        build();
    }

    // Left alone, each import still ends, cancelled, on its own.
    EXPECT_TRUE (test::pumpUntil ([] { return threadsLeftRunning() == 0; }, 20000));
}

TEST_F (PresetBrowser, APackOverTheArchiveCapIsNotExportedAndThePromptSaysWhy)
{
    for (int i = 0; i <= maxArchivedPresets; ++i)
        preset ("Huge", "Preset " + juce::String (i) + ".kivo", test::manyPresetsText (i));
    build();
    auto& b = browser();
    const int choosersBefore = choosers.size();

    b.menu.packModel.editedPack = packFolder ("Huge").getFullPathName();
    b.menu.packModel.onExportPack();
    EXPECT_TRUE (b.exportPrompt.isVisible());
    EXPECT_EQ (b.exportPrompt.detail, "it holds 2001 preset files: an archive takes 2000 at most");
    EXPECT_EQ (choosers.size(), choosersBefore); // no folder is asked for
    ASSERT_TRUE (b.exportPrompt.confirmButton.isVisible());
    click (b.exportPrompt.confirmButton);
    EXPECT_FALSE (b.exportPrompt.isVisible());
}

} // namespace zr5
