/*
 * Runs pack imports behind a panel that shows progress and then a report. start() hands the
 * archives to a PackImportJob and polls it on a timer; while the job runs, poll() turns its
 * counters into texts and a bar. Once it has finished, poll() takes the job away, passes the
 * results to onImported and shows their summary. The text builders are free functions that depend
 * on their arguments alone, and progress tells paint() which of the two states to draw: 0 to 1 for
 * the bar, -1 for the report.
 */
#include "editor/browser/ImportPanel.h"

#include "editor/browser/BrowserWorker.h"
#include "editor/browser/ConfirmActionPanel.h"
#include "editor/browser/PresetManagerLookAndFeel.h"
#include "presets/ItemNames.h"

namespace zr5
{

namespace
{
// A poll every 40 ms gives the bar up to 25 updates a second.
constexpr int pollIntervalMs = 40;

/** The reasons on as few rows as the width holds, two at most, broken only between reasons. */
juce::StringArray reasonRows (const juce::String& reasons, const juce::Font& font, float width)
{
    juce::StringArray rows;
    for (const auto& token : juce::StringArray::fromTokens (reasons, ";", {}))
    {
        const auto reason = token.trim();
        // On the first pass the index is -1, for which StringArray gives an empty string; joined
        // is then not used.
        const auto joined = rows[rows.size() - 1] + "; " + reason;
        // With two rows in place, further reasons join the second whatever its width, and drawText
        // shortens it. If A and B fit together but C does not, reasons A to D become "A; B" and
        // "C; D".
        if (rows.isEmpty())
            rows.add (reason);
        else if (rows.size() == 2 || font.getStringWidthFloat (joined) <= width)
            rows.set (rows.size() - 1, joined);
        else
            rows.add (reason);
    }
    return rows;
}

juce::String counted (int count, const char* one, const char* many)
{
    return juce::String (count) + " " + (count == 1 ? one : many);
}
} // namespace

ImportPanelTexts importProgressTexts (const juce::String& packName, int archive, int archives,
                                      int entriesDone, int entriesTotal, bool cancelling)
{
    ImportPanelTexts texts;
    texts.first = "Importing pack " + packName;
    // archive counts from 0, so index 1 of 3 reads "(2 of 3)"; jmin holds the number at 3 if the
    // index has run past the last archive.
    if (archives > 1)
        texts.first << " (" << juce::jmin (archive + 1, archives) << " of " << archives << ")";

    // Cancelling hides the count, and while the total is 0 the line stays empty.
    if (cancelling)
        texts.second = "cancelling...";
    else if (entriesTotal > 0)
        texts.second << juce::jmin (entriesDone, entriesTotal) << " of "
                     << counted (entriesTotal, "entry", "entries");
    return texts;
}

namespace
{
/** Why an archive's name cannot name a pack, in the words of the name rules. */
juce::String packNameRefusal (const juce::String& name)
{
    // This only words a refusal that has already been made: a name that passes the tests below is
    // put down to its length without being measured.
    const auto quoted = "\"" + name + "\"";
    if (name.trim().isEmpty())
        return "an archive's name must give a pack name";
    if (name.startsWithChar ('.'))
        return quoted + " cannot name a pack: a pack's name may not begin with a dot";

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isFileNameCharacter (c))
            continue;
        // A control character has no readable form to quote, so it is named in words.
        if (c < 32 || c == 127)
            return quoted + " cannot name a pack: it holds a control character";
        return quoted + " cannot name a pack: it holds \"" + juce::String::charToString (c)
            + "\", which no pack's name may hold";
    }

    return quoted + " is too long for a pack's name";
}

juce::String problemText (const PackImport& imported)
{
    const auto archive = imported.archive.getFileName();
    const auto pack = imported.packName;
    // An import can fail before or after its pack folder exists; for a full disk or a read-only
    // library this picks between "could not be made" and the bare cause.
    const bool made = imported.pack != juce::File();
    const auto notMade = "the pack " + pack + " could not be made: ";

    switch (imported.problem)
    {
        case ImportProblem::none: return {};
        case ImportProblem::missing: return archive + " is not there any more";
        case ImportProblem::danglingLink:
            return archive + " is a link to something that is not there";
        case ImportProblem::linkLoop: return archive + " is a link that leads back to itself";
        case ImportProblem::notAFile: return archive + " is not a file but a pipe or a device";
        case ImportProblem::unreadable: return archive + " could not be opened";
        case ImportProblem::notAnArchive: return archive + " is not a pack archive";
        case ImportProblem::damaged:
            return archive + " is damaged: its list of entries does not match its content";
        case ImportProblem::changedWhileRead:
            return archive + " was cut short or replaced while it was read";
        case ImportProblem::badPackName:
            return packNameRefusal (imported.archive.getFileNameWithoutExtension());
        case ImportProblem::inTheWay: return notMade + "a file of that name is in the way";
        case ImportProblem::noPackFolder: return "the pack " + pack + " could not be made";
        case ImportProblem::diskFull:
            return made ? "the disk is full" : notMade + "the disk is full";
        case ImportProblem::readOnly:
            return made ? "the preset library is read-only"
                        : notMade + "the preset library is read-only";
        case ImportProblem::packDeleted:
            return "the pack " + pack + " was deleted during the import: nothing of it stays";
        case ImportProblem::packGone:
            return "the pack " + pack + " was moved or deleted during the import";
        case ImportProblem::notWritten: return "some presets could not be written";
        case ImportProblem::outOfMemory: return "the import of " + archive + " ran out of memory";
        case ImportProblem::failed: return "the import of " + archive + " stopped on an error";
    }
    return {};
}
} // namespace

ImportPanelTexts importReportTexts (const std::vector<PackImport>& imports, bool cancelled)
{
    // Serves as a sum of the counters alone; its pack and names stay unset.
    PackImport total;
    int packs = 0;
    juce::String onlyPack;
    juce::StringArray problems, factoryMoves;
    for (const auto& imported : imports)
    {
        total.added += imported.added;
        total.replaced += imported.replaced;
        total.images += imported.images;
        total.refused += imported.refused;
        total.notPresets += imported.notPresets;
        total.damaged += imported.damaged;
        total.notWritten += imported.notWritten;
        total.badImages += imported.badImages;
        total.moreImages += imported.moreImages;
        total.overLimit += imported.overLimit;
        total.ignored += imported.ignored;
        // Archives with the same problem text give one line. An import without a problem adds an
        // empty string, removed after the loop.
        problems.addIfNotAlreadyThere (problemText (imported));
        if (imported.pack != juce::File())
        {
            ++packs;
            // Holds the latest pack, and the heading uses it only when the count is exactly one.
            onlyPack = imported.pack.getFileName();
            if (imported.factoryName.isNotEmpty())
                factoryMoves.addIfNotAlreadyThere (imported.factoryName + " is a factory pack: "
                                                   + "its presets went into " + onlyPack);
        }
    }
    problems.removeEmptyStrings();

    ImportPanelTexts texts;
    if (cancelled)
        texts.first = "Import cancelled";
    else if (packs == 0)
        texts.first = "Nothing imported";
    else if (packs == 1)
        texts.first = "Imported pack " + onlyPack;
    else
        texts.first = "Imported " + juce::String (packs) + " packs";

    // Refused adds up seven counters, so 2 unsafe entries and 1 damaged one read "3 refused".
    // Ignored files are not in the sum and appear only among the reasons.
    texts.second = counted (total.added, "preset added", "presets added") + ", "
        + juce::String (total.replaced) + " replaced, "
        + juce::String (total.refused + total.badImages + total.moreImages + total.overLimit
                        + total.notPresets + total.damaged + total.notWritten)
        + " refused";

    // Order is priority: the panel has two rows and cuts the end of the second, so cancellation
    // and problems come before the counts.
    juce::StringArray why;
    if (cancelled)
        why.add ("what came in before stays");
    why.addArray (problems);
    why.addArray (factoryMoves);
    if (total.overLimit > 0)
        why.add ("an archive brings " + juce::String (maxArchivedPresets) + " presets at most");
    if (total.refused > 0)
        why.add ("unsafe names, links and sizes are refused");
    if (total.notPresets > 0)
        why.add (
            counted (total.notPresets, "file that holds no preset", "files that hold no preset")
            + " left out");
    if (total.damaged > 0)
        why.add (counted (total.damaged, "damaged entry", "damaged entries") + " left out");
    if (total.images > 0)
        why.add ("new pack image");
    if (total.badImages > 0)
        why.add ("a picture that does not show leaves the pack's own");
    if (total.moreImages > 0)
        why.add ("an archive brings one pack image at most");
    if (total.ignored > 0)
        why.add (counted (total.ignored, "other file", "other files") + " left out");
    // Speaks up only when no other reason explains an import that has a pack but brought no
    // presets.
    if (why.isEmpty() && total.presets() == 0 && packs > 0)
        why.add (packs == 1 ? "the archive holds no presets" : "the archives hold no presets");
    texts.third = why.joinIntoString ("; ");
    return texts;
}

ImportPanel::ImportPanel()
{
    addChildComponent (cancelButton);
    addChildComponent (confirmButton);

    cancelButton.onClick = [this] { cancel(); };
    confirmButton.onClick = [this] { setVisible (false); };
    setWantsKeyboardFocus (true);
}

bool ImportPanel::keyPressed (const juce::KeyPress& key)
{
    return ConfirmActionPanel::answerKey (key, confirmButton, cancelButton);
}

ImportPanel::~ImportPanel()
{
    stopTimer();
}

void ImportPanel::start (const LibraryFolders& folders, const juce::Array<juce::File>& archives)
{
    // One import at a time: a start during a running job is ignored, as is an empty list.
    if (job != nullptr || archives.isEmpty())
        return;

    makeDesktopBeforeFileThreads();
    job = std::make_unique<PackImportJob> (folders, archives);
    job->start();
    // Shows the first state at once instead of one interval later.
    poll();
    startTimer (pollIntervalMs);
}

void ImportPanel::cancel()
{
    // This only asks the job to stop. It stays in place, shown as "cancelling...", until
    // finished() is true, and the report then follows as usual.
    if (job != nullptr)
        job->cancel();
    poll();
}

void ImportPanel::poll()
{
    if (job == nullptr)
        return;

    if (! job->finished())
    {
        // An index past the last archive is clamped before archiveAt() sees it: with 3 archives, 3
        // becomes 2.
        const int archive =
            juce::jlimit (0, juce::jmax (0, job->archiveCount() - 1), job->archiveIndex());
        const int done = job->entriesDone(), total = job->entriesTotal();
        showProgress (importProgressTexts (packNameOfArchive (job->archiveAt (archive)), archive,
                                           job->archiveCount(), done, total,
                                           job->cancelRequested()),
                      total > 0 ? (double) done / total : 0.0);
        return;
    }

    stopTimer();
    // Emptied before the callback, so a poll() made while onImported runs returns at once. The
    // local pointer keeps the job alive for cancelRequested() below.
    const auto finished = std::move (job);
    const auto imports = finished->results();

    if (onImported)
        onImported (imports);

    showReport (importReportTexts (imports, finished->cancelRequested()));
}

void ImportPanel::showProgress (const ImportPanelTexts& newTexts, double share)
{
    texts = newTexts;
    progress = juce::jlimit (0.0, 1.0, share);
    cancelButton.setVisible (true);
    confirmButton.setVisible (false);
    repaint();
}

void ImportPanel::showReport (const ImportPanelTexts& newTexts)
{
    texts = newTexts;
    progress = -1.0;
    cancelButton.setVisible (false);
    confirmButton.setVisible (true);
    repaint();
}

void ImportPanel::resized()
{
    const auto box = boxArea();
    // Both buttons are centred on the same spot, since one of them is visible at a time.
    cancelButton.setBounds (box.getCentreX() - 40, box.getY() + 153, 80, 30);
    confirmButton.setBounds (box.getCentreX() - 44, box.getY() + 153, 88, 30);
}

void ImportPanel::paint (juce::Graphics& g)
{
    // The veil of the prompts, over the whole rounded browser box.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);

    auto* look = PresetManagerLookAndFeel::of (*this);
    if (look == nullptr)
        return;

    const auto box = boxArea();
    g.setColour (look->palette[19]);
    g.fillRect (box);

    g.setColour (juce::Colours::white);
    g.setFont (browserFont().withHeight (28.0f));
    // The two lines are centred in boxes sharing one top: height 75 puts the first line's middle
    // at about 37, height 150 puts the second's at 75.
    g.drawText (texts.first, box.withHeight (75), juce::Justification::centred, true);
    g.setFont (browserFont().withHeight (24.0f));
    g.drawText (texts.second, box.withHeight (150), juce::Justification::centred, true);

    // Under the second line: the bar while importing, then the reasons.
    const juce::Rectangle<int> lineThree (box.getX() + 20, box.getY() + 98, box.getWidth() - 40,
                                          46);
    // This strip ends at 98 + 46 = 144, clear of the buttons at 153.
    if (progress >= 0.0)
    {
        const auto track = lineThree.withSizeKeepingCentre (400, 8).toFloat();
        g.setColour (look->palette[16]);
        g.fillRoundedRectangle (track, 4.0f);
        // At progress 0.5 the fill covers 200 of the track's 400.
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (track.withWidth ((float) (track.getWidth() * progress)), 4.0f);
    }
    else
    {
        const auto font = browserFont().withHeight (21.0f);
        const auto rows = reasonRows (texts.third, font, (float) lineThree.getWidth());

        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.setFont (font);
        // Half of 46 gives rows 23 high. One row of reasons is centred in the strip and two fill
        // it; no reasons draw nothing.
        const int rowHeight = lineThree.getHeight() / 2;
        auto area = lineThree.withSizeKeepingCentre (lineThree.getWidth(), rowHeight * rows.size());
        for (const auto& row : rows)
            g.drawText (row, area.removeFromTop (rowHeight), juce::Justification::centred, true);
    }
}

} // namespace zr5
