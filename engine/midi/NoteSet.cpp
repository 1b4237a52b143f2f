/*
 * Keeps notes unique and ascending by binary search and by shifting the tail; bytes from count on
 * carry no meaning.
 */
#include "engine/midi/NoteSet.h"

#include <algorithm>
#include <cstring>

namespace zr5
{

int NoteSet::lowerBound (int note) const noexcept
{
    return (int) (std::lower_bound (notes.begin(), notes.begin() + count, note) - notes.begin());
}

int NoteSet::find (int note) const noexcept
{
    const auto at = lowerBound (note);
    // A note above every element gives at == count, so that is tested before the read.
    return (at < count && notes[(size_t) at] == note) ? at : -1;
}

bool NoteSet::add (int note) noexcept
{
    if (note < 0 || note >= capacity)
        return false;

    const auto at = lowerBound (note);
    if (at < count && notes[(size_t) at] == note)
        return false;

    // Adding 62 to {60, 64} gives at = 1 and moves one byte; an absent note means at most 127 are
    // held, so the shift fits.
    std::memmove (notes.data() + at + 1, notes.data() + at, (size_t) (count - at));
    notes[(size_t) at] = (std::uint8_t) note;
    ++count;
    return true;
}

bool NoteSet::remove (int note) noexcept
{
    const auto at = find (note);
    if (at < 0)
        return false;

    std::memmove (notes.data() + at, notes.data() + at + 1, (size_t) (count - at - 1));
    --count;
    return true;
}

bool NoteSet::operator== (const NoteSet& other) const noexcept
{
    // Leftovers of removed notes past count must not affect equality.
    return count == other.count
        && std::equal (notes.begin(), notes.begin() + count, other.notes.begin());
}

} // namespace zr5
