/*
 * Works out how a JPEG's stored pixels must be turned and makes the turned copy. ofJpeg walks the
 * marker segments to the first Exif block and passes it to orientationInTiff, which reads its
 * directory through Reader. The resulting number is what upright takes to build a new image.
 * Malformed or missing data ends as 1, for which upright hands back its input, so there is no
 * separate error result.
 */
#include "presets/PictureOrientation.h"

#include <cstring>

namespace zr5::PictureOrientation
{

namespace
{
// u16 and u32 do not check their range; has must have succeeded for those bytes first.
struct Reader
{
    const juce::uint8* bytes;
    size_t size;
    bool bigEndian = false;

    // Subtracts instead of adding, since at + count could wrap around for a huge offset.
    bool has (size_t at, size_t count) const { return at <= size && count <= size - at; }

    juce::uint32 u16 (size_t at) const
    {
        return bigEndian ? ((juce::uint32) bytes[at] << 8) | bytes[at + 1]
                         : ((juce::uint32) bytes[at + 1] << 8) | bytes[at];
    }

    juce::uint32 u32 (size_t at) const
    {
        return bigEndian ? (u16 (at) << 16) | u16 (at + 2) : (u16 (at + 2) << 16) | u16 (at);
    }
};

/** The orientation in a TIFF block (an Exif segment's content after "Exif\0\0"). */
int orientationInTiff (const juce::uint8* tiff, size_t size)
{
    Reader r { tiff, size };
    if (! r.has (0, 8))
        return 1;
    if (std::memcmp (tiff, "MM\0*", 4) == 0)
        r.bigEndian = true;
    else if (std::memcmp (tiff, "II*\0", 4) != 0)
        return 1;

    // Counted from the start of the TIFF block: 8 means directly behind this header.
    const auto directory = (size_t) r.u32 (4);
    if (! r.has (directory, 2))
        return 1;
    const auto entries = (size_t) r.u16 (directory);
    for (size_t i = 0; i < entries; ++i)
    {
        // Entries of 12 bytes follow the two-byte count: with the directory at 8, they start at
        // 10, 22, 34. A count too large for the data ends at the range check.
        const auto entry = directory + 2 + 12 * i;
        if (! r.has (entry, 12))
            return 1;
        // The orientation tag, a SHORT held in the entry itself.
        if (r.u16 (entry) == 0x0112 && r.u16 (entry + 2) == 3 && r.u32 (entry + 4) == 1)
        {
            // A SHORT fills the first two bytes of the four-byte value field in either byte order;
            // read with u32, a big-endian 6 would come out as 0x60000.
            const auto value = (int) r.u16 (entry + 8);
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}
} // namespace

int ofJpeg (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (size < 4 || bytes[0] != 0xff || bytes[1] != 0xd8)
        return 1;

    // The segments before the first scan, each a marker and its length.
    for (size_t at = 2; at + 4 <= size;)
    {
        if (bytes[at] != 0xff)
            return 1;
        const auto marker = bytes[at + 1];
        if (marker == 0xff)
        {
            ++at; // a fill byte
            continue;
        }
        if (marker == 0xda || marker == 0xd9)
            return 1;

        const auto length = ((size_t) bytes[at + 2] << 8) | bytes[at + 3];
        // The length includes its own two bytes but not the marker. Below 2, contentSize would
        // wrap; the loop condition keeps size - at - 2 from doing so.
        if (length < 2 || length > size - at - 2)
            return 1;
        const auto* content = bytes + at + 4;
        const auto contentSize = length - 2;
        if (marker == 0xe1 && contentSize > 6 && std::memcmp (content, "Exif\0\0", 6) == 0)
            return orientationInTiff (content + 6, contentSize - 6);
        at += 2 + length;
    }
    return 1;
}

bool swapsSides (int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

juce::Image upright (const juce::Image& picture, int orientation)
{
    if (orientation < 2 || orientation > 8 || ! picture.isValid())
        return picture;

    const int w = picture.getWidth(), h = picture.getHeight();
    const bool swapped = swapsSides (orientation);
    // Left uncleared, because the loop writes every pixel.
    juce::Image turned (picture.getFormat(), swapped ? h : w, swapped ? w : h, false);

    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (turned, juce::Image::BitmapData::writeOnly);
    const auto pixelBytes = (size_t) from.pixelStride;

    for (int y = 0; y < turned.getHeight(); ++y)
        for (int x = 0; x < turned.getWidth(); ++x)
        {
            // Where the upright pixel lies in the stored picture.
            int sx = x, sy = y;
            switch (orientation)
            {
                case 2: sx = w - 1 - x; break;
                case 3:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 4: sy = h - 1 - y; break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                // For w = 4, h = 3 the result is 3 by 4: its (0, 0) comes from (0, 2), its (2, 0)
                // from (0, 0), so the stored top left lands top right.
                case 6:
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y;
                    sy = x;
                    break;
                default: break;
            }
            std::memcpy (to.getPixelPointer (x, y), from.getPixelPointer (sx, sy), pixelBytes);
        }

    return turned;
}

} // namespace zr5::PictureOrientation
