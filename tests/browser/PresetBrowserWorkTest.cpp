// The browser's slow work (reading a picked picture, writing an archive, deleting a large pack,
// reading a large preset) keeps the message loop responsive, and every outcome says what
// happened.

#include "presets/LeftThreads.h"
#include "presets/LibraryCache.h"
#include "presets/PackImages.h"
#include "presets/PresetReader.h"
#include "presets/ThumbnailCache.h"
#include "processor/PresetLoading.h"

#include "PresetBrowserFixture.h"
#include "tests/presets/CraftedPictures.h"
#include "tests/support/HeldLibraryWork.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ManyPresetsArchive.h"
#include "tests/support/MessagePump.h"

#include <sys/time.h>

namespace zr5
{

namespace
{
/** Runs begin(), which gives the browser's worker its tasks, then the message loop until the
    worker is done. Returns how many of the tasks ran on the message thread (where a decoder or a
    slow disk would stall it), after checking that they ran at all.
*/
int workOnTheMessageThread (PresetWindowMenu& b, const std::function<void()>& begin)
{
    const test::HeldLibraryWork watched (false);
    begin();
    EXPECT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }, 60000));
    EXPECT_GT (watched.tasksOffTheMessageThread(), 0);
    return watched.tasksOnTheMessageThread();
}

juce::File written (const juce::File& target, const juce::MemoryBlock& bytes)
{
    target.getParentDirectory().createDirectory();
    EXPECT_TRUE (target.replaceWithData (bytes.getData(), bytes.getSize()));
    return target;
}
} // namespace

TEST_F (PresetBrowser, APickedPictureIsReadBehindAResponsiveLoopAndSaysWhyItIsRefused)
{
    auto& b = browser();
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    const auto pick = [&] (const juce::File& picture)
    {
        b.menu.packModel.onChangePackImage();
        return workOnTheMessageThread (b, [&] { pendingChooser ({ picture }); });
    };

    // A camera picture is decoded and scaled down on the worker, the prompt saying so meanwhile.
    const auto camera =
        written (at ("pictures/camera.jpg"), CraftedPictures::written (6000, 4000, true));
    {
        test::HeldLibraryWork held;
        b.menu.packModel.onChangePackImage();
        pendingChooser ({ camera });
        ASSERT_TRUE (test::pumpUntil ([&] { return held.waiting() == 1; }));
        EXPECT_TRUE (b.isWorking());
        EXPECT_EQ (b.imagePrompt.lineTwo(), " to camera.jpg (reading...)");
        held.release();
        ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }, 60000));
        EXPECT_EQ (held.tasksOnTheMessageThread(), 0);
    }
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to camera.jpg");

    // Thousands of scans are refused before any is decoded (by the check of its header), with
    // the reason.
    const auto bomb =
        written (at ("pictures/bomb.jpg"), CraftedPictures::scanBomb (4096, 4096, 3000));
    EXPECT_EQ (pick (bomb), 0);
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to bomb.jpg is built of too many layers to show...");

    // Confirming a refused picture keeps the prompt open with its reason.
    const auto notes = file ("pictures/notes.png", "my notes, not a picture");
    pick (notes);
    click (b.imagePrompt.confirmButton);
    EXPECT_TRUE (b.imagePrompt.isVisible());
    EXPECT_EQ (b.imagePrompt.lineOne(), "Change image of pack Keys");
    EXPECT_EQ (b.imagePrompt.lineTwo(), " to notes.png is not a png or jpeg picture...");

    // A CMYK picture as print software writes it comes in; confirm pressed while it is still
    // being read stores it once it is.
    const auto print =
        written (at ("pictures/print.jpg"),
                 CraftedPictures::libjpegWritten (800, 600, juce::Colours::orange, true, true));
    b.menu.packModel.onChangePackImage();
    EXPECT_EQ (workOnTheMessageThread (b,
                                       [&]
                                       {
                                           pendingChooser ({ print });
                                           click (b.imagePrompt.confirmButton);
                                       }),
               0);
    EXPECT_FALSE (b.imagePrompt.isVisible());
    const auto stored = ThumbnailCache().get (folders.customImages().getChildFile ("Keys.jpg"));
    ASSERT_TRUE (stored.isValid());
    EXPECT_NEAR (stored.getPixelAt (10, 10).getRed(), juce::Colours::orange.getRed(), 6);
    EXPECT_NEAR (stored.getPixelAt (10, 10).getGreen(), juce::Colours::orange.getGreen(), 6);
}

TEST_F (PresetBrowser, AnExportSaysWhereItWroteOrWhyItCouldNot)
{
    auto& b = browser();
    const auto exportTo = [&] (const juce::File& folder)
    {
        b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
        b.menu.packModel.onExportPack();
        EXPECT_EQ (workOnTheMessageThread (b, [&] { pendingChooser ({ folder }); }), 0);
        EXPECT_TRUE (b.exportPrompt.isVisible());
        EXPECT_TRUE (b.exportPrompt.confirmButton.isVisible());
    };

    const auto exports = root.getChildFile ("exports");
    exports.createDirectory();
    exportTo (exports);
    EXPECT_TRUE (exports.getChildFile ("Keys.zkivo").existsAsFile());
    EXPECT_EQ (b.exportPrompt.lineOne(), "Export pack Keys");
    EXPECT_EQ (b.exportPrompt.lineTwo(),
               "written to " + exports.getChildFile ("Keys.zkivo").getFullPathName());
    writeScreenshot (render (b).getClippedImage (PresetWindowMenu::boxArea()),
                     "browser-export-written");
    click (b.exportPrompt.confirmButton);
    EXPECT_FALSE (b.exportPrompt.isVisible());

    // A folder where the archive cannot go (a folder of its name is in the way).
    const auto blocked = root.getChildFile ("blocked");
    blocked.getChildFile ("Keys.zkivo/mine.txt").create();
    exportTo (blocked);
    EXPECT_EQ (b.exportPrompt.lineOne(), "Export pack Keys: the archive could not be written");
    EXPECT_EQ (b.exportPrompt.lineTwo(),
               "check that " + blocked.getFullPathName()
                   + " can be written and the disk is not full");

    // Where the cause is known, the prompt names it. A read-only disk and a full one, each
    // mounted for the test; a folder deleted while the chooser was open.
    const test::SmallDisk readOnly (root.getChildFile ("locked"), "64k"),
        full (root.getChildFile ("full"), "64k");
    const auto gone = root.getChildFile ("gone");
    gone.createDirectory();
    struct Case
    {
        juce::File folder;
        juce::String reason;
    };
    std::vector<Case> cases { { gone, gone.getFullPathName() + " is no longer there" } };
    if (readOnly.mounted && readOnly.makeReadOnly())
        cases.push_back (
            { readOnly.folder, readOnly.folder.getFullPathName() + " cannot be written" });
    if (full.mounted)
    {
        // Filled to its last byte.
        juce::FileOutputStream filler (full.folder.getChildFile ("filler"));
        const juce::MemoryBlock block (4096, true);
        while (filler.write (block.getData(), block.getSize()) && filler.getStatus().wasOk()
               && full.folder.getBytesFreeOnVolume() > 0)
            filler.flush();
        cases.push_back (
            { full.folder, "the disk of " + full.folder.getFullPathName() + " is full" });
    }
    for (const auto& c : cases)
    {
        b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
        b.menu.packModel.onExportPack();
        if (c.folder == gone)
            gone.deleteRecursively();
        EXPECT_EQ (workOnTheMessageThread (b, [&] { pendingChooser ({ c.folder }); }), 0);
        EXPECT_TRUE (b.exportPrompt.isVisible()) << c.reason;
        EXPECT_EQ (b.exportPrompt.lineOne(), "Export pack Keys: the archive could not be written");
        EXPECT_EQ (b.exportPrompt.lineTwo(), c.reason);
        EXPECT_FALSE (c.folder.getChildFile ("Keys.zkivo").exists());
    }

    // A pack of the longest name allowed is written beside any other.
    const auto longName = juce::String::repeatedString ("x", 240);
    preset (longName, "Lead.kivo", test::presetText ("lead"));
    b.refreshTables();
    b.menu.packModel.editedPack = packFolder (longName.toRawUTF8()).getFullPathName();
    b.menu.packModel.onExportPack();
    EXPECT_EQ (workOnTheMessageThread (b, [&] { pendingChooser ({ exports }); }), 0);
    const auto longArchive = exports.getChildFile (longName + ".zkivo");
    EXPECT_EQ (b.exportPrompt.lineTwo(), "written to " + longArchive.getFullPathName());
    EXPECT_TRUE (longArchive.existsAsFile());

    // A cancelled chooser closes the prompt without a word.
    b.menu.packModel.onExportPack();
    pendingChooser ({});
    EXPECT_FALSE (b.exportPrompt.isVisible());
}

TEST_F (PresetBrowser, APresetFileOfTheLargestSizeReadLoadsAtOnce)
{
    // A preset of ours, padded with entries of no parameter to the largest file read.
    auto& cutoff = *processor->parameters.getParameter ("FILTERFREQ");
    cutoff.setValueNotifyingHost (0.2f);
    const auto large = packFolder ("Keys").getChildFile ("Large.kivo");
    ASSERT_EQ (writePresetFile (*processor, large), large);
    cutoff.setValueNotifyingHost (0.9f);

    const auto text = large.loadFileAsString().toStdString();
    const auto end = text.rfind ("</");
    std::string padded = text.substr (0, end);
    for (int i = 0; padded.size() + text.size() - end < (size_t) maxPresetFileBytes - 64; ++i)
        padded += "<PARAM id=\"Unused " + std::to_string (i) + "\" value=\"0\"/>\n";
    padded += text.substr (end);
    ASSERT_TRUE (large.replaceWithData (padded.data(), padded.size()));
    ASSERT_GT (large.getSize(), (juce::int64) maxPresetFileBytes - 200);

    // The load is the message thread's own work, done at once, again and again. What it costs is
    // measured by zr5_browser_bench; that the read stays linear in the file's size is held by
    // PresetReader.ReadsCraftedMegabyteValuesInLinearTime, which counts its allocations.
    for (int i = 0; i < 3; ++i)
    {
        cutoff.setValueNotifyingHost (0.9f);
        browser().menu.choosePreset (large);
        EXPECT_EQ (bar->currentFile, large);
        EXPECT_NEAR (cutoff.getValue(), 0.2f, 1e-3f);
    }
}

TEST_F (PresetBrowser, DeletingALargePackKeepsTheLoopResponsive)
{
    // Thousands of presets: deleting them on the message thread kept it away for 0.3 s here and
    // for seconds on slower disks.
    for (int i = 0; i < 5000; ++i)
        preset ("Huge", "Preset " + juce::String (i) + ".kivo", "<ZRSY01/>");
    build();

    auto& b = browser();
    if (! b.menu.getSelectedPacks().contains (packFolder ("Huge")))
        b.menu.togglePack (packFolder ("Huge"));
    ASSERT_TRUE (b.menu.presetModel.getRows().contains (packFolder ("Huge/Preset 7.kivo")));
    b.menu.packModel.editedPack = packFolder ("Huge").getFullPathName();
    b.menu.packModel.onDeletePack();

    // Held before it starts, the deletion waits on the worker while the loop runs on.
    test::HeldLibraryWork held;
    click (b.deletePackPrompt.confirmButton);
    ASSERT_TRUE (test::pumpUntil ([&] { return held.waiting() == 1; }));
    EXPECT_TRUE (b.isWorking());
    EXPECT_TRUE (packFolder ("Huge/Preset 7.kivo").existsAsFile());
    held.release();
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }, 60000));
    EXPECT_EQ (held.tasksOnTheMessageThread(), 0);
    EXPECT_FALSE (packFolder ("Huge").exists());
    EXPECT_FALSE (b.menu.packModel.getPacks().contains (packFolder ("Huge")));
    EXPECT_FALSE (b.menu.presetModel.getRows().contains (packFolder ("Huge/Preset 7.kivo")));
}

TEST_F (PresetBrowser, ClosingTheEditorWhileTheBrowserWorksLeavesTheWorkToEndOnItsOwn)
{
    // A camera picture's decoding and the deletion of thousands of presets: closing the editor
    // waited for either, a quarter of a second here and seconds on slower disks.
    const auto camera =
        written (at ("pictures/camera.jpg"), CraftedPictures::written (6000, 4000, true));
    for (int i = 0; i < 5000; ++i)
        preset ("Huge", "Preset " + juce::String (i) + ".kivo", "<ZRSY01/>");
    build();

    const std::function<void (PresetWindowMenu&)> works[] = {
        [&] (PresetWindowMenu& b)
        {
            b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
            b.menu.packModel.onChangePackImage();
            pendingChooser ({ camera });
        },
        [&] (PresetWindowMenu& b)
        {
            b.menu.packModel.editedPack = packFolder ("Huge").getFullPathName();
            b.menu.packModel.onDeletePack();
            click (b.deletePackPrompt.confirmButton);
        },
    };
    // Each held before it starts, the whole of it still to do when the editor goes: the editor
    // closes without waiting for it. (Each new bar first tidies the library on its worker.)
    for (const auto& begin : works)
    {
        ASSERT_TRUE (test::pumpUntil ([&] { return ! browser().isWorking(); }, 20000));
        test::HeldLibraryWork held;
        begin (browser());
        EXPECT_TRUE (browser().isWorking());
        ASSERT_TRUE (test::pumpUntil ([&] { return held.waiting() == 1; }));
        bar.reset();
        EXPECT_EQ (held.waiting(), 1) << "closing waited for the work";
        held.release();
        build();
    }

    // Left alone, the work still ends: the pack is gone; the picture, never confirmed, stays out.
    EXPECT_TRUE (test::pumpUntil ([] { return threadsLeftRunning() == 0; }, 20000));
    EXPECT_FALSE (packFolder ("Huge").exists());
    EXPECT_FALSE (folders.customImages().getChildFile ("Keys.jpg").exists());
}

TEST_F (PresetBrowser, NewPresetsGetTheirDefaultTagsOffTheMessageThread)
{
    // Presets copied in by hand have no tag; opening the editor gives them "g" on the worker, and
    // a grey filter shown meanwhile lists them once they have it.
    for (int i = 0; i < 200; ++i)
        preset ("Copied", "Sound " + juce::String (i) + ".kivo", "<ZRSY01/>");
    const auto sound = packFolder ("Copied").getChildFile ("Sound 7.kivo");
    {
        test::HeldLibraryWork held;
        build (false);
        ASSERT_TRUE (test::pumpUntil ([&] { return held.waiting() == 1; }));
        EXPECT_EQ (ColourTags::readTag (sound, folders.tags()), "");
        browser().setColourFilter (true, "g");
        EXPECT_FALSE (browser().menu.presetModel.getRows().contains (sound));

        held.release();
        ASSERT_TRUE (test::pumpUntil ([this] { return ! browser().isWorking(); }, 20000));
        EXPECT_EQ (held.tasksOnTheMessageThread(), 0);
    }
    EXPECT_EQ (ColourTags::readTag (sound, folders.tags()), "g");
    EXPECT_TRUE (browser().menu.presetModel.getRows().contains (sound));
}

TEST_F (PresetBrowser, PartialFilesACrashLeftAreClearedAtTheNextStart)
{
    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    const auto bass = packFolder ("Bass");
    const auto stale = bass.getChildFile (".part-7f3a00");
    const auto running = packFolder ("Keys").getChildFile (".part-7f3a01");

    // A user's own files that merely begin like ours, and a link of that name, all old.
    juce::Array<juce::File> users;
    for (const auto* name : { ".notes", ".part-notes.txt", ".part-1 of 3.kivo", ".part-",
                              ".part-7F3A00", ".part-0123456789abcdef0", ".part-7f3a00.kivo" })
        users.add (bass.getChildFile (name));
    for (const auto& left : users)
        ASSERT_TRUE (left.replaceWithText ("the user's")) << left.getFileName();
    ASSERT_TRUE (stale.replaceWithText ("half a preset") && running.replaceWithText ("half"));
    const auto link = bass.getChildFile (".part-7f3a02");
    ASSERT_TRUE (users[0].createSymbolicLink (link, true));
    users.add (link);
    const auto folder = bass.getChildFile (".part-7f3a03");
    ASSERT_TRUE (folder.createDirectory());
    users.add (folder);

    ASSERT_TRUE (stale.setLastModificationTime (hourAgo));
    for (const auto& old : users)
        ASSERT_TRUE (old == link || old.setLastModificationTime (hourAgo)) << old.getFileName();
    const auto hourAgoSeconds = (time_t) (hourAgo.toMilliseconds() / 1000);
    const struct timeval linkTimes[2] = { { hourAgoSeconds, 0 }, { hourAgoSeconds, 0 } };
    ASSERT_EQ (::lutimes (link.getFullPathName().toRawUTF8(), linkTimes), 0);

    // A new process: nothing of the library is known yet. The bar tidies the library on its
    // worker.
    LibraryCache::shared().forget (folders.presets);
    {
        const test::HeldLibraryWork watched (false);
        build();
        EXPECT_EQ (watched.tasksOnTheMessageThread(), 0);
        EXPECT_GT (watched.tasksOffTheMessageThread(), 0);
    }

    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (running.existsAsFile());
    for (const auto& kept : users)
        EXPECT_TRUE (kept.exists()) << kept.getFileName();
    EXPECT_TRUE (packFolder ("Bass").getChildFile ("Bass 1.kivo").existsAsFile());
}

// Packs copied in while the app runs, by a copy that keeps the presets folder's time, are listed
// when the browser is opened next.
TEST_F (PresetBrowser, APackCopiedInWhileTheAppRunsIsListedWhenTheBrowserOpens)
{
    // Long enough for the listings made by the bar to be kept.
    juce::Thread::sleep ((int) (2 * LibraryCache::settleTimeNs / 1'000'000) + 1);
    click (bar->openButton);
    click (bar->closeButton);

    ASSERT_TRUE (
        keepingTimesOf (folders.presets, [this] { preset ("Drums", "Kick.kivo", "<ZRSY01/>"); }));
    click (bar->openButton);
    EXPECT_TRUE (browser().menu.packModel.getPacks().contains (packFolder ("Drums")));
}

TEST_F (PresetBrowser, APackThatCannotBeDeletedStaysAndThePromptSaysWhy)
{
    // The pack on a volume of its own, then made read-only.
    const test::SmallDisk disk (packFolder ("Keys"), "256k");
    if (! disk.mounted)
        GTEST_SKIP() << disk.whyNot;
    preset ("Keys", "Locked.kivo", "<ZRSY01/>");
    ASSERT_TRUE (disk.makeReadOnly());
    build();

    auto& b = browser();
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    b.menu.packModel.onDeletePack();
    click (b.deletePackPrompt.confirmButton);
    ASSERT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }, 20000));

    EXPECT_TRUE (packFolder ("Keys/Locked.kivo").existsAsFile());
    EXPECT_TRUE (b.deletePackPrompt.isVisible());
    EXPECT_EQ (b.deletePackPrompt.lineOne(), "Delete pack Keys");
    EXPECT_EQ (b.deletePackPrompt.lineTwo(),
               "could not be deleted: the preset library is read-only");
}

} // namespace zr5
