#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace zr5
{

/** The text form of the MIDI controller map, "midiConfig.kivo".

    127 lines, one per map entry in index order: the decimal index, " : ", the controller number
    (0..127, or -1 for none) and ";", each line ending in CR LF, ASCII without a byte-order mark.
    Readers take entries by line position; the index written before " : " is ignored.

    The file is shared by every instance on the machine and may have been edited or cut short, so
    reading never invents an assignment: an entry whose line is missing or does not hold a
    controller number reads as noController, and the result says whether every line was sound.
*/
struct MidiConfigFile
{
    static constexpr int numEntries = 127;
    static constexpr int noController = -1;

    using Entries = std::array<int, numEntries>;

    /** What reading gave. */
    struct ReadResult
    {
        Entries entries;
        /** The file exists and every one of its 127 lines held a controller number or -1. */
        bool intact = false;
        /** A file (or a folder) existed at the path. */
        bool existed = false;
    };

    /** Every entry noController. */
    static Entries emptyEntries() noexcept;

    /** The entry one line holds: the text after the first " : " with every ";" removed, read as a
        decimal number (leading and trailing blanks, an optional sign and a fraction, which is
        truncated). Returns false, leaving entry at noController, for anything else and for values
        that are no controller number (below -1 or above 127).
    */
    static bool parseLine (const juce::String& line, int& entry);

    /** Parses the whole text of a file. */
    static ReadResult parse (const juce::String& text);

    /** The text of the file for these entries, with CR LF line ends. */
    static juce::String format (const Entries& entries);

    /** Reads a file. A missing file (or a folder in its place) gives every entry noController and
        is reported as not existing; a file that cannot be opened counts as damaged.
    */
    static ReadResult read (const juce::File& file);

    /** Writes the entries in place of the file through a temporary file in the same folder,
        creating the folders first. Returns false when the file could not be written; the old file
        is then left as it was.
    */
    static bool write (const juce::File& file, const Entries& entries);
};

} // namespace zr5
