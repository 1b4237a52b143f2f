/*
 * Checks how a pack or preset finds its picture, how that picture is cut for display, and how
 * ThumbnailCache reads, refuses, keeps and turns picture files. The tests write real files into
 * the fixture's library folder, some through the image writers and some byte by byte, then hand
 * their paths to the code under test. Each cache is local to its test, so its limits, entry count
 * and decode count start fresh. Checks within a test do share one cache and folder, so their order
 * matters where a count or a rewritten file is involved.
 */
#include "presets/Thumbnails.h"
#include "presets/PackImages.h"
#include "presets/ThumbnailCache.h"

#include "CraftedPictures.h"
#include "LibraryFixture.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
struct ThumbnailsTest
    : ::testing::Test
    , LibraryFixture
{
    // Writes a picture of one flat colour and returns its path. A flat PNG compresses to few bytes
    // and keeps its colour exactly, so tests can compare its pixels with ==, which a JPEG would
    // not guarantee.
    juce::File picture (const juce::String& relative, int width, int height, bool jpeg = false,
                        juce::Colour colour = juce::Colours::red) const
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        image.clear (image.getBounds(), colour);

        const auto target = at (relative);
        target.getParentDirectory().createDirectory();
        // A juce::FileOutputStream opens an existing file at its end, so without this a second
        // picture under the same path would land behind the first, and readers would still see the
        // old one.
        target.deleteFile();
        juce::FileOutputStream out (target);
        juce::PNGImageFormat png;
        juce::JPEGImageFormat jpg;
        EXPECT_TRUE (jpeg ? jpg.writeImageToStream (image, out)
                          : png.writeImageToStream (image, out));
        return target;
    }
};
} // namespace

TEST_F (ThumbnailsTest, LooksUpByExtensionFirstThenFolder)
{
    const auto pack = folder ("presets/Pads");

    struct Case
    {
        juce::StringArray present;
        const char* expected;
    };
    // Read together, the rows fix the order: .jpg in thumbnails beats .png in custom, so the
    // extension decides first, and for the same extension custom beats thumbnails. Near names
    // ("Pad", "Pads 2") and another letter case ("pads") do not match. With no match the default's
    // path comes back, even though no such file was made here.
    const Case cases[] = {
        { { "settings/custom/Pads.png", "settings/thumbnails/Pads.jpg" },
          "settings/thumbnails/Pads.jpg" },
        { { "settings/custom/Pads.png", "settings/thumbnails/Pads.png" },
          "settings/custom/Pads.png" },
        { { "settings/custom/Pads.jpeg", "settings/thumbnails/Pads.bmp" },
          "settings/custom/Pads.jpeg" },
        { { "settings/thumbnails/Pads.bmp", "settings/thumbnails/Pad.png",
            "settings/thumbnails/Pads 2.png" },
          "settings/thumbnails/Pads.bmp" },
        { { "settings/custom/pads.png" }, "settings/thumbnails/_DEFAULT.png" },
        { {}, "settings/thumbnails/_DEFAULT.png" },
    };

    for (const auto& c : cases)
    {
        // Clears what the previous row left; otherwise its pictures would take part in this row's
        // lookup.
        folders.settings.deleteRecursively();
        for (const auto& present : c.present)
            file (present);

        EXPECT_EQ (Thumbnails::findPictureFor (pack, folders), at (c.expected)) << c.expected;
    }

    // A preset file is looked up by its name without extension.
    file ("settings/thumbnails/Sub.png");
    EXPECT_EQ (Thumbnails::findPictureFor (at ("presets/Pads/Sub.kivo"), folders),
               at ("settings/thumbnails/Sub.png"));
}

TEST_F (ThumbnailsTest, CutsTheCentredSquareAndTheHeaderBand)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> square, band;
    };
    // The square's side is the shorter edge: 300x200 gives 200, starting at (300 - 200) / 2 = 50.
    // The band keeps the full width and a fifth of the height, centred: 200 / 5 = 40, starting at
    // (200 - 40) / 2 = 80. An odd remainder rounds down (101x50 starts at 51 / 2 = 25), and an
    // empty picture gives empty cuts.
    for (const auto& c : { Case { 300, 200, { 50, 0, 200, 200 }, { 0, 80, 300, 40 } },
                           Case { 200, 300, { 0, 50, 200, 200 }, { 0, 120, 200, 60 } },
                           Case { 750, 750, { 0, 0, 750, 750 }, { 0, 300, 750, 150 } },
                           Case { 101, 50, { 25, 0, 50, 50 }, { 0, 20, 101, 10 } },
                           Case { 0, 0, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } } })
    {
        EXPECT_EQ (Thumbnails::squareCut (c.w, c.h), c.square) << c.w << "x" << c.h;
        EXPECT_EQ (Thumbnails::headerBandCut (c.w, c.h), c.band) << c.w << "x" << c.h;
    }
}

TEST_F (ThumbnailsTest, CacheRefusesOversizedPicturesBeforeDecoding)
{
    // The limits are, in order, the file's bytes, the longest side in pixels and the bytes of
    // decoded pictures held. The calls below go over the first two: a side of 300 against 256, and
    // 5000 bytes against 4000.
    ThumbnailCache cache ({ 4000, 256, 1 << 20 });

    EXPECT_EQ (cache.get (picture ("ok.png", 200, 100)).getBounds(),
               juce::Rectangle<int> (200, 100));
    EXPECT_FALSE (cache.get (picture ("wide.png", 300, 10)).isValid());
    EXPECT_FALSE (
        cache.get (file ("noise.png", juce::String::repeatedString ("x", 5000))).isValid());
    EXPECT_FALSE (cache.get (at ("missing.png")).isValid());

    // A header that declares a huge picture is refused without allocating for it.
    juce::MemoryOutputStream forged;
    // The length is given because the literal holds zero bytes: an 8-byte signature, a 4-byte
    // chunk length and the 4-byte chunk name. Width and height follow, big-endian as PNG stores
    // them. The whole file is 88 bytes, well under the byte limit, while 60000x60000 pixels would
    // need gigabytes once decoded.
    forged.write ("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    forged.writeIntBigEndian (60000);
    forged.writeIntBigEndian (60000);
    forged.writeRepeatedByte (0, 64);
    at ("forged.png").replaceWithData (forged.getData(), forged.getDataSize());
    EXPECT_FALSE (cache.get (at ("forged.png")).isValid());

    // By content, whatever the name: a JPEG named .png shows, a broken PNG (its header's
    // checksum wrong) and a GIF (never decoded) do not, and neither takes the host down.
    struct Named
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool shows;
    };
    // These pictures are far below both size limits, so the outcome depends on their content.
    for (const auto& c : { Named { "jpeg.png", CraftedPictures::written (20, 10, true), true },
                           Named { "broken.png", CraftedPictures::pngHeader (4, 4), false },
                           Named { "small gif.png", CraftedPictures::gif (8, 8, 8, 8), false } })
    {
        at (c.name).replaceWithData (c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ (cache.get (at (c.name)).isValid(), c.shows) << c.name;
    }
}

TEST_F (ThumbnailsTest, CacheRereadsChangedFilesStaysInItsBudgetAndClears)
{
    // The budget is 120,000 bytes, three 100x100 pictures at four bytes a pixel.
    ThumbnailCache cache ({ 10'000'000, 1024, 3 * 100 * 100 * 4 });

    const auto a = picture ("a.png", 100, 100, false, juce::Colours::red);
    EXPECT_EQ (cache.get (a).getPixelAt (5, 5), juce::Colours::red);
    EXPECT_EQ (cache.get (a).getPixelAt (5, 5), juce::Colours::red);
    EXPECT_EQ (cache.numEntries(), 1);

    // A new picture under the same path is read again.
    picture ("a.png", 100, 100, false, juce::Colours::blue);
    // The rewrite may follow the first write so closely that both carry the same time. Moving it
    // on five seconds makes the change visible.
    a.setLastModificationTime (a.getLastModificationTime() + juce::RelativeTime::seconds (5));
    EXPECT_EQ (cache.get (a).getPixelAt (5, 5), juce::Colours::blue);
    // The new picture takes the old one's place instead of adding a second entry for the path.
    EXPECT_EQ (cache.numEntries(), 1);

    for (const auto* name : { "b.png", "c.png", "d.png" })
        cache.get (picture (name, 100, 100));
    // Four pictures have gone in by now and three fit, so one had to leave. Which one is not
    // checked.
    EXPECT_EQ (cache.numEntries(), 3);
    EXPECT_LE (cache.bytesHeld(), (size_t) 3 * 100 * 100 * 4);

    cache.clear();
    EXPECT_EQ (cache.numEntries(), 0);
    EXPECT_EQ (cache.bytesHeld(), (size_t) 0);
}

namespace
{
/** A JPEG of two halves, red on the left and blue on the right, as a camera stores it, with an
    Exif orientation (0 for none). */
juce::MemoryBlock cameraJpeg (int width, int height, int orientation)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear ({ 0, 0, width / 2, height }, juce::Colours::red);
    // Taking the rest of the width, not another half, leaves no unpainted column when the width is
    // odd.
    image.clear ({ width / 2, 0, width - width / 2, height }, juce::Colours::blue);
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream (image, jpeg);
    if (orientation == 0)
        return jpeg.getMemoryBlock();

    // After the start of image: an APP1 segment of Exif data whose first directory holds the
    // orientation alone.
    juce::MemoryOutputStream out;
    out.write (jpeg.getData(), 2);
    const juce::uint8 exif[] = { 0xff,
                                 0xe1,
                                 0x00,
                                 30,
                                 'E',
                                 'x',
                                 'i',
                                 'f',
                                 0,
                                 0,
                                 'I',
                                 'I',
                                 '*',
                                 0,
                                 8,
                                 0,
                                 0,
                                 0,
                                 1,
                                 0,
                                 0x12,
                                 0x01,
                                 3,
                                 0,
                                 1,
                                 0,
                                 0,
                                 0,
                                 (juce::uint8) orientation,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0 };
    out.write (exif, sizeof (exif));
    // Skips the two bytes already written above, so the start-of-image marker appears once, with
    // the Exif segment directly behind it.
    out.write (static_cast<const char*> (jpeg.getData()) + 2, jpeg.getDataSize() - 2);
    return out.getMemoryBlock();
}

// Uses wide thresholds because JPEG shifts colours slightly. Whatever fails them is counted as
// blue by the corner check below.
bool isRed (juce::Colour c)
{
    return c.getRed() > 200 && c.getBlue() < 60;
}
} // namespace

TEST_F (ThumbnailsTest, ACameraPictureIsKeptUprightAtTheSizeTheBrowserDrawsAndDecodedOnce)
{
    // Two pictures of the largest size shown, placed by hand: each kept at the size the browser
    // draws, so both stay and neither is decoded again.
    ThumbnailCache cache;
    const auto a = picture ("custom/A.jpg", 4096, 4096, true);
    const auto b = picture ("custom/B.jpg", 4096, 4096, true, juce::Colours::blue);
    for (int round = 0; round < 3; ++round)
        for (const auto& shown : { a, b })
            EXPECT_EQ (cache.get (shown).getBounds().getBottomRight(),
                       Thumbnails::storedSize (4096, 4096));
    // Six reads, two decodes. Had one picture pushed the other out, later rounds would have
    // decoded again.
    EXPECT_EQ (cache.decodes(), 2);

    // Turned as its Exif says: a quarter clockwise (6) puts the left half on top. The colours
    // at the top-left, top-right and bottom-right corners, away from the JPEG's blurred edge.
    struct Case
    {
        int orientation;
        juce::Point<int> size;
        const char* corners;
    };
    // Orientation 6 turns 40x20 into 20x40 with red on top: red, red, then blue at the bottom
    // right. 8 turns it the other way, giving BBR. A half turn (3) and a mirroring (2) both read
    // BRR, as the halves look the same from top to bottom.
    for (const auto& c : { Case { 0, { 40, 20 }, "RBB" }, Case { 1, { 40, 20 }, "RBB" },
                           Case { 6, { 20, 40 }, "RRB" }, Case { 8, { 20, 40 }, "BBR" },
                           Case { 3, { 40, 20 }, "BRR" }, Case { 2, { 40, 20 }, "BRR" } })
    {
        const auto file = at ("custom/Turned " + juce::String (c.orientation) + ".jpg");
        const auto bytes = cameraJpeg (40, 20, c.orientation);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        const auto shown = cache.get (file);
        EXPECT_EQ (shown.getBounds().getBottomRight(), c.size) << c.orientation;
        const int w = shown.getWidth(), h = shown.getHeight();
        juce::String corners;
        for (const auto& [x, y] :
             { std::pair { 2, 2 }, std::pair { w - 3, 2 }, std::pair { w - 3, h - 3 } })
            corners << (isRed (shown.getPixelAt (x, y)) ? "R" : "B");
        EXPECT_EQ (corners, c.corners) << c.orientation;
    }

    // A portrait picked for a pack, scaled down as it comes in, is stored upright.
    const auto prepared = preparePackImage (cameraJpeg (4000, 2000, 6), ".jpg");
    ASSERT_TRUE (prepared.isAccepted());
    EXPECT_LT (prepared.width, prepared.height);
    at ("custom/Portrait.jpg").replaceWithData (prepared.bytes.getData(), prepared.bytes.getSize());
    const auto portrait = ThumbnailCache().get (at ("custom/Portrait.jpg"));
    // The stored size must come back unswapped. Were the orientation still in the stored bytes,
    // the cache would turn the upright picture a second time and exchange width and height.
    EXPECT_EQ (portrait.getBounds().getBottomRight(),
               juce::Point<int> (prepared.width, prepared.height));
    // The source's red left half must now be the top and its blue half the bottom, sampled a few
    // pixels in from the edges.
    EXPECT_TRUE (isRed (portrait.getPixelAt (portrait.getWidth() / 2, 4)));
    EXPECT_FALSE (isRed (portrait.getPixelAt (portrait.getWidth() / 2, portrait.getHeight() - 5)));
}

} // namespace zr5
