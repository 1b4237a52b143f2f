#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <jpeglib.h>

namespace zr5::CraftedPictures
{

/** Bytes written out one by one, for the few bytes a crafted picture needs. */
class Bytes
{
public:
    Bytes& add (std::initializer_list<int> values)
    {
        for (auto value : values)
            data.append (&value, 1); // little-endian: the low byte
        return *this;
    }
    Bytes& add (const char* text)
    {
        data.append (text, std::strlen (text));
        return *this;
    }
    Bytes& bigEndian16 (int value) { return add ({ value >> 8, value & 0xff }); }
    Bytes& littleEndian16 (int value) { return add ({ value & 0xff, value >> 8 }); }
    Bytes& bigEndian32 (juce::uint32 value)
    {
        return add ({ (int) (value >> 24), (int) (value >> 16) & 0xff, (int) (value >> 8) & 0xff,
                      (int) value & 0xff });
    }
    Bytes& repeat (int value, int count)
    {
        for (int i = 0; i < count; ++i)
            add ({ value });
        return *this;
    }

    juce::MemoryBlock data;
};

/** A GIF with a screenWidth x screenHeight logical screen, a two-colour palette and one frame
    of frameWidth x frameHeight pixels holding a single pixel of data: 43 bytes.
*/
inline juce::MemoryBlock gif (int screenWidth, int screenHeight, int frameWidth, int frameHeight)
{
    Bytes b;
    b.add ("GIF89a").littleEndian16 (screenWidth).littleEndian16 (screenHeight);
    b.add ({ 0x80, 0, 0 }).add ({ 0, 0, 0, 0xff, 0xff, 0xff }); // global palette
    b.add ({ 0x21, 0xf9, 4, 0, 0, 0, 0, 0 });                   // graphic control
    b.add (",").littleEndian16 (0).littleEndian16 (0);          // descriptor: left, top
    b.littleEndian16 (frameWidth).littleEndian16 (frameHeight).add ({ 0 });
    b.add ({ 2, 2, 0x44, 0x01, 0 }).add (";"); // LZW data, trailer
    return b.data;
}

/** A grey baseline JPEG whose frame header declares width x height, with a 16 x 16 frame
    header inside a comment before it. A TEM marker (which has no length) comes first: a walk
    that takes the two bytes after it for a segment length lands on the hidden header, while
    libjpeg passes those two bytes by, skips the comment and reads the real frame. The scan
    holds no data, so libjpeg fills the picture with grey.
*/
inline juce::MemoryBlock jpegHidingAFrame (int width, int height)
{
    Bytes b;
    b.add ({ 0xff, 0xd8 });
    b.add ({ 0xff, 0x01, 0x00, 0x08 });                  // TEM, then two stray bytes
    b.add ({ 0xff, 0xfe }).bigEndian16 (17).add ("hi");  // comment of 15 bytes...
    b.add ({ 0xff, 0xc0 }).bigEndian16 (11).add ({ 8 }); // ...hiding a 16 x 16 frame header
    b.bigEndian16 (16).bigEndian16 (16).add ({ 1, 1, 0x11, 0 });
    b.add ({ 0xff, 0xc0 }).bigEndian16 (11).add ({ 8 }); // the frame libjpeg decodes
    b.bigEndian16 (height).bigEndian16 (width).add ({ 1, 1, 0x11, 0 });
    b.add ({ 0xff, 0xdb }).bigEndian16 (67).add ({ 0 }).repeat (1, 64); // quantisation table
    b.add ({ 0xff, 0xda }).bigEndian16 (8).add ({ 1, 1, 0, 0, 63, 0 }); // scan header
    b.add ({ 0xff, 0xd9 });
    return b.data;
}

/** A grey progressive JPEG of width x height pixels and the given number of scans (one for the
    DC coefficients, the rest for the AC ones, over and over), each scan one byte of data: a few
    bytes a scan, every one of which makes libjpeg read every block of the picture.
*/
inline juce::MemoryBlock scanBomb (int width, int height, int scans)
{
    Bytes b;
    b.add ({ 0xff, 0xd8 });
    b.add ({ 0xff, 0xdb }).bigEndian16 (67).add ({ 0 }).repeat (1, 64); // quantisation table
    b.add ({ 0xff, 0xc2 }).bigEndian16 (11).add ({ 8 });                // progressive frame
    b.bigEndian16 (height).bigEndian16 (width).add ({ 1, 1, 0x11, 0 });
    for (int tableClass : { 0x00, 0x10 }) // DC and AC tables of one code: symbol 0
        b.add ({ 0xff, 0xc4 }).bigEndian16 (20).add ({ tableClass, 1 }).repeat (0, 15).add ({ 0 });
    for (int scan = 0; scan < scans; ++scan)
    {
        const int first = scan == 0 ? 0 : 1, last = scan == 0 ? 0 : 63;
        b.add ({ 0xff, 0xda }).bigEndian16 (8).add ({ 1, 1, 0, first, last, 0 }).add ({ 0 });
    }
    b.add ({ 0xff, 0xd9 });
    return b.data;
}

/** A JPEG written by libjpeg itself: width x height pixels of one colour, progressive (its
    standard ten-scan script) or baseline, from RGB or from CMYK ink (stored inverted, with the
    Adobe marker libjpeg writes for it, as print software writes CMYK).
*/
inline juce::MemoryBlock libjpegWritten (int width, int height, juce::Colour colour,
                                         bool progressive, bool cmyk = false)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error (&errors);
    jpeg_create_compress (&info);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest (&info, &buffer, &size);
    info.image_width = (JDIMENSION) width;
    info.image_height = (JDIMENSION) height;
    info.input_components = cmyk ? 4 : 3;
    info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults (&info);
    jpeg_set_quality (&info, 95, TRUE);
    if (progressive)
        jpeg_simple_progression (&info);

    std::vector<JSAMPLE> row;
    for (int x = 0; x < width; ++x)
    {
        const int r = colour.getRed(), g = colour.getGreen(), b = colour.getBlue();
        if (cmyk)
        {
            const int k = 255 - juce::jmax (r, g, b);
            const auto ink = [k] (int c) { return k == 255 ? 0 : (255 - c - k) * 255 / (255 - k); };
            for (int value : { ink (r), ink (g), ink (b), k })
                row.push_back ((JSAMPLE) (255 - value));
        }
        else
        {
            for (int value : { r, g, b })
                row.push_back ((JSAMPLE) value);
        }
    }

    jpeg_start_compress (&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines (&info, rows, 1);
    }
    jpeg_finish_compress (&info);

    juce::MemoryBlock bytes (buffer, size);
    jpeg_destroy_compress (&info);
    std::free (buffer);
    return bytes;
}

/** A PNG signature and an IHDR chunk declaring width x height (8-bit RGB) under a checksum of
    zero, so that libpng refuses it; nothing else. */
inline juce::MemoryBlock pngHeader (juce::uint32 width, juce::uint32 height)
{
    Bytes b;
    b.add ({ 0x89 }).add ("PNG\r\n").add ({ 0x1a, '\n' });
    b.bigEndian32 (13).add ("IHDR").bigEndian32 (width).bigEndian32 (height);
    b.add ({ 8, 2, 0, 0, 0 }).bigEndian32 (0);
    return b.data;
}

/** A picture drawn in one colour and written by the framework's own PNG or JPEG writer. */
inline juce::MemoryBlock written (int width, int height, bool jpeg,
                                  juce::Colour colour = juce::Colours::red)
{
    juce::Image image (colour.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, width, height,
                       true);
    image.clear (image.getBounds(), colour);

    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpg;
    if (jpeg)
        jpg.writeImageToStream (image, out);
    else
        png.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

} // namespace zr5::CraftedPictures
