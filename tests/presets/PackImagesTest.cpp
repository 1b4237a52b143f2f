/*
 * Runs picture files of many kinds through the check, the preparation and the storing of a pack's
 * image. A chosen file is judged by its content and dimensions, scaled down when it is larger than
 * the browser draws, and stored under the pack's name in place of that pack's former picture. The
 * tests write crafted files into the fixture's tree, call these functions and then compare sizes,
 * bytes and snapshots of the whole tree.
 */
#include "CraftedPictures.h"
#include "LibraryTree.h"

#include "presets/PackImages.h"
#include "presets/ThumbnailCache.h"
#include "presets/Thumbnails.h"

namespace zr5
{

namespace
{
struct PackImages : LibraryTree
{
    juce::File write (const juce::String& relative, const juce::MemoryBlock& bytes) const
    {
        const auto target = at (relative);
        target.getParentDirectory().createDirectory();
        EXPECT_TRUE (target.replaceWithData (bytes.getData(), bytes.getSize()));
        return target;
    }

    juce::File custom (const juce::String& name) const
    {
        return folders.customImages().getChildFile (name);
    }

    // Decodes through a new cache object, so a picture remembered for the same path cannot answer.
    // Image bounds start at the origin, so their bottom right corner is (width, height); a picture
    // that does not load gives (0, 0).
    static juce::Point<int> shownSize (const juce::File& file)
    {
        return ThumbnailCache().get (file).getBounds().getBottomRight();
    }
};

/** A picture file padded with zeros to exactly that many bytes. */
juce::MemoryBlock padded (juce::MemoryBlock picture, size_t size)
{
    // The block is taken by value, so the caller can pad the same picture to several sizes. An
    // empty block becomes nothing but zeros.
    picture.setSize (size, true);
    return picture;
}
} // namespace

TEST_F (PackImages, PicksAreCheckedByContentBytesAndPixels)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        PackImageCheck check;
    };

    const auto png = CraftedPictures::written (40, 20, false);
    // The byte limit is inclusive: exactly maxPackImageBytes passes, one byte more does not. Pixel
    // count alone does not decide either: 20000 x 100 is 2 million pixels and too big, while 6000
    // x 4000 is 24 million and accepted, so the length of a side counts too.
    const Case cases[] = {
        { "exact.png", padded (png, (size_t) maxPackImageBytes), PackImageCheck::accepted },
        { "over.png", padded (png, (size_t) maxPackImageBytes + 1), PackImageCheck::tooBig },
        { "photo.JPEG", CraftedPictures::written (40, 20, true), PackImageCheck::accepted },
        { "jpeg named.png", CraftedPictures::written (40, 20, true), PackImageCheck::accepted },
        { "text.png", CraftedPictures::Bytes().add ("just some notes").data,
          PackImageCheck::notAPicture },
        { "zeros.png", padded ({}, 10), PackImageCheck::notAPicture },
        { "gif.png", CraftedPictures::gif (8, 8, 8, 8), PackImageCheck::notAPicture },
        { "hostile.jpg", CraftedPictures::jpegHidingAFrame (65500, 65500), PackImageCheck::tooBig },
        { "panorama.png", CraftedPictures::pngHeader (20000, 100), PackImageCheck::tooBig },
        { "camera.png", CraftedPictures::pngHeader (6000, 4000), PackImageCheck::accepted },
    };

    for (const auto& c : cases)
        EXPECT_EQ (checkPackImage (write (juce::String ("picked/") + c.name, c.bytes)), c.check)
            << c.name;
    EXPECT_EQ (checkPackImage (at ("picked/missing.png")), PackImageCheck::missing);
    // The folder exists by now, since the cases were written into it, yet it counts as missing
    // like a path with nothing there.
    EXPECT_EQ (checkPackImage (at ("picked")), PackImageCheck::missing);

    // The messages begin with a space because they continue a sentence that starts with the file's
    // name.
    EXPECT_EQ (packImageCheckMessage (PackImageCheck::tooBig), " is too big...");
    EXPECT_EQ (packImageCheckMessage (PackImageCheck::notAPicture),
               " is not a png or jpeg picture...");
    EXPECT_EQ (packImageCheckMessage (PackImageCheck::accepted), "");
}

TEST_F (PackImages, StoredSizeFillsWhatTheBrowserDrawsAndNoMore)
{
    struct Case
    {
        int w, h;
        juce::Point<int> stored;
    };
    // The expected scale is the larger of 1634 / width and 350 / height, at most 1, and then small
    // enough that no side exceeds 4096. For 4000 x 500 that is max (0.41, 0.7) = 0.7, giving 2800
    // x 350; for 20000 x 300 the last limit wins with 0.2048, giving 4096 x 61.
    for (const auto& c :
         { Case { 6000, 4000, { 1634, 1089 } }, // the header row's width
           Case { 4000, 6000, { 1634, 2451 } }, Case { 1634, 100, { 1634, 100 } }, // already small
           Case { 800, 600, { 800, 600 } },   // never scaled up
           Case { 4000, 500, { 2800, 350 } }, // the header row's height
           Case { 20000, 300, { 4096, 61 } }, // the browser's largest side
           Case { 300, 20000, { 61, 4096 } }, Case { 0, 10, { 0, 0 } } })
        EXPECT_EQ (Thumbnails::storedSize (c.w, c.h), c.stored) << c.w << "x" << c.h;
}

TEST_F (PackImages, PicturesComeInScaledToWhatTheBrowserDrawsAndShow)
{
    // One pack name is the beginning of the other, so matching pictures by prefix would also
    // replace the one of "Pads".
    const auto pad = pack ("Pad");
    pack ("Pads");
    const auto old =
        write ("KIVO Audio/settings/ZR-5/custom/Pad.png", CraftedPictures::written (30, 30, false));
    const auto others = write ("KIVO Audio/settings/ZR-5/custom/Pads.png",
                               CraftedPictures::written (30, 30, false));
    const auto othersBefore = others.loadFileAsString();

    // A camera picture: larger than the browser decodes, so it is scaled down as it comes in.
    const auto camera = write ("picked/camera.JPG", CraftedPictures::written (6000, 4000, true));
    // Establishes that the picture does not show at its full size; without this, the size checked
    // after storing would not prove that scaling was needed.
    ASSERT_EQ (shownSize (camera), juce::Point<int>());
    ASSERT_TRUE (setPackImage (folders, pad, camera));
    EXPECT_FALSE (old.exists());
    EXPECT_EQ (shownSize (custom ("Pad.jpg")), juce::Point<int> (1634, 1089));
    EXPECT_EQ (Thumbnails::findPictureFor (pad, folders), custom ("Pad.jpg"));
    EXPECT_EQ (others.loadFileAsString(), othersBefore);
    EXPECT_TRUE (camera.existsAsFile());

    // A small one is kept byte for byte, under the extension its content names.
    struct Small
    {
        const char* picked;
        bool jpeg;
        const char* stored;
    };
    // Each round replaces the picture of the round before, so finding a single file also proves
    // that the former one went, whatever its extension. The last round leaves Pad.jpg, which the
    // next step picks.
    for (const auto& s :
         { Small { "small.PNG", false, "Pad.png" }, Small { "small.jpeg", true, "Pad.jpeg" },
           Small { "jpeg named.png", true, "Pad.jpg" } })
    {
        const auto bytes = CraftedPictures::written (40, 20, s.jpeg);
        ASSERT_TRUE (
            setPackImage (folders, pad, write (juce::String ("picked/") + s.picked, bytes)))
            << s.picked;
        EXPECT_EQ (folders.picturesOf (folders.customImages(), "Pad"),
                   juce::Array<juce::File> { custom (s.stored) })
            << s.picked;
        juce::MemoryBlock stored;
        custom (s.stored).loadFileAsData (stored);
        EXPECT_EQ (stored, bytes) << s.picked;
        EXPECT_EQ (Thumbnails::findPictureFor (pad, folders), custom (s.stored)) << s.picked;
    }

    // Picking the pack's own custom image keeps it.
    const auto own = custom ("Pad.jpg");
    const auto ownBefore = own.loadFileAsString();
    // Source and target are the same file here, so removing the pack's former pictures before the
    // new one is safely held would lose it.
    ASSERT_TRUE (setPackImage (folders, pad, own));
    EXPECT_EQ (own.loadFileAsString(), ownBefore);
}

TEST_F (PackImages, RefusedPicturesLeaveEveryPictureAsItWas)
{
    const auto pad = pack ("Pad");
    write ("KIVO Audio/settings/ZR-5/custom/Pad.png", CraftedPictures::written (30, 30, false));
    const auto good = write ("picked/good.png", CraftedPictures::written (30, 30, false));

    const auto before = snapshot();
    // broken.png is a bare header with no pixels behind it. The check accepts such a header, as
    // camera.png shows above, so this file is refused only once preparation needs its pixels.
    for (const auto& refused :
         { write ("picked/text.png", CraftedPictures::Bytes().add ("just some notes").data),
           write ("picked/gif.png", CraftedPictures::gif (8, 8, 8, 8)),
           write ("picked/broken.png", CraftedPictures::pngHeader (30, 30)),
           write ("picked/hostile.jpg", CraftedPictures::jpegHidingAFrame (65500, 65500)),
           write ("picked/hostile.png", CraftedPictures::gif (16, 16, 65535, 65535)),
           at ("picked/missing.png") })
    {
        const auto prepared = preparePackImage (refused);
        EXPECT_FALSE (prepared.isAccepted()) << refused.getFileName();
        EXPECT_TRUE (prepared.bytes.isEmpty()) << refused.getFileName();
        EXPECT_FALSE (setPackImage (folders, pad, refused)) << refused.getFileName();
        EXPECT_FALSE (storePackImage (folders, "Pad", prepared)) << refused.getFileName();
    }

    // Neither a folder that is no pack nor a name that leaves the folder takes a picture.
    EXPECT_FALSE (setPackImage (folders, folders.settings, good));
    // The picture itself is acceptable, which leaves the name as the only reason to refuse. No
    // pack called "Nowhere" exists in this test.
    EXPECT_FALSE (storePackImage (folders, "../Pad", preparePackImage (good)));
    EXPECT_FALSE (storePackImage (folders, "Nowhere", preparePackImage (good)));

    const juce::Array<juce::File> picked { at ("picked") };
    // The refused files were written after the first snapshot, so their folder is left out of both
    // sides of the comparison.
    EXPECT_EQ (without (snapshot(), picked), without (before, picked));
}

} // namespace zr5
