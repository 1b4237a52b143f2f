#pragma once

#include "editor/browser/BrowserButtons.h"
#include "presets/PackImportJob.h"

namespace zr5
{

/** The lines the import panel shows. */
struct ImportPanelTexts
{
    juce::String first, second, third;

    bool operator== (const ImportPanelTexts& other) const
    {
        return first == other.first && second == other.second && third == other.third;
    }
};

/** While an archive is read: which pack (and which of several archives), how far it is. */
ImportPanelTexts importProgressTexts (const juce::String& packName, int archive, int archives,
                                      int entriesDone, int entriesTotal, bool cancelling);

/** After an import: what it did to the presets, and why anything was refused. */
ImportPanelTexts importReportTexts (const std::vector<PackImport>& imports, bool cancelled);

/** The browser's import panel, in the look of its prompts. While archives are imported on a
    thread of their own it shows their progress, a bar and a cancel button; afterwards how many
    presets were added, replaced and refused, until confirm closes it. It covers the whole
    browser box, so nothing else in the browser changes while an import runs.

    A timer on the message thread watches the job; the results are taken only once it is over.
*/
class ImportPanel
    : public juce::Component
    , private juce::Timer
{
public:
    ImportPanel();
    ~ImportPanel() override;

    /** Starts importing the archives in the background and shows the progress. */
    void start (const LibraryFolders& folders, const juce::Array<juce::File>& archives);

    bool isImporting() const { return job != nullptr; }

    /** Asks the running import to stop after the entry it is at. */
    void cancel();

    /** Called on the message thread when an import is over, before its report shows. */
    std::function<void (const std::vector<PackImport>&)> onImported;

    /** Takes the job's progress, or its end: the timer's work, also called by tests. */
    void poll();

    /** Shows these lines, the bar filled to the share (0 to 1) and the cancel button. */
    void showProgress (const ImportPanelTexts& newTexts, double share);

    /** Shows these lines and the confirm button that closes the panel. */
    void showReport (const ImportPanelTexts& newTexts);

    /** Where the box with the lines lies in the panel: the place of the browser's prompts. */
    static juce::Rectangle<int> boxArea() { return { 257, 72, 816, 195 }; }

    ImportPanelTexts texts;
    double progress = -1.0; ///< the bar's share, 0 to 1; no bar when negative
    CancelConfirmButton cancelButton { true }, confirmButton { false };

    /** Return answers as the confirm button, Escape as the cancel button, while it is shown. */
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<PackImportJob> job;

    void timerCallback() override { poll(); }
};

} // namespace zr5
