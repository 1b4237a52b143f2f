/*
 * Reads a ZIP archive's directory from its end backwards and computes the checksum for its
 * contents. readZipDirectory takes the end record first, checks its figures against each other,
 * then loads the whole directory into memory and walks its records. One mismatch discards
 * everything, so a caller never gets a partial list.
 */
#include "presets/ZipDirectory.h"

#include "presets/ArchiveFileStream.h"

#include <zlib.h>

namespace zr5
{

namespace
{
constexpr int endRecordSize = 22;
constexpr int directoryRecordSize = 46;
constexpr int localHeaderSize = 30;

// ZIP numbers are little-endian, so the bytes 0x50 0x4b read as 0x4b50 on any machine.
juce::uint32 read16 (const juce::uint8* p)
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8);
}

juce::uint32 read32 (const juce::uint8* p)
{
    return read16 (p) | (read16 (p + 2) << 16);
}

bool readAt (juce::InputStream& in, juce::int64 position, void* destination, size_t size)
{
    return in.setPosition (position) && in.read (destination, (int) size) == (int) size;
}
} // namespace

bool ZipDirectory::Entry::liesBefore (juce::int64 directoryStart) const
{
    // Summed in 64 bits, so large 32-bit sizes cannot wrap round. readZipDirectory checks only
    // that the fixed 30 header bytes fit, so the entry's data needs this separate test.
    return headerOffset + localHeaderSize + nameBytes + compressedSize <= directoryStart;
}

std::optional<ZipDirectory> readZipDirectory (juce::InputStream& in, juce::int64 archiveEnd)
{
    const auto recordPosition = archiveEnd - endRecordSize;
    juce::uint8 record[endRecordSize];
    if (recordPosition < 0 || ! readAt (in, recordPosition, record, sizeof (record))
        || read32 (record) != 0x06054b50)
        return {};

    // One disk only; the entries on it are all the entries.
    const auto count = read16 (record + 10);
    // Widened before the sum below: a directory at 1000 of 200 bytes must have its end record at
    // exactly 1200.
    const auto size = (juce::int64) read32 (record + 12);
    ZipDirectory directory;
    directory.start = (juce::int64) read32 (record + 16);
    if (read16 (record + 4) != 0 || read16 (record + 6) != 0 || read16 (record + 8) != count
        || directory.start + size != recordPosition || size > maxCentralDirectoryBytes)
        return {};

    // An archive of no entries is the end record alone, as the framework writes one.
    if (count == 0)
        return recordPosition == 0 ? std::optional<ZipDirectory> (directory) : std::nullopt;

    // The size is a figure from the file, so it is allocated only after the limit and position
    // checks above.
    juce::HeapBlock<juce::uint8> bytes ((size_t) size);
    if (! readAt (in, directory.start, bytes, (size_t) size))
        return {};

    juce::int64 position = 0;
    for (juce::uint32 i = 0; i < count; ++i)
    {
        const auto* p = bytes + position;
        // The length test comes first, so that the signature and the fields below are read only
        // from a complete 46-byte record.
        if (position + directoryRecordSize > size || read32 (p) != 0x02014b50)
            return {};

        ZipDirectory::Entry entry;
        entry.crc = read32 (p + 16);
        entry.compressedSize = (juce::int64) read32 (p + 20);
        entry.uncompressedSize = (juce::int64) read32 (p + 24);
        entry.nameBytes = (int) read16 (p + 28);
        entry.headerOffset = (juce::int64) read32 (p + 42);

        // Every entry's header comes before the directory.
        if (entry.headerOffset + localHeaderSize > directory.start)
            return {};

        // Name, extra field and comment follow the fixed part: an 8-character name with neither of
        // the others moves on 54 bytes.
        position += directoryRecordSize + entry.nameBytes + read16 (p + 30) + read16 (p + 32);
        directory.entries.push_back (entry);
    }

    // Bytes left over mean the count and the size disagree.
    if (position != size)
        return {};

    return directory;
}

// Starts from zlib's initial value, so no bytes give 0. The length zlib takes is a uInt, which a
// size_t may exceed, hence pieces of at most 1 GiB, each continuing the last checksum.
juce::uint32 zipCrc (const void* data, size_t size)
{
    auto crc = ::crc32 (0L, Z_NULL, 0);
    const auto* bytes = static_cast<const Bytef*> (data);
    while (size > 0)
    {
        const auto chunk = (uInt) juce::jmin (size, (size_t) (1u << 30));
        crc = ::crc32 (crc, bytes, chunk);
        bytes += chunk;
        size -= chunk;
    }
    return (juce::uint32) crc;
}

} // namespace zr5
