#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** Stepping through the preset list: the rows of the preset table as last built (folder rows
    and preset files), the current preset, and where the arrows, random and delete lead.
*/

/** The presets the arrows step through, in row order: every row but folders and entries whose
    name does not end in ".kivo" (letter case ignored). Entries that no longer exist stay.
*/
juce::Array<juce::File> navigationList (const juce::Array<juce::File>& rows);

/** Index in the navigation list that "previous" loads, or -1 for nothing (no current preset,
    empty list). The current preset is found by path, letter case ignored. The first entry stays
    on itself; a current preset not in the list leads to the first entry.
*/
int previousPresetIndex (const juce::Array<juce::File>& list, const juce::File& current);

/** Index in the navigation list that "next" loads, or -1 for nothing. After the last entry the
    list wraps to the first; a current preset not in the list leads to the first entry.
*/
int nextPresetIndex (const juce::Array<juce::File>& list, const juce::File& current);

/** Row of the preset table to bring into view after stepping to the index (7 rows of context
    above after "previous", below after "next").
*/
int previousScrollRow (int index);
int nextScrollRow (int index, int listSize);

/** A row drawn at random among the rows that are existing preset files (never a folder row, so
    every draw loads a preset), or -1 when there is none. Draws once from the generator.
*/
int randomPresetRow (const juce::Array<juce::File>& rows, juce::Random& random);

/** The preset to show after deleting one: the next preset in the list (the first one when the
    deleted file was not listed), else the one before it, else an empty File. The deleted file
    itself is never returned.
*/
juce::File presetAfterDeleting (const juce::Array<juce::File>& rows, const juce::File& deleted);

} // namespace zr5
