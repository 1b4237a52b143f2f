#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zr5
{

/** A sorted set of MIDI note numbers 0..127 in a fixed array: no allocation, ever.

    Elements are unique and ascending; adding a present note or a number outside 0..127 changes
    nothing, so the set can never overflow.
*/
class NoteSet
{
public:
    static constexpr int capacity = 128;

    /** Adds a note 0..127; returns false when it was present or out of range. */
    bool add (int note) noexcept;

    /** Removes a note; returns false when it was not there. */
    bool remove (int note) noexcept;

    bool contains (int note) const noexcept { return find (note) >= 0; }

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }

    /** The index-th lowest note; index must lie in 0 .. size() - 1. */
    int operator[] (int index) const noexcept { return notes[(std::size_t) index]; }

    void clear() noexcept { count = 0; }

    /** Same notes, element by element. */
    bool operator== (const NoteSet& other) const noexcept;
    bool operator!= (const NoteSet& other) const noexcept { return ! operator== (other); }

private:
    /** Position of the note, or -1. */
    int find (int note) const noexcept;
    /** Position of the first element not below the note. */
    int lowerBound (int note) const noexcept;

    std::array<std::uint8_t, capacity> notes {};
    int count = 0;
};

} // namespace zr5
