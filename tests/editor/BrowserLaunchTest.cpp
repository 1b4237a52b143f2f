// What the apps start to open a web page ends and is reaped at once: a click on a "check for
// updates" link or the shop button leaves no zombie behind, however long the browser runs.

#include "editor/widgets/BrowserLaunch.h"
#include "editor/widgets/LinkComponent.h"
#include "tests/editor/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>

namespace zr5
{

namespace
{
/** Whether this process has no child at all, running or ended and not yet reaped. */
bool hasNoChild()
{
    int status = 0;
    return waitpid (-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

/** Waits for a file to appear with something in it (a started program writes it). */
juce::String contentWhenWritten (const juce::File& file)
{
    for (int i = 0; i < 1000 && file.getSize() == 0; ++i)
        juce::Thread::sleep (10);
    return file.loadFileAsString();
}

/** A folder put first on PATH for the test, holding a stand-in for the desktop's page opener
    that writes its argument into a file and then stays running for a while, as a browser does. */
struct FakeOpener
{
    FakeOpener()
    {
        folder.createDirectory();
        auto script = folder.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + written.getFullPathName()
                                    + "'\nsleep 5\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        ::setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~FakeOpener()
    {
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::TemporaryFile temporary;
    juce::File folder { temporary.getFile() };
    juce::File written { folder.getSiblingFile (folder.getFileName() + "-opened") };
    juce::String oldPath { std::getenv ("PATH") };
};
} // namespace

TEST (BrowserLaunch, AStartedProgramRunsOnWithNoChildLeftBehind)
{
    ASSERT_TRUE (hasNoChild());
    juce::TemporaryFile output;

    // The program outlives the call by far.
    ASSERT_TRUE (
        startDetached ({ "/bin/sh", "-c",
                         "echo started > '" + output.getFile().getFullPathName() + "'; sleep 5" }));
    EXPECT_TRUE (hasNoChild()) << "a child of the launch is left, running or a zombie";
    EXPECT_EQ (contentWhenWritten (output.getFile()).trim(), "started");

    EXPECT_FALSE (startDetached ({}));
    EXPECT_TRUE (startDetached ({ "/nonexistent/program" }));
    EXPECT_TRUE (hasNoChild());
}

TEST (BrowserLaunch, ALinkOpensItsPageExactlyAndLeavesNoChild)
{
    ASSERT_TRUE (hasNoChild());
    const FakeOpener opener;

    // The link's own opener, as on both products' bypass screens.
    LinkComponent link;
    link.setSize (40, 10);
    link.mouseDown (::test::mouseEventOn (link));
    EXPECT_TRUE (hasNoChild());
    EXPECT_EQ (contentWhenWritten (opener.written), LinkComponent::downloadsPage().toString (true));
    opener.written.deleteFile();

    // A page with the shell's own characters reaches the opener as it is.
    const juce::URL page ("https://example.com/a?b=\"c\"&d=$HOME;e=`f`");
    ASSERT_TRUE (openInBrowser (page));
    EXPECT_TRUE (hasNoChild());
    EXPECT_EQ (contentWhenWritten (opener.written), page.toString (true));
    opener.written.deleteFile();
}

} // namespace zr5
