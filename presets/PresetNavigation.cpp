/*
 * Works out which preset the arrows, the random button and a deletion lead to, from the table's
 * rows alone. Two kinds of index are in play: the arrows count in the list from navigationList,
 * which has no folder rows, while randomPresetRow returns an index into the rows themselves.
 */
#include "presets/PresetNavigation.h"

namespace zr5
{

juce::Array<juce::File> navigationList (const juce::Array<juce::File>& rows)
{
    juce::Array<juce::File> list;

    // The directory test also drops a folder whose own name ends in ".kivo".
    for (const auto& row : rows)
        if (row.getFileName().endsWithIgnoreCase (".kivo") && ! row.isDirectory())
            list.add (row);

    return list;
}

namespace
{
// The current preset's place in the list, paths compared ignoring letter case; -1 when absent.
int positionOf (const juce::Array<juce::File>& list, const juce::File& current)
{
    const auto path = current.getFullPathName();
    for (int i = 0; i < list.size(); ++i)
        if (list.getReference (i).getFullPathName().equalsIgnoreCase (path))
            return i;
    return -1;
}
} // namespace

int previousPresetIndex (const juce::Array<juce::File>& list, const juce::File& current)
{
    if (current == juce::File() || list.isEmpty())
        return -1;

    // An absent preset gives -1 - 1 = -2, raised to 0.
    return juce::jmax (0, positionOf (list, current) - 1);
}

int nextPresetIndex (const juce::Array<juce::File>& list, const juce::File& current)
{
    if (current == juce::File() || list.isEmpty())
        return -1;

    // An absent preset gives -1 + 1 = 0; the last of five gives 5, which wraps to 0.
    const auto next = positionOf (list, current) + 1;
    return next < list.size() ? next : 0;
}

int previousScrollRow (int index)
{
    return juce::jmax (0, index - 7);
}

int nextScrollRow (int index, int listSize)
{
    // With 20 entries, index 15 gives 19. An empty list gives -1, raised to 0.
    return juce::jmax (0, juce::jmin (listSize - 1, index + 7));
}

int randomPresetRow (const juce::Array<juce::File>& rows, juce::Random& random)
{
    juce::Array<int> presetRows;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.getReference (i).existsAsFile())
            presetRows.add (i);

    // nextInt needs a range above zero.
    if (presetRows.isEmpty())
        return -1;

    return presetRows[random.nextInt (presetRows.size())];
}

juce::File presetAfterDeleting (const juce::Array<juce::File>& rows, const juce::File& deleted)
{
    const auto list = navigationList (rows);
    const auto position = list.indexOf (deleted); // -1 when not listed: the first entry

    // A file can be listed twice when its pack is, so further copies of the deleted one are
    // skipped.
    for (int i = position + 1; i < list.size(); ++i)
        if (list.getReference (i) != deleted)
            return list.getReference (i);

    for (int i = position - 1; i >= 0; --i)
        if (list.getReference (i) != deleted)
            return list.getReference (i);

    return {};
}

} // namespace zr5
