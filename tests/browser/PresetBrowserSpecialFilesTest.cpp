// A pipe, a device or a link to nowhere where the browser expects a file: a click, an export and
// a picked picture go on at once, and what is refused says why.

#include "presets/LeftThreads.h"

#include "PresetBrowserFixture.h"
#include "tests/support/ManyPresetsArchive.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SpecialFiles.h"

namespace zr5
{

namespace
{
/** How long the browser may wait on a pipe before the test opens it for it: far longer than any
    step here takes, so that only a step that waits on the pipe reaches it. */
constexpr int pipeDeadlineMs = 5000;

void finishWork (PresetWindowMenu& b)
{
    EXPECT_TRUE (test::pumpUntil ([&] { return ! b.isWorking(); }, 60000));
}
} // namespace

TEST_F (PresetBrowser, APipeInAPackHoldsUpNeitherAClickNorAnExport)
{
    auto& b = browser();
    const auto pipe = test::namedPipe (packFolder ("Keys").getChildFile ("x.kivo"));
    preset ("Keys", "Good.kivo", test::presetText ("good"));
    b.menu.packModel.refreshPacks();

    {
        const test::PipeUnblocker unblocker (root, pipeDeadlineMs);
        b.menu.choosePreset (pipe);
        EXPECT_FALSE (unblocker.hadToUnblock()) << "the click waited on the pipe";
    }

    // The export writes the pack's presets and leaves the pipe out, and the worker is free for
    // what comes next.
    const auto exports = root.getChildFile ("exports");
    exports.createDirectory();
    {
        const test::PipeUnblocker unblocker (root, pipeDeadlineMs);
        b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
        b.menu.packModel.onExportPack();
        pendingChooser ({ exports });
        finishWork (b);
        EXPECT_FALSE (unblocker.hadToUnblock()) << "the export waited on the pipe";
    }
    const auto archive = exports.getChildFile ("Keys.zkivo");
    EXPECT_EQ (b.exportPrompt.lineTwo(), "written to " + archive.getFullPathName());
    EXPECT_EQ (test::archiveEntryNames (archive), juce::StringArray ("Good.kivo"));
}

TEST_F (PresetBrowser, APickedPictureThatIsNoFileIsRefusedWithItsReason)
{
    auto& b = browser();
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();

    struct Case
    {
        const char* kind;
        const char* reason;
    };
    for (const auto& c : { Case { "a named pipe", " is not a plain file..." },
                           Case { "a link to /dev/zero", " is not a plain file..." },
                           Case { "a link to /dev/urandom", " is not a plain file..." },
                           Case { "a dangling link", " could not be read..." } })
    {
        SCOPED_TRACE (c.kind);
        const auto picked = root.getChildFile ("pictures/picked.png");
        picked.getParentDirectory().createDirectory();
        for (const auto& special : test::specialFiles())
            if (juce::String (special.kind) == c.kind)
                ASSERT_TRUE (special.make (picked));

        {
            const test::PipeUnblocker unblocker (root, pipeDeadlineMs);
            b.menu.packModel.onChangePackImage();
            pendingChooser ({ picked });
            finishWork (b);
            EXPECT_FALSE (unblocker.hadToUnblock()) << "the worker waited on the pipe";
        }
        EXPECT_EQ (b.imagePrompt.lineTwo(), juce::String (" to picked.png") + c.reason);

        // Confirming keeps the prompt open with its reason, and the pack's image as it was.
        click (b.imagePrompt.confirmButton);
        EXPECT_TRUE (b.imagePrompt.isVisible());
        EXPECT_TRUE (folders.picturesOf (folders.customImages(), "Keys").isEmpty());
        ::unlink (picked.getFullPathName().toRawUTF8());
    }
}

TEST_F (PresetBrowser, ClosingTheEditorWhileAPipeIsReadAsAPictureLeavesNoThreadBehind)
{
    // The worker blocked on the pipe for good, and the host that closed the editor never exited.
    const auto pipe = test::namedPipe (root.getChildFile ("pictures/picked.png"));
    const test::PipeUnblocker unblocker (root, pipeDeadlineMs);

    auto& b = browser();
    b.menu.packModel.editedPack = packFolder ("Keys").getFullPathName();
    b.menu.packModel.onChangePackImage();
    pendingChooser ({ pipe });
    bar.reset();

    EXPECT_TRUE (test::pumpUntil ([] { return threadsLeftRunning() == 0; }, 60000));
    EXPECT_FALSE (unblocker.hadToUnblock()) << "the worker waited on the pipe";
}

} // namespace zr5
