#pragma once

#include "presets/RegularFiles.h"

#include <atomic>

namespace zr5
{

/** An archive file read for an import, whatever the user picked.

    Only a regular file is opened, and it is opened without waiting: a named pipe, a device or a
    socket is refused before anything reads it, so nothing ever blocks on a writer that never
    comes. Reads stop, as at the end of the file, once the cancel flag is set, so a cancel is seen
    within one read even in the middle of a large entry.
*/
class ArchiveFileStream : public juce::InputStream
{
public:
    enum class Status
    {
        ok,
        notAFile,  ///< missing, a folder, or not a regular file (a pipe, a device)
        unreadable ///< a regular file that could not be opened for reading
    };

    ArchiveFileStream (const juce::File& file, const std::atomic<bool>* cancelled = nullptr);
    ~ArchiveFileStream() override;

    Status status() const { return state; }

    /** How many bytes all reads have taken from the file so far. */
    juce::int64 bytesRead() const { return totalRead; }

    /** Makes the stream end at this length (never beyond the file's own). */
    void truncateTo (juce::int64 length);

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destination, int maxBytes) override;

private:
    RegularFile opened;
    Status state = Status::notAFile;
    juce::int64 length = 0, position = 0, totalRead = 0;
    const std::atomic<bool>* cancelFlag;
};

/** Largest central directory an archive may have: 65,535 entries of long names fit in it. */
constexpr juce::int64 maxCentralDirectoryBytes = 32 << 20;

/** Where a ZIP archive ends: just after its end-of-central-directory record, found within the
    last 64 KiB of the stream (the largest comment a record may be followed by), with a central
    directory that lies within the stream right before it and is no larger than
    maxCentralDirectoryBytes. Returns -1 when there is no such record: the stream is not an
    archive that may be read, and nothing more than its tail has been read.
*/
juce::int64 zipArchiveEnd (juce::InputStream& in);

} // namespace zr5
