/*
 * Exports packs to archives and imports archives into a temporary library, then checks the
 * reported results and the files on disk. The fixture turns a list of entries into a zip file in
 * the downloads folder, choosing each entry's contents by which fields are set, and can alter the
 * stated size afterwards in the finished bytes. Exported archives are read back from their raw
 * directory records, so that order, method and compressed size can be compared. Tests that must
 * show no side effects compare snapshots from before and after, leaving out the folders they write
 * to themselves.
 */
#include "CraftedPictures.h"
#include "LibraryTree.h"

#include "presets/ColourTags.h"
#include "presets/PackArchive.h"
#include "presets/ThumbnailCache.h"

#include "tests/support/HostileFiles.h"
#include "tests/support/ManyPresetsArchive.h"

namespace zr5
{

namespace
{
/** A stream of zeros of any length, so an archive can hold a huge entry cheaply. */
struct ZeroStream : juce::InputStream
{
    explicit ZeroStream (juce::int64 lengthToUse)
        : length (lengthToUse)
    {
    }
    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override
    {
        // A seek outside the stream lands on its nearest end: with length 10, -3 gives 0 and 25
        // gives 10.
        position = juce::jlimit<juce::int64> (0, length, newPosition);
        return true;
    }
    int read (void* destination, int maxBytes) override
    {
        // Compared in 64 bits before the cast, so a length beyond the range of int is fine. With
        // length 10 and position 8, a read of 4 returns 2 and the next returns 0.
        const auto count = (int) juce::jmin<juce::int64> (maxBytes, length - position);
        std::memset (destination, 0, (size_t) juce::jmax (0, count));
        position += count;
        return count;
    }

    juce::int64 length, position = 0;
};

// One entry for archive(), which looks at link first, then zeros, then bytes, and falls back to
// the text. claims is independent of that choice: it alters the directory after the archive is
// built.
struct Entry
{
    juce::String name;
    juce::String text;
    juce::int64 zeros;       ///< when not 0: that many zero bytes instead of the text
    juce::File link;         ///< when set: a symbolic-link entry pointing there
    juce::int64 claims;      ///< when not 0: the size the directory claims for the entry
    juce::MemoryBlock bytes; ///< when not empty: these bytes instead of the text
};

Entry plain (const juce::String& name, const juce::String& text)
{
    return { name, text, 0, {}, 0 };
}

/** A preset entry: a preset with one parameter, told apart by its label. */
Entry presetEntry (const juce::String& name, const juce::String& label)
{
    return plain (name, test::presetText (label));
}

Entry zeros (const juce::String& name, juce::int64 count, juce::int64 claims = 0)
{
    return { name, {}, count, {}, claims };
}

Entry linkTo (const juce::String& name, const juce::File& target)
{
    return { name, {}, 0, target, 0 };
}

Entry binary (const juce::String& name, const juce::MemoryBlock& bytes)
{
    return { name, {}, 0, {}, 0, bytes };
}

struct PackArchives : LibraryTree
{
    // Builds the zip in memory, patches the claimed sizes, then writes it to the downloads folder.
    // The file name matters, because an import names the pack after it. A second call with the
    // same name writes over the earlier file.
    juce::File archive (const juce::String& fileName, const std::vector<Entry>& entries) const
    {
        // The archive's format dates start in 1980: the framework's builder cannot write earlier.
        const auto time = juce::Time (2024, 0, 1, 12, 0);
        juce::ZipFile::Builder builder;
        for (const auto& entry : entries)
        {
            if (entry.link != juce::File())
            {
                // The builder takes a link entry from a link on disk, so one is made first, under
                // a fresh name to keep several apart. Inside the archive it is called entry.name.
                const auto link = root.getChildFile ("links").getNonexistentChildFile ("l", {});
                link.getParentDirectory().createDirectory();
                entry.link.createSymbolicLink (link, true);
                builder.addFile (link, 9, entry.name);
            }
            else if (entry.zeros > 0)
                builder.addEntry (new ZeroStream (entry.zeros), 9, entry.name, time);
            else if (! entry.bytes.isEmpty())
                builder.addEntry (new juce::MemoryInputStream (entry.bytes, true), 9, entry.name,
                                  time);
            else
                builder.addEntry (new juce::MemoryInputStream (
                                      entry.text.toRawUTF8(), entry.text.getNumBytesAsUTF8(), true),
                                  9, entry.name, time);
        }

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        juce::MemoryBlock data (out.getData(), out.getDataSize());

        // Has to follow the writing, since the builder records the true sizes. Entries are found
        // by name, so each one sharing that name gets the claimed size.
        for (const auto& entry : entries)
            if (entry.claims > 0)
                claimSize (data, entry.name, entry.claims);

        const auto file = root.getChildFile ("downloads").getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }

    /** Makes the central directory lie about an entry's uncompressed size. */
    static void claimSize (juce::MemoryBlock& data, const juce::String& name, juce::int64 size)
    {
        auto* bytes = static_cast<juce::uint8*> (data.getData());
        // Tries every byte offset, as directory records have no fixed alignment. A record is 46
        // bytes followed by the name; the bound skips no record, because the end record comes
        // after the last one.
        for (size_t i = 0; i + 46 < data.getSize(); ++i)
        {
            if (juce::ByteOrder::littleEndianInt (bytes + i) != 0x02014b50)
                continue;
            const auto nameLength = juce::ByteOrder::littleEndianShort (bytes + i + 28);
            // The size is a four-byte little-endian field, written lowest byte first: 100 becomes
            // 100, 0, 0, 0. Only the directory record changes; the local header and the compressed
            // data stay as the builder wrote them.
            if (juce::String::fromUTF8 ((const char*) bytes + i + 46, nameLength) == name)
                for (int b = 0; b < 4; ++b)
                    bytes[i + 24 + (size_t) b] = (juce::uint8) (size >> (8 * b));
        }
    }

    /** Entry names and raw compression facts of an archive, in archive order. */
    struct Stored
    {
        juce::String name;
        int method;
        juce::int64 compressedSize;
        juce::String text;
    };

    // Walks the raw directory records for names and figures, and unpacks the contents through
    // juce::ZipFile. The two are matched by position: the number of records collected so far is
    // the index of the current one.
    static std::vector<Stored> readArchive (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        juce::ZipFile zip (file);
        std::vector<Stored> stored;
        const auto* bytes = static_cast<const juce::uint8*> (data.getData());

        for (size_t i = 0; i + 46 < data.getSize(); ++i)
        {
            if (juce::ByteOrder::littleEndianInt (bytes + i) != 0x02014b50)
                continue;
            const auto nameLength = juce::ByteOrder::littleEndianShort (bytes + i + 28);
            const auto name = juce::String::fromUTF8 ((const char*) bytes + i + 46, nameLength);
            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry ((int) stored.size()));
            stored.push_back ({ name, (int) juce::ByteOrder::littleEndianShort (bytes + i + 10),
                                (juce::int64) juce::ByteOrder::littleEndianInt (bytes + i + 20),
                                in->readEntireStreamAsString() });
        }
        return stored;
    }

    // Gives the size a text must have in the archive if it was deflated at level 9. Raw window
    // bits leave out the zlib header and checksum, as zip entries do; with them the figure would
    // be too large.
    static juce::int64 deflatedSizeAtLevel9 (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        {
            // The inner scope matters: the compressor writes its last bytes when it is destroyed,
            // so the size is right only after the closing brace.
            juce::GZIPCompressorOutputStream deflate (
                out, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            deflate << text;
        }
        return (juce::int64) out.getDataSize();
    }
};
} // namespace

// Of the files placed in the pack only A.kivo and b.kivo go in, sorted by name though b.kivo is
// written first, and the picture comes last. Upper.KIVO, notes.txt, the preset in the subfolder
// and the linked preset stay out.
TEST_F (PackArchives, ExportHoldsThePresetsThenTheImageDeflatedAtLevel9)
{
    // A rewrite of the XML would not keep the doubled spaces and carriage returns, so the text
    // comparison below shows that the file goes in unchanged.
    const auto params = juce::String::repeatedString ("<PARAM id=\"x\"  value=\"0.5\"/> \r\n", 40);
    const auto text = [&params] (const char* n) { return "<ZRSY01>" + params + "</ZRSY01>" + n; };
    preset ("Pad", "b.kivo", text ("b"));
    preset ("Pad", "A.kivo", text ("A"));
    preset ("Pad", "Upper.KIVO");
    preset ("Pad", "notes.txt");
    preset ("Pad/Sub", "Deep.kivo");
    const auto link = folders.presets.getChildFile ("Pad/link.kivo");
    file ("outside/secret.kivo", "secret").createSymbolicLink (link, true);
    file ("KIVO Audio/settings/ZR-5/custom/Pads.png", "not ours");
    file ("KIVO Audio/settings/ZR-5/custom/Pad.jpg", "picture");
    // Pad.png has the right name but is a link to a file outside, and Pads.png only begins with
    // the pack's name, so Pad.jpg has to be chosen.
    file ("outside/photo.png", "linked")
        .createSymbolicLink (folders.customImages().getChildFile ("Pad.png"), true);

    const auto destination = root.getChildFile ("exports");
    destination.createDirectory();
    // Has the name of the archive about to be written: the export must replace it and not pick
    // another name.
    const auto old = file ("exports/Pad.zkivo", "an older archive");

    const auto written =
        exportPackArchive (folders, folders.presets.getChildFile ("Pad"), destination);
    ASSERT_EQ (written, old);

    const auto stored = readArchive (written);
    ASSERT_EQ (stored.size(), 3u);
    EXPECT_EQ (stored[0].name, "A.kivo");
    EXPECT_EQ (stored[1].name, "b.kivo");
    EXPECT_EQ (stored[2].name, "Pad.jpg");
    EXPECT_EQ (stored[0].text, text ("A"));
    EXPECT_EQ (stored[2].text, "picture");
    // The directory record gives the method but not the level as such, so the level is checked by
    // compressing the same text again and comparing sizes.
    for (const auto& entry : stored)
    {
        EXPECT_EQ (entry.method, 8) << entry.name;
        EXPECT_EQ (entry.compressedSize, deflatedSizeAtLevel9 (entry.text)) << entry.name;
    }
}

TEST_F (PackArchives, AnEmptyPackRoundTripsAsAnEmptyArchive)
{
    const auto destination = root.getChildFile ("exports");
    destination.createDirectory();
    const auto written = exportPackArchive (folders, pack ("Empty"), destination);
    ASSERT_EQ (written, destination.getChildFile ("Empty.zkivo"));
    EXPECT_EQ (written.getSize(), 22); // the end record alone

    // The copy has another file name, and the pack comes in as Fresh: the name is taken from the
    // archive file, not from the pack it was exported from.
    const auto renamed = root.getChildFile ("downloads/Fresh.zkivo");
    renamed.getParentDirectory().createDirectory();
    ASSERT_TRUE (written.copyFileTo (renamed));
    const auto imported = importPackArchive (folders, renamed);
    EXPECT_EQ (imported.pack, folders.presets.getChildFile ("Fresh"));
    EXPECT_TRUE (imported.pack.isDirectory());
    EXPECT_EQ (imported.presets(), 0);

    // Neither call can export: the first folder is not a pack under the presets folder, and the
    // second destination does not exist. Both answer with an empty File.
    EXPECT_EQ (exportPackArchive (folders, folders.settings, destination), juce::File());
    EXPECT_EQ (exportPackArchive (folders, pack ("Empty"), root.getChildFile ("nowhere")),
               juce::File());
}

// Five entries have five outcomes: Rhodes replaces, Wurli is added, cover.jpg becomes the picture,
// second.png is only counted and readme.txt is ignored. Kept.kivo is not in the archive and must
// survive the merge.
TEST_F (PackArchives, ImportMergesIntoThePackAndKeepsExistingTags)
{
    const auto kept = preset ("Warm Keys", "Kept.kivo", "kept");
    const auto cover = CraftedPictures::written (40, 20, true);
    const auto replaced = preset ("Warm Keys", "Rhodes.kivo", "old rhodes");
    ColourTags::tagFileFor (replaced, folders.tags()).create();
    ColourTags::tagFileFor (replaced, folders.tags()).replaceWithText ("o", false, false, nullptr);

    const auto result = importPackArchive (
        folders,
        archive ("Warm Keys.zkivo",
                 { presetEntry ("Rhodes.kivo", "new rhodes"), presetEntry ("Wurli.kivo", "wurli"),
                   binary ("cover.jpg", cover), plain ("second.png", "png"),
                   plain ("readme.txt", "text") }));

    EXPECT_EQ (result.pack, kept.getParentDirectory());
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.replaced, 1);
    EXPECT_EQ (result.images, 1);
    EXPECT_EQ (result.moreImages, 1); // the second picture, left unread
    EXPECT_EQ (result.ignored, 1);
    EXPECT_EQ (kept.loadFileAsString(), "kept");
    EXPECT_EQ (replaced.loadFileAsString(), test::presetText ("new rhodes"));
    EXPECT_EQ (ColourTags::tagFileFor (replaced, folders.tags()).loadFileAsString(), "o");
    // A preset new to the pack is tagged "g", whereas the replaced one keeps its "o".
    const auto wurli = result.pack.getChildFile ("Wurli.kivo");
    EXPECT_EQ (ColourTags::tagFileFor (wurli, folders.tags()).loadFileAsString(), "g");
    juce::MemoryBlock stored;
    // The picture takes the pack's name and keeps the entry's extension: cover.jpg becomes Warm
    // Keys.jpg.
    folders.customImages().getChildFile ("Warm Keys.jpg").loadFileAsData (stored);
    EXPECT_EQ (stored, cover);
    EXPECT_FALSE (result.pack.getChildFile ("readme.txt").exists());
    // The three are Kept, Rhodes and Wurli, so no picture or temporary file is left in the pack.
    EXPECT_EQ (result.pack.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 3);
}

// Each list goes in as a Loot.zkivo of its own. The pack, the victim file and the other pack with
// its picture exist beforehand, so that overwriting or deleting them would show.
TEST_F (PackArchives, HostileArchivesChangeNothingOutsideTheirPackAndLoseNothingInside)
{
    const auto existing = preset ("Loot", "Existing.kivo", "existing");
    const auto victim = file ("outside/victim.kivo", "victim");
    const auto otherImage = file ("KIVO Audio/settings/ZR-5/custom/Other.png", "other's image");
    preset ("Other", "Theirs.kivo", "theirs");
    const auto lootPack = existing.getParentDirectory();

    // The entries cover paths that climb out or are absolute, a link, oversized contents, nested
    // paths with either slash, unusable names and extensions that are not taken. For liar.kivo the
    // directory claims 100 bytes instead of 8388608, so the stated size alone does not reveal it.
    // huge.png is one byte over the image limit.
    const std::vector<std::vector<Entry>> hostile = {
        { plain ("../x.kivo", "escape") },
        { plain ("../../../../outside/victim.kivo", "overwritten") },
        { plain (victim.getFullPathName(), "absolute") },
        { linkTo ("Existing.kivo", victim) },
        { zeros ("bomb.kivo", 64 << 20) },
        { zeros ("liar.kivo", 8 << 20, 100) },
        { zeros ("huge.png", maxArchivedImageBytes + 1) },
        { plain ("sub/nested.kivo", "nested"), plain ("sub\\back.kivo", "nested") },
        { plain ("/abs.kivo", "absolute"), plain ("C:\\abs.kivo", "drive") },
        { plain (".hidden.kivo", "hidden"), plain ("..kivo", "dots"), plain ("a:b.kivo", "colon") },
        { plain ("Existing.KIVO", "other case"), plain ("tool.exe", "binary"),
          plain ("x.gif", "gif") },
    };

    for (size_t i = 0; i < hostile.size(); ++i)
    {
        // Taken before archive() runs, so the downloads and links folders it writes to would show
        // up as differences and have to be left out of the comparison.
        const auto before = snapshot();
        const auto result = importPackArchive (folders, archive ("Loot.zkivo", hostile[i]));

        EXPECT_EQ (result.pack, lootPack) << i;
        EXPECT_EQ (result.presets() + result.images, 0) << i;
        // Every entry is accounted for: the report tells the user what was left out.
        EXPECT_EQ (result.refused + result.ignored, (int) hostile[i].size()) << i;
        const juce::Array<juce::File> ignored { root.getChildFile ("downloads"),
                                                root.getChildFile ("links"),
                                                folders.importScratch() };
        EXPECT_EQ (without (snapshot(), ignored), without (before, ignored)) << i;
        EXPECT_EQ (
            folders.importScratch().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << i;
    }

    // An image named after another pack becomes this pack's image.
    const auto before = snapshot();
    const auto mine = CraftedPictures::written (20, 20, false);
    const auto result =
        importPackArchive (folders, archive ("Loot.zkivo", { binary ("Other.png", mine) }));
    EXPECT_EQ (result.images, 1);
    EXPECT_EQ (otherImage.loadFileAsString(), "other's image");
    const auto lootImage = folders.customImages().getChildFile ("Loot.png");
    juce::MemoryBlock stored;
    lootImage.loadFileAsData (stored);
    EXPECT_EQ (stored, mine);
    // Loot.png is left out on the after side only: it must be new, or the two maps would differ.
    // The scratch folder is compared this time, so it has to look as it did before the import.
    EXPECT_EQ (without (snapshot(), { root.getChildFile ("downloads"), lootImage }),
               without (before, { root.getChildFile ("downloads") }));

    EXPECT_EQ (existing.loadFileAsString(), "existing");
    EXPECT_EQ (victim.loadFileAsString(), "victim");
}

// A picture already in place gives way only to one that can be shown. Each refused entry is tried
// alone against the same Loot.png, and the snapshots show that it stays as it was.
TEST_F (PackArchives, AnImageReplacesThePacksOnlyWhenItIsAPictureThatShows)
{
    pack ("Loot");
    const auto own = folders.customImages().getChildFile ("Loot.png");
    own.getParentDirectory().createDirectory();
    const auto ownPicture = CraftedPictures::written (30, 30, false);
    own.replaceWithData (ownPicture.getData(), ownPicture.getSize());

    // The first is plain text and the next two are GIF data under a .png name, so an import that
    // went by the extension would take them.
    const std::vector<Entry> refused = {
        plain ("cover.png", "not a picture at all"),
        binary ("cover.png", CraftedPictures::gif (8, 8, 8, 8)),
        binary ("cover.png", CraftedPictures::gif (16, 16, 65535, 65535)),
        binary ("cover.jpg", CraftedPictures::jpegHidingAFrame (65500, 65500)),
        binary ("cover.png", CraftedPictures::pngHeader (30, 30)), // its checksum is wrong
    };
    for (const auto& entry : refused)
    {
        const auto before = snapshot();
        const auto result = importPackArchive (folders, archive ("Loot.zkivo", { entry }));
        EXPECT_EQ (result.images, 0) << entry.name;
        EXPECT_EQ (result.badImages, 1) << entry.name;
        const juce::Array<juce::File> ignored { root.getChildFile ("downloads"),
                                                folders.importScratch() };
        EXPECT_EQ (without (snapshot(), ignored), without (before, ignored)) << entry.name;
    }

    // A refused image leaves room for the next; a camera picture comes in at the size the
    // browser draws, so that it shows.
    const auto result = importPackArchive (
        folders,
        archive ("Loot.zkivo",
                 { plain ("cover.png", "notes"),
                   binary ("camera.jpg", CraftedPictures::written (6000, 4000, true)) }));
    EXPECT_EQ (result.images, 1);
    // The pack keeps one picture: when Loot.jpg comes in, the older Loot.png has to go although
    // its extension differs.
    EXPECT_FALSE (own.exists());
    const auto shown = ThumbnailCache().get (folders.customImages().getChildFile ("Loot.jpg"));
    // Both sides shrink by one factor: 1089 x 6000 / 4000 is 1633.5, rounded to 1634.
    EXPECT_EQ (shown.getBounds(), juce::Rectangle<int> (1634, 1089));
}

TEST_F (PackArchives, ArchivesWithoutAValidPackNameAreRefused)
{
    // Without .zkivo these names leave ".", "..", nothing and ".hidden". The first two would mean
    // the presets folder itself and the one above it, so they cannot serve as pack names.
    for (auto* name : { "..zkivo", "...zkivo", ".zkivo", ".hidden.zkivo" })
    {
        const auto file = archive (name, { plain ("x.kivo", "x") });
        // The archive is already on disk here, so a difference afterwards comes from the import.
        const auto before = snapshot();
        EXPECT_EQ (importPackArchive (folders, file).pack, juce::File()) << name;
        EXPECT_EQ (snapshot(), before) << name;
    }

    EXPECT_EQ (importPackArchive (folders, root.getChildFile ("downloads/missing.zkivo")).pack,
               juce::File());
}

TEST_F (PackArchives, SeveralArchivesGoInTheChoosersOrderEachWithItsOwnResult)
{
    const auto first = archive ("Keys.zkivo", { presetEntry ("a.kivo", "first") });
    const auto other = archive ("Bass.zkivo", { presetEntry ("b.kivo", "bass") });
    const auto again = root.getChildFile ("elsewhere/Keys.zkivo");
    again.getParentDirectory().createDirectory();
    archive ("Keys.zkivo", { presetEntry ("a.kivo", "second") }).copyFileTo (again);
    const auto refused = archive ("..zkivo", { plain ("x.kivo", "x") });
    const auto late = archive ("Late.zkivo", { presetEntry ("l.kivo", "late") });

    const auto keys = folders.presets.getChildFile ("Keys");
    const auto bass = folders.presets.getChildFile ("Bass");
    // Eight files go in and six results come out: the downloads folder and the empty File leave no
    // result, while the refused archive and the missing one keep their places in the order.
    const auto imports = importPackArchives (folders,
                                             { first,
                                               root.getChildFile ("downloads"),
                                               {},
                                               other,
                                               refused,
                                               again,
                                               root.getChildFile ("gone.zkivo"),
                                               late });
    const auto lateFolder = folders.presets.getChildFile ("Late");
    // Only archives that brought in a pack count here, one element for each, so Keys appears
    // twice.
    EXPECT_EQ (importedPacks (imports), (juce::Array<juce::File> { keys, bass, keys, lateFolder }));
    // The archive that names no pack and the one that has gone stand in the list too, each with
    // its reason; the archives after them still come in.
    ASSERT_EQ (imports.size(), 6u);
    EXPECT_EQ (imports[2].problem, ImportProblem::badPackName);
    // a.kivo came in with the first Keys archive, so the later one replaces it instead of adding
    // it.
    EXPECT_EQ (imports[3].replaced, 1);
    EXPECT_EQ (imports[4].problem, ImportProblem::missing);
    EXPECT_EQ (imports[5].added, 1);
    EXPECT_EQ (keys.getChildFile ("a.kivo").loadFileAsString(), test::presetText ("second"));
    EXPECT_TRUE (importPackArchives (folders, {}).empty());

    // A cancel before the start reads nothing.
    lateFolder.deleteRecursively();
    ImportProgress progress;
    progress.cancelled = true;
    EXPECT_TRUE (importPackArchives (folders, { late }, &progress).empty());
    // The folder was deleted before this call, so finding it missing shows that nothing was
    // unpacked.
    EXPECT_FALSE (lateFolder.exists());
}

TEST_F (PackArchives, AnArchiveBringsAtMostItsCapOfPresetsEachWholeAndTagged)
{
    // With the cap at 2000 this makes 2300 entries: 1999 added, 1 replaced and 300 over the limit.
    const int count = maxArchivedPresets + 300;
    const auto many =
        test::writeManyPresetsArchive (root.getChildFile ("downloads/Many.zkivo"), count);
    // The archive holds a preset of this name too, so it is replaced and still uses up one place
    // under the cap. Its tag "r" must outlast the new contents.
    const auto kept = preset ("Many", "Preset 7.kivo", "mine");
    ColourTags::writeTag (kept, "r", folders.tags());

    ImportProgress progress;
    const auto result = importPackArchive (folders, many, &progress);
    EXPECT_EQ (result.added, maxArchivedPresets - 1);
    EXPECT_EQ (result.replaced, 1);
    EXPECT_EQ (result.overLimit, 300);
    EXPECT_FALSE (result.cancelled);
    // Entries over the cap count as done too, so the progress reaches its total.
    EXPECT_EQ (progress.entriesDone.load(), count);
    EXPECT_EQ (progress.entriesTotal.load(), count);

    // Only the cap's worth came in, in archive order, whole, with their tags; nothing else.
    const auto files = result.pack.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    EXPECT_EQ (files.size(), maxArchivedPresets);
    // The first preset, the replaced one and the last under the cap. Names count from 0, so the
    // last is Preset 1999 and Preset 2000 must not exist.
    for (int i : { 0, 7, maxArchivedPresets - 1 })
    {
        const auto file = result.pack.getChildFile ("Preset " + juce::String (i) + ".kivo");
        EXPECT_EQ (file.loadFileAsString(), test::manyPresetsText (i)) << i;
        EXPECT_EQ (ColourTags::readTag (file, folders.tags()), i == 7 ? "r" : "g") << i;
    }
    EXPECT_FALSE (result.pack.getChildFile ("Preset " + juce::String (maxArchivedPresets) + ".kivo")
                      .exists());
}

TEST_F (PackArchives, AnExportedPackAlwaysImportsWhole)
{
    const auto big = pack ("Big");
    // The condition is <=, so this writes 2001 presets, one over the cap; No Parameters.kivo
    // brings the count in the refusal to 2002.
    for (int i = 0; i <= maxArchivedPresets; ++i)
        preset ("Big", "Preset " + juce::String (i) + ".kivo", test::manyPresetsText (i));
    // Files an import would leave out stay out of the archive.
    preset ("Big", "No Parameters.kivo", "<ZRSY01/>");
    file ("presets/Big/Huge.kivo", test::presetText (juce::String::repeatedString ("x", 1 << 20)));

    const auto destination = root.getChildFile ("exports");
    destination.createDirectory();

    // Over the cap: refused, with the reason the export prompt shows, and nothing written. The
    // prompt counts from the listing: every ".kivo" file an import could take counts.
    EXPECT_EQ (packExportRefusal (folders, big),
               "it holds 2002 preset files: an archive takes 2000 at most");
    EXPECT_EQ (exportPackArchive (folders, big, destination), juce::File());
    EXPECT_EQ (destination.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // Two deletions bring the count down to 2000, and a pack exactly at the cap may be exported.
    ASSERT_TRUE (big.getChildFile ("Preset 0.kivo").deleteFile());
    ASSERT_TRUE (big.getChildFile ("Preset 1.kivo").deleteFile());
    EXPECT_EQ (packExportRefusal (folders, big), "");
    const auto written = exportPackArchive (folders, big, destination);
    ASSERT_NE (written, juce::File());

    const auto again = root.getChildFile ("downloads/Again.zkivo");
    again.getParentDirectory().createDirectory();
    ASSERT_TRUE (written.moveFileTo (again));
    const auto imported = importPackArchive (folders, again);
    // The export left out No Parameters.kivo, so 1999 of the 2000 counted files come in. They are
    // added, not replaced, because the archive was renamed and the pack Again is new.
    EXPECT_EQ (imported.added, maxArchivedPresets - 1);
    EXPECT_EQ (imported.refused + imported.notPresets + imported.overLimit + imported.notWritten
                   + imported.ignored,
               0);
    EXPECT_EQ (imported.problem, ImportProblem::none);
}

TEST_F (PackArchives, APictureOfEveryKindTheBrowserStoresComesBackWithItsPack)
{
    for (const auto* extension : { ".png", ".jpg", ".jpeg" })
    {
        SCOPED_TRACE (extension);
        // Drops the dot, giving Shotpng, Shotjpg and Shotjpeg, so each round has its own pack and
        // picture.
        const juce::String name = juce::String ("Shot") + juce::String (extension).substring (1);
        const auto picture = CraftedPictures::written (40, 20, juce::String (extension) != ".png");
        preset (name, "Lead.kivo", test::presetText ("lead"));
        const auto stored = folders.customImages().getChildFile (name + extension);
        stored.getParentDirectory().createDirectory();
        ASSERT_TRUE (stored.replaceWithData (picture.getData(), picture.getSize()));

        const auto destination = root.getChildFile ("exports");
        destination.createDirectory();
        const auto written = exportPackArchive (folders, pack (name), destination);
        ASSERT_NE (written, juce::File());
        // Pack and picture are removed after the export, so what is found later can only come from
        // the archive.
        ASSERT_TRUE (pack (name).deleteRecursively());
        ASSERT_TRUE (stored.deleteFile());

        const auto result = importPackArchive (folders, written);
        EXPECT_EQ (result.added, 1);
        EXPECT_EQ (result.images, 1);
        juce::MemoryBlock back;
        // Looks under the same file name as before, so a .jpeg that came back as .jpg would fail.
        ASSERT_TRUE (stored.loadFileAsData (back)) << "the picture did not come back";
        EXPECT_EQ (back, picture);
    }
}

TEST_F (PackArchives, AnExportCountsItsPictureWithinTheBudgetTheImportHolds)
{
    // Presets 1 kB under the budget, as sparse files: the refusal reads their sizes alone.
    const auto full = pack ("Full");
    auto left = maxArchiveBytes - 1000;
    for (int i = 0; left > 0; ++i)
    {
        // Takes the largest size allowed until less is left, and the last file gets the remainder,
        // so the sum is exactly maxArchiveBytes - 1000.
        const auto size = juce::jmin (left, maxArchivedPresetBytes);
        test::sparseFile (full.getChildFile ("Preset " + juce::String (i) + ".kivo"), size);
        left -= size;
    }
    EXPECT_EQ (packExportRefusal (folders, full), "");

    // A picture of the size the browser stores: the import would unpack it past the budget.
    const auto picture = folders.customImages().getChildFile ("Full.png");
    picture.getParentDirectory().createDirectory();
    // Only 1000 bytes are left in the budget, so 8725 go over it by 7725.
    ASSERT_TRUE (picture.replaceWithData (juce::MemoryBlock (8725, true).getData(), 8725));
    EXPECT_EQ (packExportRefusal (folders, full),
               "its presets and its picture take more than an archive holds (200 MB)");
    const auto destination = root.getChildFile ("exports");
    destination.createDirectory();
    // The export applies the limit itself and does not rely on the caller having asked for the
    // refusal first.
    EXPECT_EQ (exportPackArchive (folders, full, destination), juce::File());
    EXPECT_EQ (destination.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // One that fills the budget to the byte fits; the presets alone past it say so as before.
    ASSERT_TRUE (picture.replaceWithData (juce::MemoryBlock (1000, true).getData(), 1000));
    // maxArchiveBytes - 1000 plus 1000 is exactly the budget, which is still allowed.
    EXPECT_EQ (packExportRefusal (folders, full), "");
    // The presets alone now make maxArchiveBytes + 1, so the reason names only them, although the
    // picture is still there.
    test::sparseFile (full.getChildFile ("Over.kivo"), 1001);
    EXPECT_EQ (packExportRefusal (folders, full),
               "its presets take more than an archive holds (200 MB)");
}

} // namespace zr5
