// The names of the standalone apps' state files: their extension and the file a save offers.

#include "standalone/StateFileNames.h"

#include <gtest/gtest.h>

using namespace zr5;

namespace
{

TEST (StateFileNames, EachProductHasAnExtensionOfItsOwn)
{
    const std::pair<const char*, const char*> table[] = {
        { "ZR-5", ".zr5state" },
        { "ZR-5 Marlit", ".zr5marlitstate" },
        { " -+- ", "" },
    };
    for (const auto& [name, suffix] : table)
        EXPECT_EQ (stateFileSuffixFor (name), suffix) << name;
}

TEST (StateFileNames, ASaveOffersTheLastFileOrTheProductsNameWithItsExtension)
{
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile().getSiblingFile (scratch.getFile().getFileName() + "-d");
    ASSERT_TRUE (folder.createDirectory());
    const auto documents = folder.getChildFile ("Documents");
    const auto lastFile = folder.getChildFile ("my drone.zr5state");

    struct Case
    {
        const char* what;
        juce::File lastChosen;
        const char* product;
        juce::File offered;
    };
    const Case cases[] = {
        { "first save", {}, "ZR-5", documents.getChildFile ("ZR-5.zr5state") },
        { "first save of the effect",
          {},
          "ZR-5 Marlit",
          documents.getChildFile ("ZR-5 Marlit.zr5marlitstate") },
        { "after a save or load", lastFile, "ZR-5", lastFile },
        { "after a file that is gone", lastFile.getSiblingFile ("gone"), "ZR-5",
          lastFile.getSiblingFile ("gone") },
        { "after choosing a folder", folder, "ZR-5", folder.getChildFile ("ZR-5.zr5state") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stateFileToOffer (c.lastChosen, documents, c.product), c.offered) << c.what;

    folder.deleteRecursively();
}

} // namespace
