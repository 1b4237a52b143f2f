// Imports under hostile files and file-system faults: every archive ends with what came in and
// the real reason for what did not, and nothing is made or replaced that should not be.

#include "LibraryTree.h"

#include "presets/ColourTags.h"
#include "presets/PackImportJob.h"
#include "presets/PackImports.h"
#include "presets/PackOperations.h"

#include "CraftedPictures.h"

#include "tests/support/HostileFiles.h"
#include "tests/support/ManyPresetsArchive.h"

#include <thread>

#include <unistd.h>

namespace zr5
{

namespace
{
struct PackImportFaults : LibraryTree
{
    // Removes the archives even when a failed ASSERT leaves the test early. createTempFile only
    // chooses an unused name, which is why tests that write here directly create the folder first.
    ~PackImportFaults() override { outside.deleteRecursively(); }

    /** An archive of `count` presets and the extra entries, outside the library's tree. */
    juce::File download (const juce::String& name, int count,
                         const std::vector<std::pair<juce::String, juce::MemoryBlock>>& extra = {})
    {
        return test::writeManyPresetsArchive (outside.getChildFile (name), count, extra);
    }

    // Gives up after 20 seconds, so that a job that hangs fails its test instead of blocking the
    // run. The state is asked once more at the end, so a job that finishes right at the deadline
    // still counts.
    static bool waitFor (const PackImportJob& job)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (! job.finished() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);
        return job.finished();
    }

    /** Files chosen for import live here, so that the library's snapshot never reads them. */
    const juce::File outside = juce::File::createTempFile ("downloads");
};

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // The length is in UTF-8 bytes, not characters, and leaves out the terminating zero.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** A deflated archive of the entries (name and content), as an export writes one. */
juce::MemoryBlock zipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;
    // The builder takes ownership of each stream, and each stream keeps its own copy of the bytes,
    // so neither depends on the caller's blocks. The fixed time (month 0 is January) keeps the
    // archive the same from run to run.
    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 9, name,
                          juce::Time (2024, 0, 1, 12, 0));
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

// Zip numbers are little-endian at any alignment. There is no range check: the caller must keep
// all four bytes within the block.
juce::uint32 read32At (const juce::MemoryBlock& data, size_t at)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + at);
}

// Puts the lowest byte first: 0x7fff0000 is stored as 00 00 ff 7f. It overwrites in place and
// never grows the block.
void write32At (juce::MemoryBlock& data, size_t at, juce::uint32 value)
{
    for (size_t b = 0; b < 4; ++b)
        data[at + b] = (char) (value >> (8 * b));
}

// Like write32At for a two-byte field; the upper 16 bits of the value are dropped.
void write16At (juce::MemoryBlock& data, size_t at, juce::uint32 value)
{
    data[at] = (char) value;
    data[at + 1] = (char) (value >> 8);
}

/** Where the archive's end record begins (it has no comment). */
size_t endRecordOf (const juce::MemoryBlock& data)
{
    // The fixed part of a zip end record is 22 bytes, so this holds only while nothing follows the
    // record.
    return data.getSize() - 22;
}

/** Where the directory record of the entry of that name begins. */
size_t directoryRecordOf (const juce::MemoryBlock& data, const juce::String& name)
{
    // Offset 16 of the end record holds where the directory starts. The walk goes on while it
    // meets the signature of a directory record and therefore stops at the end record, which has
    // another one.
    for (auto at = (size_t) read32At (data, endRecordOf (data) + 16);
         read32At (data, at) == 0x02014b50;)
    {
        const auto nameLength = (size_t) juce::ByteOrder::littleEndianShort (
            static_cast<const char*> (data.getData()) + at + 28);
        if (juce::String::fromUTF8 (static_cast<const char*> (data.getData()) + at + 46,
                                    (int) nameLength)
            == name)
            return at;
        // A record is 46 fixed bytes and then the name, so "Cut.kivo" takes 46 + 8 = 54. Extra
        // fields and comments are not stepped over, so this suits only archives whose records have
        // none.
        at += 46 + nameLength;
    }
    // Not found. Entry data comes before the directory in these archives, so 0 is never the place
    // of a real record; callers have to pass a name that is there, or they would change the first
    // entry's header.
    return 0;
}

/** An end record of one entry whose directory of that size starts there (an empty one that
    claims an entry, for a size of 0). */
juce::MemoryBlock endRecordOfOne (juce::uint32 directoryStart, juce::uint32 directorySize)
{
    // Writes signature, two disk numbers, two entry counts, size, start and comment length: 4 + 4
    // x 2 + 4 + 4 + 2 = 22 bytes. The size goes before the start, the reverse of the parameters'
    // order.
    juce::MemoryOutputStream out;
    out.writeInt (0x06054b50);
    out.writeShort (0);
    out.writeShort (0);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt ((int) directorySize);
    out.writeInt ((int) directoryStart);
    out.writeShort (0);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (PackImportFaults, AFileThatIsNoArchiveIsRefusedWithItsReasonBeforeAnythingIsMade)
{
    constexpr juce::int64 gib = (juce::int64) 1 << 30;
    outside.createDirectory();
    struct Case
    {
        juce::File file;
        ImportProblem problem;
    };
    // The cases fail at different stages: by the kind of file, by the lack of a usable end record
    // and, for the last one, by name alone, since its three presets are in order. Reading a named
    // pipe can wait for a writer without end, so its kind has to be known before it is read.
    const Case cases[] = {
        { test::namedPipe (outside.getChildFile ("Pipe.zkivo")), ImportProblem::notAFile },
        { test::sparseFile (outside.getChildFile ("Huge.zkivo"), 3 * gib),
          ImportProblem::notAnArchive },
        // An end record whose directory would start at the file's first byte, 3 GiB before it.
        { test::sparseFile (outside.getChildFile ("Far.zkivo"), 3 * gib, endRecordOfOne (0, 0)),
          ImportProblem::notAnArchive },
        { test::sparseFile (outside.getChildFile ("Notes.zkivo"), 100, bytesOf ("some notes")),
          ImportProblem::notAnArchive },
        { download ("Bass: Vol 2.zkivo", 3), ImportProblem::badPackName },
    };

    for (const auto& c : cases)
    {
        const auto before = snapshot();
        // The reset comes before the baseline, so that a high peak left by an earlier case cannot
        // hide what this import uses.
        test::resetPeakResidentMemory();
        const auto baseline = test::peakResidentMemory();

        const auto result = importPackArchive (folders, c.file);

        EXPECT_EQ (result.problem, c.problem) << c.file.getFileName();
        EXPECT_EQ (result.pack, juce::File()) << c.file.getFileName();
        EXPECT_EQ (snapshot(), before) << c.file.getFileName();
        // Memory stays bounded by the archive's limits, whatever the file's size.
        EXPECT_LT (test::peakResidentMemory() - baseline, 64 << 20) << c.file.getFileName();
    }

    // Chosen with others, each says why and the next one still comes in.
    const auto imports =
        importPackArchives (folders, { cases[0].file, cases[1].file, download ("Good.zkivo", 2) });
    // Results stand in the order of the chosen files, one for each, refused ones included. The
    // checks below index into them, so a wrong count ends the test here.
    ASSERT_EQ (imports.size(), 3u);
    EXPECT_EQ (imports[0].problem, ImportProblem::notAFile);
    EXPECT_EQ (imports[1].problem, ImportProblem::notAnArchive);
    EXPECT_EQ (imports[2].added, 2);
    EXPECT_EQ (importedPacks (imports), juce::Array<juce::File> { imports[2].pack });
}

TEST_F (PackImportFaults, AnArchiveThatIsNotThereSaysWhyAndTheArchivesAfterItComeIn)
{
    outside.createDirectory();
    const auto loop = outside.getChildFile ("Loop.zkivo");
    // createSymbolicLink is called on the target and takes the link to create. This makes Loop
    // point to Back and the next line makes Back point to Loop, so following either never reaches
    // a file.
    loop.getSiblingFile ("Back.zkivo").createSymbolicLink (loop, true);
    loop.createSymbolicLink (loop.getSiblingFile ("Back.zkivo"), true);
    const auto dangling = outside.getChildFile ("Dangling.zkivo");
    // The target is never written, so the link itself exists but leads nowhere.
    outside.getChildFile ("deleted.zkivo").createSymbolicLink (dangling, true);

    const std::pair<juce::File, ImportProblem> cases[] = {
        { outside.getChildFile ("Moved.zkivo"), ImportProblem::missing },
        { dangling, ImportProblem::danglingLink },
        { loop, ImportProblem::linkLoop },
    };

    juce::Array<juce::File> chosen;
    // Every bad archive is followed by a good one with a name of its own. In the results the bad
    // ones are therefore at 0, 2 and 4 and the good ones at 1, 3 and 5.
    for (const auto& [file, problem] : cases)
        chosen.addArray ({ file, download ("After " + file.getFileName(), 1) });

    const auto imports = importPackArchives (folders, chosen);
    ASSERT_EQ (imports.size(), 6u);
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& [file, problem] = cases[i];
        EXPECT_EQ (imports[2 * i].problem, problem) << file.getFileName();
        EXPECT_EQ (imports[2 * i].pack, juce::File()) << file.getFileName();
        // Not even an empty folder may be left for an archive that could not be opened.
        EXPECT_FALSE (folders.presets.getChildFile (file.getFileNameWithoutExtension()).exists());
        EXPECT_EQ (imports[2 * i + 1].added, 1) << file.getFileName();
    }
}

TEST_F (PackImportFaults, AnArchiveWhoseDirectoryDoesNotMatchItsEndRecordMakesNoPack)
{
    constexpr juce::int64 gib = (juce::int64) 1 << 30, mib = 1 << 20;
    outside.createDirectory();
    const auto good = zipOf ({ { "a.kivo", bytesOf (test::presetText ("a")) },
                               { "b.kivo", bytesOf (test::presetText ("b")) } });
    const auto end = endRecordOf (good);
    // In the end record the directory's size is at offset 12 and its start at offset 16. All three
    // positions are measured on the intact archive and hold for each copy until that copy is
    // changed.
    const auto start = read32At (good, end + 16), size = read32At (good, end + 12);

    // Each case starts from a fresh copy of the intact archive, so the changes of one never reach
    // the next.
    const auto changed = [&] (const std::function<void (juce::MemoryBlock&)>& change)
    {
        auto bytes = good;
        change (bytes);
        return bytes;
    };
    const auto written = [&] (const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = outside.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };

    const juce::File cases[] = {
        // The directory alone, at the archive's first byte, its entries' headers nowhere.
        written ("At Zero.zkivo",
                 changed (
                     [&] (juce::MemoryBlock& b)
                     {
                         // The new archive is the directory (size bytes) followed directly by the
                         // end record, which now begins at offset size. Its start field is thus at
                         // size + 16 and becomes 0, so the record describes the directory
                         // correctly and only the entries behind it are absent.
                         juce::MemoryBlock moved (b.begin() + start, size);
                         moved.append (b.begin() + end, 22);
                         write32At (moved, size + 16, 0);
                         b = moved;
                     })),
        // The end record points into the first entry's data.
        written ("Into An Entry.zkivo",
                 changed (
                     [&] (juce::MemoryBlock& b)
                     {
                         // The first entry's header takes 30 bytes and its name "a.kivo" 6, so its
                         // data begins at 36 and 40 lies within it. The size is changed to match,
                         // so that the claimed directory still ends exactly at the end record and
                         // the numbers alone look consistent.
                         write32At (b, end + 16, 40);
                         write32At (b, end + 12, (juce::uint32) end - 40);
                     })),
        written ("No Entries.zkivo",
                 changed (
                     [&] (juce::MemoryBlock& b)
                     {
                         // The record counts its entries twice, for this disk and for the whole
                         // archive. Both become 0 so that they agree with each other and
                         // contradict only the directory that is still there.
                         write16At (b, end + 8, 0);
                         write16At (b, end + 10, 0);
                     })),
        // An entry's header past the archive's end.
        written ("Past The End.zkivo",
                 changed ([&] (juce::MemoryBlock& b)
                          { write32At (b, directoryRecordOf (b, "b.kivo") + 42, 0x7fff0000); })),
        // Zeros with an end record whose directory of zeros lies right before it.
        test::sparseFile (outside.getChildFile ("Zeros.zkivo"), 3 * gib,
                          endRecordOfOne ((juce::uint32) (3 * gib - 22 - mib), (juce::uint32) mib)),
        // Beyond 4 GiB the record's 32-bit offset cannot reach its directory.
        test::sparseFile (outside.getChildFile ("Beyond.zkivo"), 4 * gib + 16 * mib,
                          endRecordOfOne ((juce::uint32) (4 * gib - mib), (juce::uint32) mib)),
    };

    for (const auto& file : cases)
    {
        // Taken anew for each case, so that a folder or partial file left behind is reported with
        // the archive that caused it.
        const auto before = snapshot();
        const auto result = importPackArchive (folders, file);
        EXPECT_EQ (result.problem, ImportProblem::damaged) << file.getFileName();
        EXPECT_EQ (result.pack, juce::File()) << file.getFileName();
        EXPECT_EQ (snapshot(), before) << file.getFileName();
    }

    // The archive as written comes in whole.
    EXPECT_EQ (importPackArchive (folders, written ("Good.zkivo", good)).added, 2);
}

TEST_F (PackImportFaults, EntriesCutShortOrRunningPastTheirPlaceAreLeftOutAsDamaged)
{
    outside.createDirectory();
    auto bytes = zipOf ({ { "Whole.kivo", bytesOf (test::presetText ("whole")) },
                          { "Cut.kivo", bytesOf (test::presetText ("cut short")) },
                          { "Cut.jpg", CraftedPictures::written (64, 64, true) },
                          { "Long.kivo", bytesOf (test::presetText ("long")) } });
    // The directory gives each cut entry half its deflated data (the decompressor then ends as
    // at a whole stream's end), and the long one more data than lies before the directory.
    for (const auto* name : { "Cut.kivo", "Cut.jpg" })
    {
        // Offset 20 of a directory record is the entry's compressed size. The data itself stays
        // complete in the archive; only what the directory says about it changes.
        const auto at = directoryRecordOf (bytes, name) + 20;
        write32At (bytes, at, read32At (bytes, at) / 2);
    }
    write32At (bytes, directoryRecordOf (bytes, "Long.kivo") + 20, 1 << 20);
    const auto archive = outside.getChildFile ("Cut.zkivo");
    archive.replaceWithData (bytes.getData(), bytes.getSize());

    const auto result = importPackArchive (folders, archive);
    // Damage within single entries is counted per entry and does not fail the archive: one preset
    // comes in and three entries are damaged, which accounts for all four.
    EXPECT_EQ (result.problem, ImportProblem::none);
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.damaged, 3);
    // A sum of 0 means that no damaged entry was also counted under another heading, such as a bad
    // image or a file that is no preset.
    EXPECT_EQ (result.images + result.badImages + result.refused + result.notPresets, 0);
    EXPECT_FALSE (folders.customImages().getChildFile ("Cut.jpg").exists());
}

TEST_F (PackImportFaults, AnArchiveCutShortWhileItIsReadSaysSo)
{
    const auto archive = download ("Shrinking.zkivo", maxArchivedPresets);
    // Measured before the import starts, because the cut is made at half of the original size.
    const auto size = archive.getSize();

    ImportProgress progress;
    std::thread cutter (
        [&]
        {
            // Waits until the import is well under way, so that the cut falls in the middle of the
            // reading and not before the archive is opened.
            while (progress.entriesDone < 20)
                std::this_thread::yield();
            ::truncate (archive.getFullPathName().toRawUTF8(), (off_t) (size / 2));
        });
    const auto result = importPackArchive (folders, archive, &progress);
    // The thread reads progress and the archive's path, both locals of this test, so it has to end
    // before they go.
    cutter.join();

    EXPECT_EQ (result.problem, ImportProblem::changedWhileRead);
    // The cutter waited for 20 finished entries, so at least those came in; the entries stored in
    // the missing half cannot have.
    EXPECT_GE (result.added, 20);
    EXPECT_LT (result.added, maxArchivedPresets);
    EXPECT_EQ (result.refused + result.notPresets + result.damaged, 0);
}

TEST_F (PackImportFaults, ACancelInTheMiddleOfAnEntryIsACancelNotABadPreset)
{
    // 20000 parameters of some 35 characters make about 700 KB of text, so that reading this entry
    // takes long enough for a cancel to arrive within it.
    juce::String large ("<ZRSY01>");
    for (int i = 0; i < 20000; ++i)
        large << "<PARAM id=\"Volume\" value=\"0." << i << "\"/>";
    large << "</ZRSY01>";
    const auto archive = download ("Large.zkivo", 0,
                                   { { "Small.kivo", bytesOf (test::presetText ("small")) },
                                     { "Large.kivo", bytesOf (large) },
                                     { "Last.kivo", bytesOf (test::presetText ("last")) } });

    // The cancel comes as the large entry is reached: between entries or within its reading.
    for (int round = 0; round < 10; ++round)
    {
        // Removes the pack of the round before, so that each round imports into a new one.
        folders.presets.getChildFile ("Large").deleteRecursively();
        ImportProgress progress;
        std::thread canceller (
            [&]
            {
                // One finished entry means that Small.kivo is in. The cancel can then come before,
                // during or after the large entry, hence at most 2 presets when it takes effect
                // and 3 when it came too late.
                while (progress.entriesDone < 1)
                    std::this_thread::yield();
                progress.cancelled = true;
            });
        const auto result = importPackArchive (folders, archive, &progress);
        canceller.join();

        // On a loaded machine the import may be over before the cancel comes.
        EXPECT_TRUE (result.cancelled ? result.added <= 2 : result.added == 3) << round;
        // A preset whose reading was broken off is incomplete text. It must not be parsed and
        // reported as no preset, nor as damaged.
        EXPECT_EQ (result.notPresets + result.damaged + result.refused, 0) << round;
    }
}

TEST_F (PackImportFaults, ADeletionStopsTheImportIntoItsPackAndTheImportSaysSo)
{
    const auto archive = download ("Keys.zkivo", maxArchivedPresets);
    const auto keys = folders.presets.getChildFile ("Keys");

    PackImportJob job (folders, { archive });
    job.start();
    // Lets some presets be written first, so that the deletion meets a pack in use. The check for
    // a finished job keeps the loop from spinning forever if the import ends early.
    while (job.entriesDone() < 5 && ! job.finished())
        std::this_thread::yield();
    // Runs on this thread while the job is still writing. The import has to be stopped before the
    // folder is removed, or its next write could bring files back.
    const auto deleted = deletePack (folders, keys);
    ASSERT_TRUE (waitFor (job));

    EXPECT_EQ (deleted.status, PackResult::Status::done);
    EXPECT_EQ (deleted.stoppedImports, 1);
    EXPECT_FALSE (keys.exists());
    const auto results = job.results();
    ASSERT_EQ (results.size(), 1u);
    const auto& stopped = results.front();
    EXPECT_EQ (stopped.problem, ImportProblem::packDeleted);
    // At least five entries were done before the deletion, but they went with the pack, so the
    // result names no folder and counts no presets.
    EXPECT_EQ (stopped.pack, juce::File());
    EXPECT_EQ (stopped.presets(), 0);

    // While a pack is being deleted, an import into it makes nothing.
    {
        // The hold lasts as long as this object, which is the end of the block. The import after
        // the block meets no hold and brings in every preset.
        const auto deletion = PackImports::shared().holdForDeletion (keys, 0);
        const auto refused = importPackArchive (folders, archive);
        EXPECT_EQ (refused.problem, ImportProblem::packDeleted);
        EXPECT_FALSE (keys.exists());
    }
    EXPECT_EQ (importPackArchive (folders, archive).added, maxArchivedPresets);
}

TEST_F (PackImportFaults, EntriesThatHoldNoPresetAreLeftOut)
{
    // Well-formed XML nested 100000 levels deep, which could exhaust the stack of a parser that
    // recurses into each level. It is placed beside a valid parameter, so depth is the only thing
    // wrong with Deep.kivo.
    const auto deep = juce::String::repeatedString ("<a>", 100000)
        + juce::String::repeatedString ("</a>", 100000);
    // The archive also holds one ordinary preset, "Preset 0", which has to survive its neighbours.
    // Doctype.kivo is left out even though its entity would expand to a plain 0.5.
    const auto archive = download (
        "Odd.zkivo", 1,
        { { "No Parameters.kivo", bytesOf ("<ZRSY01 name=\"x\"/>") },
          { "Doctype.kivo",
            bytesOf ("<!DOCTYPE ZRSY01 [<!ENTITY v \"0.5\">]><ZRSY01><PARAM "
                     "id=\"Volume\" value=\"&v;\"/></ZRSY01>") },
          { "Deep.kivo",
            bytesOf ("<ZRSY01><PARAM id=\"Volume\" value=\"0.5\"/>" + deep + "</ZRSY01>") },
          { "Words.kivo", bytesOf ("just some words") } });

    const auto result = importPackArchive (folders, archive);
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.notPresets, 4);
    // Lists folders and hidden files too, so a leftover partial file would be noticed.
    EXPECT_EQ (result.pack.findChildFiles (juce::File::findFilesAndDirectories, false, "*"),
               juce::Array<juce::File> { result.pack.getChildFile ("Preset 0.kivo") });
}

TEST_F (PackImportFaults, TwoImportsOfTheSameNewPackAtOnceBothComeIn)
{
    // Whether the two imports collide while creating the folder depends on timing, so it is tried
    // 40 times, each with a pack name not used before.
    for (int round = 0; round < 40; ++round)
    {
        const auto name = "New " + juce::String (round) + ".zkivo";
        // The pack is named after the archive's file name, so the same name in the folders a and b
        // leads both imports to one pack.
        const auto first = download ("a/" + name, 3);
        const auto second =
            download ("b/" + name, 0, { { "Other.kivo", bytesOf (test::presetText ("b")) } });

        PackImportJob one (folders, { first }), two (folders, { second });
        one.start();
        two.start();
        ASSERT_TRUE (waitFor (one) && waitFor (two));

        const auto pack =
            folders.presets.getChildFile (name.upToLastOccurrenceOf (".", false, false));
        for (const auto* job : { &one, &two })
        {
            ASSERT_EQ (job->results().size(), 1u) << round;
            EXPECT_EQ (job->results().front().pack, pack) << round;
            EXPECT_EQ (job->results().front().problem, ImportProblem::none) << round;
        }
        // Three presets from the first archive and one from the second. Fewer would mean that one
        // import replaced or removed the folder of the other.
        EXPECT_EQ (pack.getNumberOfChildFiles (juce::File::findFiles), 4) << round;
        EXPECT_EQ (ColourTags::readTag (pack.getChildFile ("Other.kivo"), folders.tags()), "g");
    }
}

TEST_F (PackImportFaults, AnExceptionOnTheImportThreadEndsTheJobWithItsReason)
{
    const auto archive = download ("Keys.zkivo", 1);
    // An exception that leaves a thread's function ends the whole process, so the job has to catch
    // these itself and turn them into a problem. Running out of memory has its own reason; other
    // failures share a general one.
    const std::pair<std::function<void()>, ImportProblem> cases[] = {
        { [] { throw std::bad_alloc(); }, ImportProblem::outOfMemory },
        { [] { throw std::runtime_error ("disk on fire"); }, ImportProblem::failed },
    };

    for (const auto& [fail, problem] : cases)
    {
        // The third argument stands in for the import function and runs on the job's thread, where
        // it throws before it can return a result.
        PackImportJob job (folders, { archive },
                           [&] (const LibraryFolders&, const juce::Array<juce::File>&,
                                ImportProgress*) -> std::vector<PackImport>
                           {
                               fail();
                               return {};
                           });
        job.start();
        ASSERT_TRUE (waitFor (job));
        // Although the import function returned nothing, the job still reports one result that
        // names its archive, so the failure can be shown with the file it belongs to.
        ASSERT_EQ (job.results().size(), 1u);
        EXPECT_EQ (job.results().front().problem, problem);
        EXPECT_EQ (job.results().front().archive, archive);
    }
}

TEST_F (PackImportFaults, APackMovedAwayDuringTheImportIsNamedAsTheCause)
{
    const auto archive = download ("Moving.zkivo", maxArchivedPresets);
    const auto moved = folders.presets.getChildFile ("Moved");

    ImportProgress progress;
    std::thread mover (
        [&]
        {
            while (progress.entriesDone < 20)
                std::this_thread::yield();
            // Moves the whole folder while the import still writes to the old path, so later
            // writes find no folder there.
            folders.presets.getChildFile ("Moving").moveFileTo (moved);
        });
    const auto result = importPackArchive (folders, archive, &progress);
    mover.join();

    EXPECT_EQ (result.problem, ImportProblem::packGone);
    EXPECT_GT (result.notWritten, 0);
    // Every preset is either in or counted as not written, so the entries after the move are not
    // silently dropped. The folder must not be made again under the old name either, as that would
    // split the pack.
    EXPECT_EQ (result.added + result.notWritten, maxArchivedPresets);
    // What came in before the move is whole, where the user moved it. (The hidden partial file
    // of the write the move cut short may stay beside them.)
    for (const auto& file :
         moved.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*"))
        EXPECT_EQ (file.loadFileAsString(),
                   test::manyPresetsText (file.getFileNameWithoutExtension()
                                              .fromLastOccurrenceOf (" ", false, false)
                                              .getIntValue()));

    // A file where the pack would go.
    folders.presets.getChildFile ("Blocked").replaceWithText ("a file, not a folder");
    EXPECT_EQ (importPackArchive (folders, download ("Blocked.zkivo", 1)).problem,
               ImportProblem::inTheWay);
}

TEST_F (PackImportFaults, AFullDiskAndAReadOnlyLibraryAreNamedAsTheCauseOfImportsAndDeletions)
{
    // The library on a disk of 256 KiB: room for a few dozen presets.
    const test::SmallDisk disk (outside.getChildFile ("disk"), "256k");
    // Mounting a disk may not be possible on the machine that runs the tests, so the test is
    // skipped with the reason instead of failing.
    if (! disk.mounted)
        GTEST_SKIP() << disk.whyNot;

    // These folders are used in place of the fixture's, which are not on the small disk.
    const LibraryFolders small { disk.folder.getChildFile ("presets"),
                                 disk.folder.getChildFile ("settings"),
                                 {} };
    small.presets.createDirectory();
    // The archive lies beside the disk and not on it, so it takes none of the room and can still
    // be read when the disk is full.
    const auto archive = download ("Full.zkivo", 300);

    const auto full = importPackArchive (small, archive);
    EXPECT_EQ (full.problem, ImportProblem::diskFull);
    EXPECT_GT (full.added, 0);
    EXPECT_GT (full.notWritten, 0);
    // Entries that no longer fit are counted as not written, so the two numbers still add up to
    // the whole archive.
    EXPECT_EQ (full.added + full.notWritten, 300);
    const auto files = full.pack.findChildFiles (juce::File::findFiles, false, "*");
    EXPECT_EQ (files.size(), full.added); // every one whole, no partial file left
    for (const auto& file : files)
        EXPECT_TRUE (file.loadFileAsString().startsWith ("<ZRSY01 label=")) << file.getFileName();

    // Comes after the first import on purpose: the pack must already exist for the checks of a
    // repeated import and of a deletion.
    ASSERT_TRUE (disk.makeReadOnly());
    const auto readOnly = importPackArchive (small, archive);
    EXPECT_EQ (readOnly.problem, ImportProblem::readOnly);
    // An import into an existing pack names that pack even if nothing could be written; the new
    // one below could not be made, so it names none.
    EXPECT_EQ (readOnly.pack, full.pack);
    const auto newPack = importPackArchive (small, download ("Fresh.zkivo", 1));
    EXPECT_EQ (newPack.problem, ImportProblem::readOnly);
    EXPECT_EQ (newPack.pack, juce::File());

    // A deletion there fails, and says why.
    const auto deleted = deletePack (small, full.pack);
    EXPECT_EQ (deleted.status, PackResult::Status::readOnly);
    EXPECT_EQ (packResultMessage (deleted.status), "the preset library is read-only");
    // The failed deletion leaves all presets in place, not just some of them.
    EXPECT_EQ (full.pack.findChildFiles (juce::File::findFiles, false, "*").size(), full.added);
}

} // namespace zr5
