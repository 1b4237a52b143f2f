#pragma once

#include "editor/browser/FileItemP.h"

namespace zr5
{

/** What the browser's three table models share: rows are FileItemP components that draw
    themselves, so the models paint nothing of their own.
*/
class BrowserTableModel : public juce::TableListBoxModel
{
public:
    explicit BrowserTableModel (const LibraryFolders& libraryFolders)
        : folders (libraryFolders)
    {
    }

    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}

protected:
    /** The row to reuse, or a new one (then `created` is set); any other component is deleted. */
    FileItemP* reuseOrCreateRow (juce::Component* existing, bool& created)
    {
        if (auto* item = dynamic_cast<FileItemP*> (existing))
        {
            created = false;
            return item;
        }

        delete existing;
        created = true;
        return new FileItemP (folders);
    }

    /** A thumbnail-reload callback aimed at this row for as long as it lives. */
    static std::function<void (const juce::File&)> reloadOf (FileItemP* item)
    {
        return [row = juce::Component::SafePointer<FileItemP> (item)] (const juce::File& image)
        {
            if (row != nullptr && row->reloadThumbnail)
                row->reloadThumbnail (image);
        };
    }

    const LibraryFolders folders;
};

} // namespace zr5
