#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** How the library reads files: every file it reads (presets, tags, counters, pictures,
    archives, what an export packs) is opened by RegularFile and nothing else.

    Anything can stand where a file is expected: a named pipe, a device, a link to /dev/zero,
    a folder. Only a regular file is opened, and it is opened without waiting, so that a pipe
    nobody writes to never blocks a thread; its size is taken from the open file, and every read
    of it stops at a limit the caller sets, so that a file that grows, or one whose size says
    nothing, is never read without end.
*/
enum class FileStatus
{
    ok,
    notAFile,   ///< missing, a folder, or not a regular file (a pipe, a device, a socket)
    unreadable, ///< a regular file that could not be opened or read
    tooLarge    ///< a regular file of more bytes than the reader's limit
};

/** A regular file open for reading. */
class RegularFile
{
public:
    /** Opens the file when it is a regular file, without waiting on it. */
    explicit RegularFile (const juce::File& file);
    ~RegularFile();

    RegularFile (const RegularFile&) = delete;
    RegularFile& operator= (const RegularFile&) = delete;

    FileStatus status() const { return state; }
    bool isOpen() const { return state == FileStatus::ok; }

    /** The file's size when it was opened, in bytes, taken from the open file. */
    juce::int64 size() const { return length; }

    /** Reads up to numBytes from the position; fewer only at the file's end. Returns how many
        were read, or -1 when the read failed. */
    juce::int64 readAt (juce::int64 position, void* destination, size_t numBytes) const;

private:
    int descriptor = -1;
    FileStatus state = FileStatus::notAFile;
    juce::int64 length = 0;
};

/** A file's content as readRegularFile gives it. */
struct FileContent
{
    FileStatus status = FileStatus::notAFile;
    juce::MemoryBlock data; ///< empty unless status is ok

    bool isOk() const { return status == FileStatus::ok; }
};

/** The whole content of a regular file of at most maxBytes bytes. A file larger than that, by
    its size or by what a read finds (it grew), is tooLarge, and no more than maxBytes + 1 bytes
    of it are ever read.
*/
FileContent readRegularFile (const juce::File& file, juce::int64 maxBytes);

/** A small regular file's content as text, as the framework reads a file as text, or empty text
    for one of more than maxBytes or that is no regular file. */
juce::String readSmallTextFile (const juce::File& file, juce::int64 maxBytes);

/** True when the file is a regular file (no link is followed to find out more than stat does). */
bool isRegularFile (const juce::File& file);

/** A regular file read as a stream, opened at its first read, so that many may wait their turn
    (an archive being written) without holding a file open each. A read fails (-1) when the file
    is not a regular file or holds more than maxBytes; the stream ends at the file's end.
*/
class RegularFileStream : public juce::InputStream
{
public:
    RegularFileStream (const juce::File& file, juce::int64 maxBytes);
    ~RegularFileStream() override;

    juce::int64 getTotalLength() override;
    bool isExhausted() override { return ended; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destination, int maxBytesToRead) override;

private:
    const juce::File source;
    const juce::int64 limit;
    std::unique_ptr<RegularFile> file;
    juce::int64 position = 0;
    bool ended = false, failed = false;

    bool open();
};

} // namespace zr5
