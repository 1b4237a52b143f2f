/*
 * Holds the selected packs as a list of paths to which everything is added through setSelected, so
 * it contains neither duplicates nor an empty file.
 */
#include "presets/PackSelection.h"

namespace zr5
{

void PackSelection::setSelected (const juce::File& pack, bool shouldBeSelected)
{
    if (pack == juce::File())
        return;

    if (shouldBeSelected)
        selected.addIfNotAlreadyThere (pack);
    else
        selected.removeAllInstancesOf (pack);
}

bool PackSelection::toggle (const juce::File& pack)
{
    setSelected (pack, ! isSelected (pack));
    // Asked again instead of assumed: an empty file is never selected, so toggling it returns
    // false.
    return isSelected (pack);
}

void PackSelection::setSelectedPacks (const juce::Array<juce::File>& packs)
{
    selected.clear();
    for (const auto& pack : packs)
        setSelected (pack, true);
}

void PackSelection::selectAll (const juce::Array<juce::File>& packs)
{
    for (const auto& pack : packs)
        setSelected (pack, true);
}

void PackSelection::renamed (const juce::File& before, const juce::File& after)
{
    // A pack that was not selected stays so under its new name.
    if (isSelected (before))
    {
        setSelected (before, false);
        setSelected (after, true);
    }
}

juce::Array<juce::File> PackSelection::selectedIn (const juce::Array<juce::File>& packList) const
{
    juce::Array<juce::File> result;
    for (const auto& pack : packList)
        if (isSelected (pack))
            result.add (pack);

    return result;
}

} // namespace zr5
