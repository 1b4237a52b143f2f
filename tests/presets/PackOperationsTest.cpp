/*
 * Creates, deletes and renames packs in the fixture's tree and checks what becomes of their
 * folders, thumbnails and colour tags. Pictures are plain text files that contain their own path,
 * so reading a thumbnail tells which picture it came from. Refused calls are checked against a
 * snapshot of the tree, which must stay the same, before the successful call is made.
 */
#include "LibraryTree.h"

#include "presets/ColourTags.h"
#include "presets/PackOperations.h"

namespace zr5
{

namespace
{
struct PackOperations : LibraryTree
{
    // A missing thumbnail reads as an empty string, so comparing with a path also proves that the
    // file exists.
    juce::String thumbnailOf (const juce::String& packName) const
    {
        return folders.thumbnails().getChildFile (packName + ".png").loadFileAsString();
    }

    juce::File picture (const juce::String& relativePath) const
    {
        return file ("KIVO Audio/settings/ZR-5/" + relativePath, relativePath);
    }
};

using Status = PackResult::Status;
} // namespace

TEST_F (PackOperations, CreatedPacksTakeTheDefaultPicturesInTurn)
{
    // Made out of order, so the turns below hold only if the pictures are sorted by name.
    picture ("generic/03.jpg");
    picture ("generic/01.png");
    picture ("generic/02.png");
    const auto& counter = folders.imageCounter();

    // The counter is the index of the next picture: 0 takes 01.png and leaves 1.
    EXPECT_EQ (createPack (folders, "First").status, Status::done); // counter file created as 0
    EXPECT_EQ (thumbnailOf ("First"), "generic/01.png");
    EXPECT_EQ (counter.loadFileAsString(), "1");

    // Index 2 is the third picture, 03.jpg, and (2 + 1) mod 3 wraps the counter to 0. It moves on
    // although a JPEG leaves no .png thumbnail.
    counter.replaceWithText ("2", false, false, nullptr);
    EXPECT_EQ (createPack (folders, "Third").status, Status::done);
    EXPECT_FALSE (folders.thumbnails().getChildFile ("Third.png").exists()); // a JPEG
    EXPECT_EQ (counter.loadFileAsString(), "0");

    const auto pad = preset ("Pads", "Pad.kivo");
    // The folder already exists with a preset in it. Creating the pack succeeds, keeps the preset
    // and still takes the next picture.
    EXPECT_EQ (createPack (folders, "Pads").status, Status::done);
    EXPECT_TRUE (pad.existsAsFile());
    EXPECT_EQ (thumbnailOf ("Pads"), "generic/01.png");

    // Text after the number is ignored and the number is brought into range: 7 mod 3 = 1 is used,
    // which leaves 2.
    counter.replaceWithText (" 7 apples", false, false, nullptr);
    EXPECT_EQ (createPack (folders, "Seventh").status, Status::done);
    EXPECT_EQ (counter.loadFileAsString(), "2");
}

TEST_F (PackOperations, CreatingWithoutDefaultPicturesOrWithABadNameIsSafe)
{
    EXPECT_EQ (createPack (folders, "Plain").status, Status::done);
    EXPECT_TRUE (folders.presets.getChildFile ("Plain").isDirectory());
    // With no pictures to divide by, the counter file is still made but stays at 0, and no
    // thumbnails folder appears.
    EXPECT_EQ (folders.imageCounter().loadFileAsString(), "0");
    EXPECT_FALSE (folders.thumbnails().exists());

    const auto before = snapshot();
    for (auto* bad : { "", "..", ".", "../../x", ".hidden", "a/b", "a\\b", "  " })
        EXPECT_EQ (createPack (folders, bad).status, Status::invalidName) << bad;
    EXPECT_EQ (snapshot(), before);
}

TEST_F (PackOperations, DeletingAPackRemovesOnlyItsOwnThings)
{
    const auto pad = preset ("Pad", "Soft.kivo");
    preset ("Pad/Nested", "Deep.kivo");
    const auto keep = file ("outside/keep.kivo", "keep");
    // The link lies inside the pack and points to a folder outside it. Deleting the pack has to
    // remove the link without following it, or keep.kivo would be lost.
    ASSERT_TRUE (keep.getParentDirectory().createSymbolicLink (pad.getSiblingFile ("link"), true));
    // These names contain "Pad" at the start or the end, so a thumbnail search by anything but the
    // exact name would take too many.
    for (auto* name : { "Pad.png", "Pads.png", "Pad 2.png", "_DEFAULT.png", "XPad.png" })
        picture (juce::String ("thumbnails/") + name);
    picture ("custom/Pad.png");
    preset ("Pads", "Other.kivo");

    const auto before = snapshot();
    const juce::File refused[] = { folders.presets,
                                   folders.settings,
                                   folders.presets.getChildFile ("Pad/Nested"),
                                   root.getChildFile ("outside"),
                                   folders.presets.getChildFile ("Gone"),
                                   juce::File() };
    for (const auto& folder : refused)
        EXPECT_EQ (deletePack (folders, folder).status, Status::notAPack)
            << folder.getFullPathName();
    EXPECT_EQ (snapshot(), before);

    ASSERT_EQ (deletePack (folders, pad.getParentDirectory()).status, Status::done);
    const auto packFolder = pad.getParentDirectory();
    const auto thumbnail = folders.thumbnails().getChildFile ("Pad.png");
    // Only the pack's folder and its thumbnail may differ. The custom picture custom/Pad.png is
    // not left out of the comparison, so it has to survive the deletion.
    EXPECT_EQ (without (snapshot(), { packFolder, thumbnail }),
               without (before, { packFolder, thumbnail }));
    EXPECT_FALSE (packFolder.exists());
    EXPECT_FALSE (thumbnail.exists());
    EXPECT_TRUE (keep.existsAsFile());
}

TEST_F (PackOperations, RenamesMoveThePackWithItsThumbnailAndTagsOrChangeNothing)
{
    const auto soft = preset ("Mr. Pads", "Soft.kivo", "soft");
    preset ("Mr. Pads", "Plain.kivo");
    picture ("thumbnails/Mr. Pads.png");
    picture ("thumbnails/Mr. Pads Extra.png");
    const auto rhodes = preset ("Keys", "Rhodes.kivo");
    // A tag's file name is the pack's name, a space and the preset's name. "Mr. Pads Extra
    // Soft.kivo" therefore also begins with "Mr. Pads ", and its tag would move along if tags were
    // matched by prefix.
    const auto otherSoft = preset ("Mr. Pads Extra", "Soft.kivo");
    ASSERT_TRUE (ColourTags::writeTag (soft, "y", folders.tags()));
    ASSERT_TRUE (ColourTags::writeTag (rhodes, "r", folders.tags()));
    ASSERT_TRUE (ColourTags::writeTag (otherSoft, "o", folders.tags()));
    // A tag left behind by a deleted pack of the new name is not the moved preset's.
    file ("KIVO Audio/settings/ZR-5/custom_tags/Mr Pads 2 Soft.kivo", "r");

    const auto mrPads = soft.getParentDirectory();
    const auto keys = folders.presets.getChildFile ("Keys");

    struct Refusal
    {
        juce::File pack;
        const char* typed;
        Status status;
    };

    // Typed names are compared after "." and "'" are removed, which is also why "''" is invalid:
    // nothing remains of it.
    const Refusal refusals[] = {
        { keys, "Keys", Status::sameFolder },
        { keys, "K.e.y's", Status::sameFolder }, // the same once "." and "'" are removed
        { mrPads, "Keys", Status::exists },
        { mrPads, "..", Status::invalidName },
        { mrPads, "''", Status::invalidName },
        { mrPads, "../Keys", Status::invalidName },
        { mrPads, "Mr. Pads/inner", Status::invalidName },
        { mrPads, "", Status::invalidName },
    };

    const auto before = snapshot();
    for (const auto& refusal : refusals)
        EXPECT_EQ (renamePack (folders, refusal.pack, refusal.typed).status, refusal.status)
            << refusal.typed;
    EXPECT_EQ (renamePack (folders, folders.presets.getChildFile ("Gone"), "New").status,
               Status::notAPack);
    EXPECT_EQ (renamePack (folders, folders.settings, "New").status, Status::notAPack);
    EXPECT_EQ (snapshot(), before);

    // The new name loses its dot as well, so "Mr. Pads 2" becomes the folder "Mr Pads 2".
    const auto renamed = renamePack (folders, soft.getParentDirectory(), "Mr. Pads 2");
    ASSERT_EQ (renamed.status, Status::done);
    EXPECT_EQ (renamed.pack, folders.presets.getChildFile ("Mr Pads 2"));
    EXPECT_EQ (renamed.pack.getChildFile ("Soft.kivo").loadFileAsString(), "soft");
    EXPECT_FALSE (soft.getParentDirectory().exists());
    // The content still names the old path, which shows that the thumbnail was moved and not made
    // anew.
    EXPECT_EQ (thumbnailOf ("Mr Pads 2"), "thumbnails/Mr. Pads.png");
    EXPECT_FALSE (folders.thumbnails().getChildFile ("Mr. Pads.png").exists());
    EXPECT_EQ (thumbnailOf ("Mr. Pads Extra"), "thumbnails/Mr. Pads Extra.png");

    // Every preset keeps its colour tag under the new name; no other pack's tag moves.
    EXPECT_EQ (ColourTags::readTag (renamed.pack.getChildFile ("Soft.kivo"), folders.tags()), "y");
    EXPECT_FALSE (ColourTags::tagFileFor (soft, folders.tags()).exists());
    // Plain.kivo had no tag before the rename and must not gain one from it.
    EXPECT_EQ (ColourTags::readTag (renamed.pack.getChildFile ("Plain.kivo"), folders.tags()), "");
    EXPECT_EQ (ColourTags::readTag (rhodes, folders.tags()), "r");
    EXPECT_EQ (ColourTags::readTag (otherSoft, folders.tags()), "o");
}

} // namespace zr5
