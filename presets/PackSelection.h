#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** Which packs are selected in the browser, that is, listed in its preset table.

    The selection is kept by folder path, never by position in the pack list, so a pack folder
    added, renamed or removed outside the program moves no other pack in or out of it.
*/
class PackSelection
{
public:
    bool isSelected (const juce::File& pack) const { return selected.contains (pack); }

    void setSelected (const juce::File& pack, bool shouldBeSelected);

    /** Flips the pack's selection and returns its new state. */
    bool toggle (const juce::File& pack);

    /** Replaces the selection. */
    void setSelectedPacks (const juce::Array<juce::File>& packs);

    /** Selects every pack of the list (others stay as they are). */
    void selectAll (const juce::Array<juce::File>& packs);

    /** A pack given a new name keeps its selection under it. */
    void renamed (const juce::File& before, const juce::File& after);

    /** The selected packs that are in the pack list, in pack-list order. */
    juce::Array<juce::File> selectedIn (const juce::Array<juce::File>& packList) const;

private:
    juce::Array<juce::File> selected;
};

} // namespace zr5
