#include "presets/RegularFiles.h"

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

RegularFile::RegularFile (const juce::File& file)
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
        state = errno == EACCES || errno == EPERM || errno == EIO ? FileStatus::unreadable
                                                                  : FileStatus::notAFile;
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

    // Reads of a regular file wait on the disk as they always do: of the flags a file's status
    // may change, only O_NONBLOCK was set.
    ::fcntl (descriptor, F_SETFL, 0);

    length = (juce::int64) info.st_size;
    state = FileStatus::ok;
}

RegularFile::~RegularFile()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::int64 RegularFile::readAt (juce::int64 position, void* destination, size_t numBytes) const
{
    if (descriptor < 0 || position < 0)
        return -1;

    size_t got = 0;
    while (got < numBytes)
    {
        const auto count = ::pread (descriptor, static_cast<char*> (destination) + got,
                                    numBytes - got, (off_t) (position + (juce::int64) got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return got > 0 ? (juce::int64) got : -1;
        if (count == 0)
            break;
        got += (size_t) count;
    }

    return (juce::int64) got;
}

FileContent readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    const RegularFile opened (file);
    FileContent content;
    content.status = opened.status();
    if (! opened.isOpen())
        return content;

    if (opened.size() > maxBytes)
    {
        content.status = FileStatus::tooLarge;
        return content;
    }

    // One byte past the limit tells a file that grew past it from one that ended there.
    const auto wanted = (size_t) maxBytes + 1;
    size_t got = 0;
    content.data.setSize ((size_t) opened.size() + 1);

    for (;;)
    {
        if (got == content.data.getSize())
            content.data.setSize (juce::jmin (wanted, 2 * got + 4096));

        const auto count =
            opened.readAt ((juce::int64) got, static_cast<char*> (content.data.getData()) + got,
                           content.data.getSize() - got);
        if (count < 0)
        {
            content = { FileStatus::unreadable, {} };
            return content;
        }

        got += (size_t) count;
        if (got >= wanted)
        {
            content = { FileStatus::tooLarge, {} };
            return content;
        }
        if (got < content.data.getSize())
            break; // the file's end
    }

    content.data.setSize (got);
    return content;
}

juce::String readSmallTextFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto content = readRegularFile (file, maxBytes);
    return content.isOk()
        ? juce::String::createStringFromData (content.data.getData(), (int) content.data.getSize())
        : juce::String();
}

RegularFileStream::RegularFileStream (const juce::File& file, juce::int64 maxBytes)
    : source (file)
    , limit (maxBytes)
{
}

RegularFileStream::~RegularFileStream() = default;

bool RegularFileStream::open()
{
    if (file == nullptr && ! failed)
    {
        file = std::make_unique<RegularFile> (source);
        failed = ! file->isOpen() || file->size() > limit;
    }

    return ! failed;
}

juce::int64 RegularFileStream::getTotalLength()
{
    return open() ? file->size() : -1;
}

bool RegularFileStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, limit + 1, newPosition);
    ended = false;
    return true;
}

int RegularFileStream::read (void* destination, int maxBytesToRead)
{
    if (! open())
        return -1;
    if (ended || maxBytesToRead <= 0)
        return 0;

    // One byte past the limit may be read, to tell a file that grew past it.
    const auto wanted = (size_t) juce::jmin ((juce::int64) maxBytesToRead, limit + 1 - position);
    const auto got = file->readAt (position, destination, wanted);
    if (got < 0)
        return -1;

    position += got;
    if (position > limit)
    {
        failed = true;
        return -1;
    }

    ended = got < (juce::int64) maxBytesToRead;
    return (int) got;
}

} // namespace zr5
