/*
 * Reads an archive through a position and length of its own, and finds where a ZIP archive ends by
 * searching its tail backwards. The constructor settles the status and length; later seeks and
 * reads keep the position between 0 and that length.
 */
#include "presets/ArchiveFileStream.h"

namespace zr5
{

ArchiveFileStream::ArchiveFileStream (const juce::File& file, const std::atomic<bool>* cancelled)
    : opened (file)
    , cancelFlag (cancelled)
{
    // A file that is neither open nor unreadable keeps the defaults, notAFile and length 0, so its
    // reads return 0.
    if (opened.isOpen())
    {
        length = opened.size();
        state = Status::ok;
    }
    else if (opened.status() == FileStatus::unreadable)
    {
        state = Status::unreadable;
    }
}

ArchiveFileStream::~ArchiveFileStream() = default;

void ArchiveFileStream::truncateTo (juce::int64 newLength)
{
    // The current length is the upper limit, so a later call can shorten the stream further but
    // not lengthen it again.
    length = juce::jlimit ((juce::int64) 0, length, newLength);
    position = juce::jmin (position, length);
}

bool ArchiveFileStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, length, newPosition);
    return true;
}

int ArchiveFileStream::read (void* destination, int maxBytes)
{
    if (state != Status::ok || maxBytes <= 0 || (cancelFlag != nullptr && cancelFlag->load()))
        return 0;

    const auto wanted = (size_t) juce::jmin ((juce::int64) maxBytes, length - position);
    // A negative result counts as 0 bytes, so a failed read leaves the position where it was.
    const auto got = juce::jmax ((juce::int64) 0, opened.readAt (position, destination, wanted));

    position += got;
    totalRead += got;
    return (int) got;
}

namespace
{
constexpr int endRecordSize = 22;
constexpr juce::int64 longestComment = 65535;

juce::uint32 littleEndian32 (const juce::uint8* p)
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16)
        | ((juce::uint32) p[3] << 24);
}

juce::uint32 littleEndian16 (const juce::uint8* p)
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8);
}
} // namespace

juce::int64 zipArchiveEnd (juce::InputStream& in)
{
    const auto total = in.getTotalLength();
    if (total < endRecordSize)
        return -1;

    const auto tailStart = juce::jmax ((juce::int64) 0, total - endRecordSize - longestComment);
    const auto tailSize = (size_t) (total - tailStart);
    juce::HeapBlock<juce::uint8> tail (tailSize);
    // A short read, such as one stopped by a cancel, also ends in -1.
    if (! in.setPosition (tailStart) || in.read (tail, (int) tailSize) != (int) tailSize)
        return -1;

    // The last record whose directory fits before it wins, as readers that search from the end do.
    for (auto i = (juce::int64) tailSize - endRecordSize; i >= 0; --i)
    {
        const auto* record = tail + i;
        if (littleEndian32 (record) != 0x06054b50)
            continue;

        const auto recordPosition = tailStart + i;
        const auto directorySize = (juce::int64) littleEndian32 (record + 12);
        const auto directoryStart = (juce::int64) littleEndian32 (record + 16);
        const auto commentEnd = recordPosition + endRecordSize + littleEndian16 (record + 20);

        // The signature can also turn up inside a comment, so the record's own numbers must fit.
        // With 1,010 bytes in total, a record at 978 and a 10-byte comment, the comment ends at
        // 1,010 and 1,000 is returned. The size limit is measured from the directory's start to
        // the record, so a gap between them counts too.
        if (commentEnd <= total && directoryStart + directorySize <= recordPosition
            && recordPosition - directoryStart <= maxCentralDirectoryBytes)
            return recordPosition + endRecordSize;
    }

    return -1;
}

} // namespace zr5
