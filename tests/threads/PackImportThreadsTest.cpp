// A pack import on its own thread while the message thread watches it, as the browser's import
// panel does, and cancels it halfway. Run under ThreadSanitizer, this shows any data shared
// between the two that is neither atomic nor handed over once the import is over.

#include "editor/browser/ImportPanel.h"
#include "presets/ColourTags.h"

#include "tests/support/ManyPresetsArchive.h"

#include <gtest/gtest.h>

#include <thread>

namespace zr5
{

namespace
{
struct TemporaryLibrary
{
    TemporaryLibrary()
    {
        folders.presets.createDirectory();
        folders.settings.createDirectory();
    }
    ~TemporaryLibrary() { root.deleteRecursively(); }

    const juce::File root = juce::File::createTempFile ("import-threads");
    const LibraryFolders folders { root.getChildFile ("presets"),
                                   root.getChildFile ("settings"),
                                   {} };
};

/** Polls the panel as its timer would until the condition holds or ten seconds have passed. */
bool pollUntil (ImportPanel& panel, const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        panel.poll();
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    return true;
}
} // namespace

TEST (PackImportThreads, ProgressCancelAndReportWhileTheThreadImports)
{
    TemporaryLibrary library;
    // A picture first, so that the thread also decodes and stores a pack image.
    juce::MemoryOutputStream picture;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::RGB, 600, 400, true),
                                               picture);
    const auto archive = test::writeManyPresetsArchive (
        library.root.getChildFile ("downloads/Big.zkivo"), maxArchivedPresets,
        { { "cover.png", picture.getMemoryBlock() } });
    const auto pack = library.folders.presets.getChildFile ("Big");

    ImportPanel panel;
    std::vector<PackImport> handedOver;
    panel.onImported = [&] (const std::vector<PackImport>& imports) { handedOver = imports; };

    // Cancelled once the thread is on its way: what came in is whole and tagged.
    panel.start (library.folders, { archive });
    ASSERT_TRUE (panel.isImporting());
    ASSERT_TRUE (pollUntil (panel, [&] { return panel.progress > 0.05; }));
    EXPECT_TRUE (panel.texts.first.startsWith ("Importing pack Big")) << panel.texts.first;
    panel.cancelButton.onClick();
    ASSERT_TRUE (pollUntil (panel, [&] { return ! panel.isImporting(); }));

    ASSERT_EQ (handedOver.size(), 1u);
    const auto first = handedOver.front();
    EXPECT_TRUE (first.cancelled);
    EXPECT_GT (first.added, 0);
    EXPECT_LT (first.added, maxArchivedPresets);
    EXPECT_EQ (first.images, 0); // the picture comes last
    EXPECT_EQ (panel.texts.first, "Import cancelled");
    EXPECT_TRUE (panel.confirmButton.isVisible());

    const auto files = pack.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    EXPECT_EQ (files.size(), first.added); // no partial file left, hidden or not
    for (const auto& file : files)
    {
        const auto number =
            file.getFileNameWithoutExtension().fromFirstOccurrenceOf (" ", false, false);
        EXPECT_EQ (file.loadFileAsString(), test::manyPresetsText (number.getIntValue()));
        EXPECT_EQ (ColourTags::readTag (file, library.folders.tags()), "g");
    }

    // Run again to the end: it replaces what the first brought and adds the rest.
    panel.start (library.folders, { archive });
    ASSERT_TRUE (pollUntil (panel, [&] { return ! panel.isImporting(); }));
    ASSERT_EQ (handedOver.size(), 1u);
    EXPECT_FALSE (handedOver.front().cancelled);
    EXPECT_EQ (handedOver.front().replaced, first.added);
    EXPECT_EQ (handedOver.front().added, maxArchivedPresets - first.added);
    EXPECT_EQ (handedOver.front().images, 1);
    EXPECT_TRUE (library.folders.customImages().getChildFile ("Big.png").existsAsFile());
    EXPECT_EQ (panel.texts.first, "Imported pack Big");

    // A panel that goes while its import runs stops the thread and waits for it.
    {
        ImportPanel leaving;
        leaving.start (library.folders, { archive });
    }
}

} // namespace zr5
