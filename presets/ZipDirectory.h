#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace zr5
{

/** A ZIP archive's central directory, read and checked before anything is made of the archive.

    The framework's reader takes whatever an end record points at: a directory at the archive's
    first byte, one inside an entry's data or one that counts no entries all read as an archive
    of fewer entries or none, and an import would make an empty pack of it. Here the directory
    must be exactly what the end record says: its records one after the other with their
    signatures, as many as it counts, filling its size to the byte and ending at the record; each
    entry's header before it; and an archive of no entries is the end record alone.
*/
struct ZipDirectory
{
    struct Entry
    {
        juce::uint32 crc = 0; ///< CRC-32 of the entry's content
        juce::int64 compressedSize = 0, uncompressedSize = 0;
        juce::int64 headerOffset = 0; ///< where the entry's local header begins
        int nameBytes = 0;

        /** True when the entry's header and data, as the directory gives their sizes, end before
            the directory: an entry that runs into it or past the archive's end is damaged. */
        bool liesBefore (juce::int64 directoryStart) const;
    };

    juce::int64 start = 0; ///< where the directory begins in the archive
    std::vector<Entry> entries;
};

/** Reads the directory of an archive that ends at archiveEnd (just after its end record, as
    zipArchiveEnd finds it). Returns nothing when the directory does not match its end record:
    the archive is damaged and nothing may be made of it.
*/
std::optional<ZipDirectory> readZipDirectory (juce::InputStream& in, juce::int64 archiveEnd);

/** The CRC-32 of ZIP archives over the bytes. */
juce::uint32 zipCrc (const void* data, size_t size);

} // namespace zr5
