#pragma once

#include "editor/browser/BrowserRowLayout.h"
#include "editor/browser/BrowserRowParts.h"
#include "presets/LibraryFolders.h"
#include "presets/ThumbnailCache.h"

namespace zr5
{

/** The one row of the browser's tables. By its file and its preset-list mode it is a pack row
    (framed square picture, name, eye and edit panel), a preset row (name on a bar with a colour
    tag button) or a pack header row (a band of the pack's picture with its name in large type).

    Hover looks are repainted on mouse enter and exit, never from paint.
*/
class FileItemP : public juce::Component
{
public:
    explicit FileItemP (const LibraryFolders& folders);
    ~FileItemP() override;

    void setFile (const juce::File& newFile);
    const juce::File& getFile() const noexcept { return file; }

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    /** Writes the preset's colour tag and shows it on the tag button. */
    void writeTag (const juce::String& letter);

    /** Shows the preset's colour tag, read from its tag file, on the tag button. */
    void readTagColour();

    /** Looks up the row's picture and takes it from the shared cache. */
    void findThumbnail();

    std::function<void()> onDoubleClick;
    std::function<void (const juce::File&)> onClick;
    std::function<void (const juce::File&)> reloadThumbnail; ///< empties the cache, looks again
    std::function<void (const juce::File&)> onGoTo;
    std::function<void()> onTagButtonClicked;

    bool presetListMode = false;
    bool hideEye = false; ///< the save dialog's grid never shows the eye

    EditBtnsPanel editPanel;
    XButton closeEditButton;
    ColorSelectionPanel colourPanel;
    ColorPresetButton tagButton;
    EyeOfTheTiger eyeButton;
    IconMenuButton editButton;

    juce::String thumbnailPath;
    juce::Image thumbnail;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void refreshHover();
    void paintPackRow (juce::Graphics&);
    void paintPresetRow (juce::Graphics&);
    void paintHeaderRow (juce::Graphics&);
    BrowserRowLayout::Kind kind() const;

    const LibraryFolders folders;
    juce::SharedResourcePointer<ThumbnailCache> cache;
    juce::File file;
    bool selected = false;
};

} // namespace zr5
