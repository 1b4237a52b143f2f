// Whatever stands where the library expects a file (a pipe nobody writes to, a link to an endless
// device, a folder, a link to nowhere), every reader of the library refuses it at once: nothing
// blocks, nothing reads without end.

#include "LibraryTree.h"

#include "presets/ColourTags.h"
#include "presets/LibraryCache.h"
#include "presets/PackArchive.h"
#include "presets/PackImages.h"
#include "presets/Pictures.h"
#include "presets/PresetReader.h"
#include "presets/RegularFiles.h"
#include "presets/ThumbnailCache.h"

#include "tests/support/ManyPresetsArchive.h"
#include "tests/support/SpecialFiles.h"

namespace zr5
{

namespace
{
/** The longest a reader may take before a pipe it waits on is opened for it. */
constexpr int pipeDeadlineMs = 5000;

using RegularFilesTest = LibraryTree;

/** A reader of the library: where it looks for its file, and whether it refused what it found
    there. */
struct Reader
{
    const char* name;
    juce::File (*where) (LibraryTree&);
    bool (*refuses) (LibraryTree&, const juce::File&);
};

juce::File picturePlace (LibraryTree& library)
{
    return library.at ("pictures/picked.png");
}

juce::File presetPlace (LibraryTree& library)
{
    return library.folders.presets.getChildFile ("Keys/x.kivo");
}

/** A preset whose tag file is the special file. */
juce::File taggedPreset (LibraryTree& library)
{
    return library.preset ("Keys", "Tagged.kivo", test::presetText ("tagged"));
}

juce::File tagPlace (LibraryTree& library)
{
    return ColourTags::tagFileFor (taggedPreset (library), library.folders.tags());
}

const Reader readers[] = {
    { "readRegularFile", picturePlace,
      [] (LibraryTree&, const juce::File& file)
      {
          const auto content = readRegularFile (file, 1 << 20);
          return content.status == FileStatus::notAFile && content.data.isEmpty();
      } },
    { "readPresetEntries", presetPlace,
      [] (LibraryTree&, const juce::File& file)
      { return ! readPresetEntries (file).has_value(); } },
    { "Pictures::inspect", picturePlace,
      [] (LibraryTree&, const juce::File& file)
      { return ! Pictures::inspect (file, maxPackImageBytes).isPicture(); } },
    { "checkPackImage", picturePlace,
      [] (LibraryTree&, const juce::File& file)
      { return checkPackImage (file) != PackImageCheck::accepted; } },
    { "preparePackImage", picturePlace,
      [] (LibraryTree&, const juce::File& file)
      {
          const auto prepared = preparePackImage (file);
          return ! prepared.isAccepted() && prepared.bytes.isEmpty();
      } },
    { "ThumbnailCache", picturePlace,
      [] (LibraryTree&, const juce::File& file)
      { return ! ThumbnailCache().get (file).isValid(); } },
    { "ColourTags::readTag", tagPlace,
      [] (LibraryTree& library, const juce::File&)
      { return ColourTags::readTag (taggedPreset (library), library.folders.tags()).isEmpty(); } },
    { "LibraryCache::tagsIn", tagPlace,
      [] (LibraryTree& library, const juce::File& file)
      {
          LibraryCache::shared().forget (library.folders.tags());
          const auto tags = LibraryCache::shared().tagsIn (library.folders.tags());
          const auto known = tags->find (file.getFileName());
          return known == tags->end() || known->second.isEmpty();
      } },
    { "copyFileReplacing", picturePlace,
      [] (LibraryTree& library, const juce::File& file)
      {
          const auto target = library.file ("copied.png", "kept");
          return ! copyFileReplacing (file, target, maxPackImageBytes)
              && target.loadFileAsString() == "kept";
      } },
    { "importPackArchive",
      [] (LibraryTree& library) { return library.at ("archives/Picked.zkivo"); },
      [] (LibraryTree& library, const juce::File& file)
      {
          const auto imported = importPackArchive (library.folders, file);
          return imported.problem != ImportProblem::none && imported.pack == juce::File();
      } },
    { "exportPackArchive", presetPlace,
      [] (LibraryTree& library, const juce::File&)
      {
          library.preset ("Keys", "Good.kivo", test::presetText ("good"));
          const auto archive =
              exportPackArchive (library.folders, library.folders.presets.getChildFile ("Keys"),
                                 library.folder ("out"));
          return archive.existsAsFile()
              && test::archiveEntryNames (archive) == juce::StringArray ("Good.kivo");
      } },
};
} // namespace

TEST_F (RegularFilesTest, EveryReaderRefusesWhatIsNoRegularFileWithoutWaitingOrReadingWithoutEnd)
{
    for (const auto& reader : readers)
    {
        for (const auto& special : test::specialFiles())
        {
            SCOPED_TRACE (juce::String (reader.name) + " of " + special.kind);
            const auto place = reader.where (*this);
            place.getParentDirectory().createDirectory();
            ASSERT_TRUE (special.make (place));

            bool refused = false;
            {
                const test::PipeUnblocker unblocker (root, pipeDeadlineMs);
                refused = reader.refuses (*this, place);
                EXPECT_FALSE (unblocker.hadToUnblock()) << "blocked on the pipe";
            }
            EXPECT_TRUE (refused);

            // Each case on a fresh library.
            root.deleteRecursively();
            folders.presets.createDirectory();
            folders.settings.createDirectory();
            LibraryCache::shared().forget (root);
        }
    }
}

TEST_F (RegularFilesTest, AReadStopsAtItsLimitWhateverTheFileSaysOfItsSize)
{
    const auto file = this->file ("data/eleven.bin", "01234567890");

    EXPECT_EQ (readRegularFile (file, 11).data.toString(), "01234567890");
    EXPECT_EQ (readRegularFile (file, 10).status, FileStatus::tooLarge);
    EXPECT_EQ (readRegularFile (file, 0).status, FileStatus::tooLarge);

    const auto empty = this->file ("data/empty.bin", "");
    const auto none = readRegularFile (empty, 0);
    EXPECT_TRUE (none.isOk());
    EXPECT_TRUE (none.data.isEmpty());

    // A regular file whose size says nothing of its content, as the system's own files do: the
    // read ends at the limit, one byte past it telling it is larger.
    if (juce::File ("/proc/self/maps").existsAsFile())
    {
        EXPECT_EQ (RegularFile (juce::File ("/proc/self/maps")).size(), 0);
        EXPECT_EQ (readRegularFile (juce::File ("/proc/self/maps"), 16).status,
                   FileStatus::tooLarge);
        EXPECT_TRUE (readRegularFile (juce::File ("/proc/self/maps"), 1 << 24).data.getSize() > 16);
    }

    // A stream of the file ends at its end, and fails once it finds more than its limit.
    char buffer[64];
    RegularFileStream whole (file, 11);
    EXPECT_EQ (whole.read (buffer, sizeof (buffer)), 11);
    EXPECT_TRUE (whole.isExhausted());
    RegularFileStream cut (file, 10);
    EXPECT_EQ (cut.read (buffer, sizeof (buffer)), -1);
    RegularFileStream pipe (test::namedPipe (at ("data/pipe")), 10);
    EXPECT_EQ (pipe.read (buffer, sizeof (buffer)), -1);
}

} // namespace zr5
