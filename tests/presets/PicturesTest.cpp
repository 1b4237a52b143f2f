/*
 * Feeds written and hand-built PNG, JPEG and GIF bytes to Pictures::inspect and Pictures::decode.
 * inspect finds type, size and scan count by walking the bytes; decode turns bytes into an image,
 * or returns an invalid one when it refuses. The tests first pin down what inspect reports for
 * sound and malformed headers, then its file overload and the limit arithmetic, then decode
 * against the framework's own loader, and last the scan limits. The helpers only build input and
 * the tests share no state, so they can run in any order.
 */
#include "presets/Pictures.h"

#include "CraftedPictures.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
using CraftedPictures::Bytes;
using Pictures::Type;

// Puts beforeFrame between the start marker and the frame header of a one-component JPEG, so a
// case can choose what the walk meets first. No scan is added after the frame, so the result suits
// inspect but holds nothing to decode.
juce::MemoryBlock jpegWith (std::initializer_list<int> beforeFrame, int width, int height)
{
    Bytes b;
    b.add ({ 0xff, 0xd8 }).add (beforeFrame);
    // The segment length counts itself: 2 bytes of length, 1 of precision, 4 of size, 1 for the
    // component count and 3 for the one component make 11.
    b.add ({ 0xff, 0xc0 }).bigEndian16 (11).add ({ 8 });
    // JPEG stores the height before the width, the reverse of this function's parameters.
    b.bigEndian16 (height).bigEndian16 (width).add ({ 1, 1, 0x11, 0 });
    b.add ({ 0xff, 0xd9 });
    return b.data;
}

juce::MemoryBlock gifWithTwoFrames()
{
    // The first frame is 8 x 8; a stray byte, then a second frame of 300 x 200.
    auto first = CraftedPictures::gif (16, 16, 8, 8);
    // Drops the closing ";", which would end the picture after the 8 x 8 frame and keep a reader
    // from reaching the second one.
    first.setSize (first.getSize() - 1);
    Bytes b;
    b.data = first;
    b.add ({ 0x7f }).add (",").littleEndian16 (0).littleEndian16 (0);
    b.littleEndian16 (300).littleEndian16 (200).add ({ 0 });
    // Two bytes of data are far too few for 300 x 200 pixels. That does not matter here, because
    // the size comes from the frame's descriptor and not from its data.
    b.add ({ 2, 2, 0x44, 0x01, 0 }).add (";");
    return b.data;
}

// The default pixel limit, 1 << 24 = 16,777,216, is exactly 4096 x 4096. The large scan bombs
// below therefore pass the pixel limit and are refused for their scans.
juce::Image decode (const juce::MemoryBlock& bytes, int maxSide = Pictures::maxShownSide,
                    juce::int64 maxPixels = 1 << 24)
{
    return Pictures::decode (bytes.getData(), bytes.getSize(), maxSide, maxPixels);
}
} // namespace

TEST (Pictures, IdentifiesByContentAndReadsTheSizeItsDecoderAllocates)
{
    // A refused input is expected as Type::none with a size of 0 x 0, so no half-read size may be
    // left in the result.
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        Type type;
        int width, height;
    };

    Bytes ihdrOf12, ihdrSecond;
    ihdrOf12.add ({ 0x89 }).add ("PNG\r\n").add ({ 0x1a, '\n' }).bigEndian32 (12).add ("IHDR");
    // 17 bytes follow the name, the 13 of a full header and 4 of checksum, so the declared length
    // of 12 is what sets this header apart.
    ihdrOf12.bigEndian32 (20).bigEndian32 (20).add ({ 8, 2, 0, 0, 0, 0, 0, 0, 0 });
    ihdrSecond.add ({ 0x89 }).add ("PNG\r\n").add ({ 0x1a, '\n' }).bigEndian32 (0).add ("tEXt");
    // Skips the 8-byte signature and takes the whole IHDR chunk: 4 bytes of length, 4 of name, 13
    // of data and 4 of checksum make 25. The header itself is complete; it just does not come
    // first.
    ihdrSecond.bigEndian32 (0).data.append (CraftedPictures::pngHeader (20, 20).begin() + 8, 25);

    Bytes gifWithoutFrame;
    gifWithoutFrame.add ("GIF87a").littleEndian16 (16).littleEndian16 (16).add ({ 0, 0, 0 });
    gifWithoutFrame.add (";");

    // In the stray bytes case the segment length 4 covers itself and "ab"; the walk must then pass
    // 0x12, 0x34 and the repeated 0xff to reach the frame marker that jpegWith adds. A GIF's size
    // has to cover its screen and its frames: a 40 x 30 screen with a 16 x 16 frame gives 40 x 30,
    // while a 16 x 16 screen with a 300 x 200 second frame gives 300 x 200.
    const Case cases[] = {
        { "written PNG", CraftedPictures::written (123, 45, false), Type::png, 123, 45 },
        { "PNG declaring 60000 x 60000", CraftedPictures::pngHeader (60000, 60000), Type::png,
          60000, 60000 },
        { "PNG whose IHDR is 12 bytes", ihdrOf12.data, Type::none, 0, 0 },
        { "PNG whose first chunk is not IHDR", ihdrSecond.data, Type::none, 0, 0 },
        { "PNG of width 0", CraftedPictures::pngHeader (0, 20), Type::none, 0, 0 },
        { "PNG wider than 31 bits", CraftedPictures::pngHeader (0x80000000u, 1), Type::none, 0, 0 },
        { "PNG cut inside its signature", Bytes().add ({ 0x89 }).add ("PNG\r\n").data, Type::none,
          0, 0 },

        { "written JPEG", CraftedPictures::written (123, 45, true), Type::jpeg, 123, 45 },
        { "JPEG hiding a 16 x 16 frame in a comment",
          CraftedPictures::jpegHidingAFrame (65500, 65500), Type::jpeg, 65500, 65500 },
        { "JPEG with stray and fill bytes before its frame",
          jpegWith ({ 0xff, 0xe0, 0, 4, 'a', 'b', 0x12, 0x34, 0xff, 0xff }, 40, 30), Type::jpeg, 40,
          30 },
        { "JPEG with a stuffed zero before its frame", jpegWith ({ 0xff, 0x00, 0x55 }, 7, 5),
          Type::jpeg, 7, 5 },
        { "JPEG with a restart marker (no length) before its frame",
          jpegWith ({ 0xff, 0xd0 }, 9, 4), Type::jpeg, 9, 4 },
        { "JPEG whose scan comes before any frame",
          jpegWith ({ 0xff, 0xda, 0, 8, 1, 1, 0, 0, 63, 0 }, 9, 4), Type::none, 0, 0 },
        { "JPEG that ends before any frame", jpegWith ({ 0xff, 0xd9 }, 9, 4), Type::none, 0, 0 },
        { "JPEG starting again before its frame", jpegWith ({ 0xff, 0xd8 }, 9, 4), Type::none, 0,
          0 },
        { "JPEG with a lossless frame libjpeg refuses",
          Bytes().add ({ 0xff, 0xd8, 0xff, 0xc3, 0, 11, 8, 0, 4, 0, 9, 1, 1, 0x11, 0 }).data,
          Type::none, 0, 0 },
        { "JPEG cut inside its frame header",
          Bytes().add ({ 0xff, 0xd8, 0xff, 0xc0, 0, 11, 8 }).data, Type::none, 0, 0 },

        { "GIF whose frame is larger than its screen", CraftedPictures::gif (16, 16, 65535, 65535),
          Type::gif, 65535, 65535 },
        { "GIF whose screen is larger than its frame", CraftedPictures::gif (40, 30, 16, 16),
          Type::gif, 40, 30 },
        { "GIF whose second frame is the largest", gifWithTwoFrames(), Type::gif, 300, 200 },
        { "GIF of an empty screen", CraftedPictures::gif (0, 16, 8, 8), Type::none, 0, 0 },
        { "GIF without a frame", gifWithoutFrame.data, Type::none, 0, 0 },

        { "text", Bytes().add ("not a picture at all").data, Type::none, 0, 0 },
        { "bitmap", Bytes().add ("BM").repeat (0, 60).data, Type::none, 0, 0 },
        { "nothing", {}, Type::none, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto info = Pictures::inspect (c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ (info.type, c.type) << c.what;
        EXPECT_EQ (info.width, c.width) << c.what;
        EXPECT_EQ (info.height, c.height) << c.what;
        EXPECT_EQ (info.isPicture(), c.type != Type::none) << c.what;
    }
}

TEST (Pictures, ChecksFilesByContentAndSize)
{
    // Deletes its file when the test is left, also when an ASSERT ends it early.
    const juce::TemporaryFile named (".png");
    const auto bytes = CraftedPictures::written (12, 34, true);
    ASSERT_TRUE (named.getFile().replaceWithData (bytes.getData(), bytes.getSize()));

    const auto info = Pictures::inspect (named.getFile(), (juce::int64) bytes.getSize());
    EXPECT_EQ (info.type, Type::jpeg); // a JPEG named .png is a JPEG
    EXPECT_EQ (juce::Point<int> (info.width, info.height), juce::Point<int> (12, 34));
    // The byte limit is inclusive: the exact file size was accepted above, and one byte less
    // refuses the same file.
    EXPECT_FALSE (
        Pictures::inspect (named.getFile(), (juce::int64) bytes.getSize() - 1).isPicture());
    EXPECT_FALSE (
        Pictures::inspect (named.getFile().getSiblingFile ("missing.png"), 1 << 20).isPicture());

    // Both bounds are inclusive. The first applies to the longer side, here the height of 34; the
    // second to the area, 12 x 34 = 408, which no longer fits at 407.
    EXPECT_TRUE (info.fitsWithin (34, 12 * 34));
    EXPECT_FALSE (info.fitsWithin (33, 12 * 34));
    EXPECT_FALSE (info.fitsWithin (34, 12 * 34 - 1));
}

TEST (Pictures, DecodesOnlyWithinTheLimitsAndAtTheMeasuredSize)
{
    // Well-formed pictures come out as the framework's own loaders read them.
    struct Written
    {
        bool jpeg;
        juce::Colour colour;
    };
    // The half-transparent PNG covers the alpha channel, which the opaque red one does not
    // exercise.
    for (const auto& w :
         { Written { false, juce::Colours::red }, Written { false, juce::Colour (0x80204080) },
           Written { true, juce::Colours::blue } })
    {
        const auto bytes = CraftedPictures::written (123, 45, w.jpeg, w.colour);
        // The stream reads bytes in place without copying, so bytes must outlive it.
        juce::MemoryInputStream in (bytes, false);
        const auto expected = juce::ImageFileFormat::loadFrom (in);
        const auto image = decode (bytes);

        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (123, 45)) << w.jpeg;
        EXPECT_EQ (image.hasAlphaChannel(), expected.hasAlphaChannel()) << w.jpeg;
        // The first and last pixels are included because a row or column offset shows up at the
        // edges.
        for (const auto& at : { juce::Point<int> (0, 0), { 60, 20 }, { 122, 44 } })
            EXPECT_EQ (image.getPixelAt (at.x, at.y), expected.getPixelAt (at.x, at.y))
                << w.jpeg << " " << at.toString();
    }

    // libjpeg decodes the frame the walk found, not the one hidden in the comment.
    EXPECT_EQ (decode (CraftedPictures::jpegHidingAFrame (40, 30)).getBounds(),
               juce::Rectangle<int> (40, 30));

    // 300 x 10 = 3000 pixels meets both limits exactly. Each of the two refusals then lowers one
    // limit by one, so each limit is shown to work alone.
    const auto wide = CraftedPictures::written (300, 10, false);
    EXPECT_TRUE (decode (wide, 300, 3000).isValid());
    EXPECT_FALSE (decode (wide, 299, 3000).isValid());
    EXPECT_FALSE (decode (wide, 300, 2999).isValid());

    // Refused before anything is allocated: too large, never decoded (GIF), or broken.
    Bytes hugeHuffmanTable;
    // The segment is 2 + 1 + 16 + 20 = 39 bytes long, but its 16 counts of 255 announce 4080
    // symbols where 20 follow.
    hugeHuffmanTable.add ({ 0xff, 0xd8, 0xff, 0xc4 }).bigEndian16 (39).add ({ 0 }).repeat (255, 16);
    hugeHuffmanTable.repeat (1, 20);
    const auto rest = CraftedPictures::jpegHidingAFrame (40, 30);
    // Leaves out the 2-byte start marker, which is already written. A second one would be a reason
    // for refusal by itself and hide the effect of the table.
    hugeHuffmanTable.data.append (rest.begin() + 2, rest.getSize() - 2);

    // The 16 x 16 GIF and the 4 x 4 PNG are well within the limits, so they show that a small size
    // alone is not enough.
    for (const auto& refused :
         { CraftedPictures::jpegHidingAFrame (65500, 65500),
           CraftedPictures::pngHeader (60000, 60000), CraftedPictures::gif (16, 16, 65535, 65535),
           CraftedPictures::gif (16, 16, 8, 8), CraftedPictures::pngHeader (4, 4),
           hugeHuffmanTable.data })
        EXPECT_FALSE (decode (refused).isValid()) << refused.getSize() << " bytes";
}

TEST (Pictures, ScanBombsAreRefusedBeforeTheirWorkWhileRealProgressiveAndCmykPicturesDecode)
{
    // Thousands of scans: counted by the check, nothing decoded.
    const auto bomb = CraftedPictures::scanBomb (4096, 4096, 3000);
    const auto bombInfo = Pictures::inspect (bomb.getData(), bomb.getSize());
    EXPECT_EQ (bombInfo.type, Type::jpeg);
    // The type is still JPEG, so a caller cannot tell from the type alone that decode will refuse
    // the picture.
    EXPECT_TRUE (bombInfo.hasTooManyScans());
    EXPECT_FALSE (decode (bomb).isValid());

    // Fewer scans than the count allows, but on a large picture: stopped once its scans have
    // read its blocks more often than a real picture's do.
    const auto fewer = CraftedPictures::scanBomb (4096, 4096, 150);
    const auto fewerInfo = Pictures::inspect (fewer.getData(), fewer.getSize());
    // The count is exact and below the scan limit, so the refusal that follows has to come from
    // decode's measure of work.
    EXPECT_EQ (fewerInfo.scans, 150);
    EXPECT_FALSE (fewerInfo.hasTooManyScans());
    EXPECT_FALSE (decode (fewer).isValid());

    // The same on a small picture costs little and decodes (to grey).
    EXPECT_EQ (decode (CraftedPictures::scanBomb (64, 64, 150)).getBounds(),
               juce::Rectangle<int> (64, 64));

    // What libjpeg writes decodes, progressive and CMYK (as print software writes it) included,
    // in the colour it was written in.
    struct Case
    {
        const char* name;
        bool progressive, cmyk;
    };
    // The channels are 192, 32 and 64, far enough apart that swapped or inverted ones miss by much
    // more than the tolerance of 4 left for lossy compression.
    const auto colour = juce::Colour (0xffc02040);
    for (const auto& c : { Case { "progressive", true, false }, Case { "CMYK", false, true },
                           Case { "progressive CMYK", true, true } })
    {
        const auto image =
            decode (CraftedPictures::libjpegWritten (2400, 1600, colour, c.progressive, c.cmyk));
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (2400, 1600)) << c.name;
        const auto pixel = image.getPixelAt (1200, 800);
        for (const auto& [got, wanted] : { std::pair { pixel.getRed(), colour.getRed() },
                                           { pixel.getGreen(), colour.getGreen() },
                                           { pixel.getBlue(), colour.getBlue() } })
            EXPECT_NEAR (got, wanted, 4) << c.name;
    }
}

} // namespace zr5
