// The names of the standalone apps' state files: their extension and the file a save offers.

#include "standalone/StateFileNames.h"

#include <gtest/gtest.h>

using namespace zr5;

namespace
{

TEST (StateFileNames, EachProductHasAnExtensionOfItsOwn)
{
    // Letters and digits are kept in lower case, and spaces and signs are dropped: "ZR-5 Marlit"
    // becomes "zr5marlit", then "state" is added. A name with nothing left gives an empty suffix,
    // not a bare ".state".
    const std::pair<const char*, const char*> table[] = {
        { "ZR-5", ".zr5state" },
        { "ZR-5 Marlit", ".zr5marlitstate" },
        { " -+- ", "" },
    };
    for (const auto& [name, suffix] : table)
        EXPECT_EQ (stateFileSuffixFor (name), suffix) << name;
}

TEST (StateFileNames, ChoosersStartWhereTheLastChoiceWasOrInAFolderThatExists)
{
    // The temporary file lends its unique name to a folder beside it. It does not remove that
    // folder, hence the deletion at the end.
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile().getSiblingFile (scratch.getFile().getFileName() + "-d");
    ASSERT_TRUE (folder.createDirectory());
    const auto home = folder.getChildFile ("home");
    const auto documents = home.getChildFile ("Documents");
    ASSERT_TRUE (home.createDirectory());

    // A home without a documents folder offers the home folder, never the missing one.
    EXPECT_EQ (defaultChooserFolder (documents, home), home);
    // Creating the folder between two identical calls shows that the choice depends on what exists
    // at that moment.
    ASSERT_TRUE (documents.createDirectory());
    EXPECT_EQ (defaultChooserFolder (documents, home), documents);

    // Neither file is created. They differ in their folder: the first one's exists, the second
    // one's does not.
    const auto lastFile = folder.getChildFile ("my drone.zr5state");
    const auto removed = folder.getChildFile ("removed/my drone.zr5state");

    struct Case
    {
        const char* what;
        juce::File lastChosen;
        const char* product;
        juce::File start, offered;
    };
    // A last choice counts as long as its folder exists, even if the file is gone. A missing
    // folder falls back to home with the product's file name, and a chosen folder gets that name
    // appended.
    const Case cases[] = {
        { "first save", {}, "ZR-5", home, home.getChildFile ("ZR-5.zr5state") },
        { "first save of the effect",
          {},
          "ZR-5 Marlit",
          home,
          home.getChildFile ("ZR-5 Marlit.zr5marlitstate") },
        { "after a save or load", lastFile, "ZR-5", lastFile, lastFile },
        { "after a file that is gone", lastFile.getSiblingFile ("gone"), "ZR-5",
          lastFile.getSiblingFile ("gone"), lastFile.getSiblingFile ("gone") },
        { "after a file whose folder is gone", removed, "ZR-5", home,
          home.getChildFile ("ZR-5.zr5state") },
        { "after choosing a folder", folder, "ZR-5", folder,
          folder.getChildFile ("ZR-5.zr5state") },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (chooserStart (c.lastChosen, home), c.start) << c.what;
        EXPECT_EQ (stateFileToOffer (c.lastChosen, home, c.product), c.offered) << c.what;
    }

    folder.deleteRecursively();
}

} // namespace
