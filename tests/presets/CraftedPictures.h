#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <initializer_list>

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
