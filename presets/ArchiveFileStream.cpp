#include "presets/ArchiveFileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr5
{

bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode);
}

ArchiveFileStream::ArchiveFileStream (const juce::File& file, const std::atomic<bool>* cancelled)
    : cancelFlag (cancelled)
{
    // Looked at before opening, so that no device is ever opened; and again on what was opened,
    // in case the path changed in between. Opening without waiting returns at once even for a
    // pipe nobody writes to.
    if (! isRegularFile (file))
        return;

    descriptor =
        ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
    {
        state = Status::unreadable;
        return;
    }

    struct stat info
    {
    };
    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (descriptor);
        descriptor = -1;
        return;
    }

    length = (juce::int64) info.st_size;
    state = Status::ok;
}

ArchiveFileStream::~ArchiveFileStream()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

void ArchiveFileStream::truncateTo (juce::int64 newLength)
{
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
    if (descriptor < 0 || maxBytes <= 0 || (cancelFlag != nullptr && cancelFlag->load()))
        return 0;

    const auto wanted = (size_t) juce::jmin ((juce::int64) maxBytes, length - position);
    size_t got = 0;
    while (got < wanted)
    {
        const auto count = ::pread (descriptor, static_cast<char*> (destination) + got,
                                    wanted - got, (off_t) (position + (juce::int64) got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += (size_t) count;
    }

    position += (juce::int64) got;
    totalRead += (juce::int64) got;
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

        if (commentEnd <= total && directoryStart + directorySize <= recordPosition
            && recordPosition - directoryStart <= maxCentralDirectoryBytes)
            return recordPosition + endRecordSize;
    }

    return -1;
}

} // namespace zr5
