#pragma once

#include "presets/LibraryFolders.h"

namespace zr5
{

/** How the browser's search box and colour filter choose the selected packs, and the selection
    the search remembers so that clearing it brings the user's own selection back.

    A pack matches at its first file (hidden files included) that passes the test: its name
    without extension, upper-cased, contains the upper-cased search text (an empty text passes
    every file), and for a colour filter its tag is exactly the filter letter ("e" passes any).
*/
class PackFilter
{
public:
    /** The filter letter that looks at no tag. */
    static constexpr const char* anyTag = "e";

    /** The name test of the search. */
    static bool nameMatches (const juce::File& file, const juce::String& searchText);

    /** The visible pack folders holding a file that passes the test, in listing order. */
    static juce::Array<juce::File> packsHolding (const LibraryFolders& folders,
                                                 const juce::String& searchText,
                                                 const juce::String& letter);

    /** Return in the search box: the search text takes effect and the packs to select come back.
        A text that is not empty first remembers the current selection (after two searches in a
        row the first one's result is remembered). Tags are not looked at.
    */
    juce::Array<juce::File> search (const LibraryFolders& folders, const juce::String& text,
                                    const juce::Array<juce::File>& currentSelection);

    /** A colour of the filter panel: the packs holding files of that tag, narrowed by the search
        text in force. Remembers nothing.
    */
    juce::Array<juce::File> colourFilter (const LibraryFolders& folders,
                                          const juce::String& letter) const;

    /** The clear-search button: the search text is emptied and the remembered packs come back.
        With nothing remembered, every pack of the list is remembered and returned, and
        rememberedAll tells the caller to store them as the remembered packs of the state.
    */
    juce::Array<juce::File> clearSearch (const juce::Array<juce::File>& packList,
                                         bool& rememberedAll);

    const juce::String& getSearchText() const noexcept { return searchText; }

private:
    juce::String searchText;
    juce::Array<juce::File> packsBeforeSearch;
};

} // namespace zr5
