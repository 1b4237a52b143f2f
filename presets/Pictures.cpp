#include "presets/Pictures.h"

#include "presets/PictureDecoders.h"
#include "presets/RegularFiles.h"

#include <cstring>

namespace zr5::Pictures
{

namespace
{
/** Bytes read front to back; reading past the end reports failure and reads nothing. */
class Bytes
{
public:
    Bytes (const void* data, size_t size)
        : at (static_cast<const juce::uint8*> (data))
        , end (at + (data != nullptr ? size : 0))
    {
    }

    size_t left() const { return (size_t) (end - at); }
    bool atEnd() const { return at >= end; }

    bool next (int& byte)
    {
        if (atEnd())
            return false;
        byte = *at++;
        return true;
    }

    /** The next bytes, or nullptr (and nothing read) when fewer are left. */
    const juce::uint8* take (size_t count)
    {
        if (left() < count)
            return nullptr;
        const auto* taken = at;
        at += count;
        return taken;
    }

    /** Moves to the next byte of this value, or to the end when there is none. */
    void skipTo (juce::uint8 value)
    {
        const auto* found = static_cast<const juce::uint8*> (std::memchr (at, value, left()));
        at = found != nullptr ? found : end;
    }

    /** Skips up to count bytes, stopping at the end. */
    void skip (size_t count) { at += juce::jmin (count, left()); }

    bool startsWith (const char* magic, size_t length) const
    {
        return left() >= length && std::memcmp (at, magic, length) == 0;
    }

private:
    const juce::uint8* at;
    const juce::uint8* end;
};

int bigEndian16 (const juce::uint8* bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

int littleEndian16 (const juce::uint8* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

Info picture (Type type, juce::int64 width, juce::int64 height)
{
    if (width < 1 || height < 1 || width > std::numeric_limits<int>::max()
        || height > std::numeric_limits<int>::max())
        return {};
    return { type, (int) width, (int) height };
}

Info pngInfo (Bytes bytes)
{
    // libpng wants the whole signature, then IHDR as the first chunk, 13 bytes long; its width
    // and height are 31-bit values above zero.
    bytes.skip (8);
    const auto* chunk = bytes.take (16);
    if (chunk == nullptr || juce::ByteOrder::bigEndianInt (chunk) != 13
        || std::memcmp (chunk + 4, "IHDR", 4) != 0)
        return {};

    const auto width = juce::ByteOrder::bigEndianInt (chunk + 8);
    const auto height = juce::ByteOrder::bigEndianInt (chunk + 12);
    if (width > 0x7fffffffu || height > 0x7fffffffu)
        return {};

    return picture (Type::png, width, height);
}

/** libjpeg's search for the next marker: stray bytes before 0xFF are passed over, fill bytes
    0xFF are skipped, and 0xFF 0x00 is a stuffed byte, not a marker. Returns the marker code.
*/
bool nextJpegMarker (Bytes& bytes, int& marker)
{
    for (;;)
    {
        int byte = 0;
        bytes.skipTo (0xff);
        if (! bytes.next (byte))
            return false;

        do
            if (! bytes.next (byte))
                return false;
        while (byte == 0xff);

        if (byte != 0)
        {
            marker = byte;
            return true;
        }
    }
}

/** The scans that follow the frame header, counted up to one more than maxJpegScans: each
    start-of-scan marker the same walk reaches, up to the end of the image. */
int countJpegScans (Bytes& bytes)
{
    int scans = 0;
    int marker = 0;
    while (scans <= maxJpegScans && nextJpegMarker (bytes, marker) && marker != 0xd9)
    {
        const bool hasLength = marker != 0x01 && (marker < 0xd0 || marker > 0xd8);
        if (! hasLength)
            continue;

        const auto* length = bytes.take (2);
        if (length == nullptr)
            break;
        bytes.skip ((size_t) juce::jmax (0, bigEndian16 (length) - 2));
        if (marker == 0xda)
            ++scans;
    }
    return scans;
}

Info jpegInfo (Bytes bytes)
{
    bytes.skip (2); // the start-of-image marker

    for (;;)
    {
        int marker = 0;
        if (! nextJpegMarker (bytes, marker))
            return {};

        switch (marker)
        {
            // The frames libjpeg decodes: baseline, extended, progressive, and both arithmetic
            // ones. Its first frame header is the picture's size (a second one is an error).
            case 0xc0:
            case 0xc1:
            case 0xc2:
            case 0xc9:
            case 0xca:
            {
                const auto* frame = bytes.take (7); // length, precision, height, width
                if (frame == nullptr)
                    return {};
                auto info = picture (Type::jpeg, bigEndian16 (frame + 5), bigEndian16 (frame + 3));
                bytes.skip ((size_t) juce::jmax (0, bigEndian16 (frame) - 7));
                info.scans = countJpegScans (bytes);
                return info;
            }

            // Markers without a length: restarts and TEM.
            case 0x01:
            case 0xd0:
            case 0xd1:
            case 0xd2:
            case 0xd3:
            case 0xd4:
            case 0xd5:
            case 0xd6:
            case 0xd7: break;

            // Segments libjpeg reads or skips by their length, which counts itself.
            case 0xc4: // Huffman tables
            case 0xcc: // arithmetic conditioning
            case 0xdb: // quantisation tables
            case 0xdc: // number of lines
            case 0xdd: // restart interval
            case 0xfe: // comment
            {
                const auto* length = bytes.take (2);
                if (length == nullptr)
                    return {};
                bytes.skip ((size_t) juce::jmax (0, bigEndian16 (length) - 2));
                break;
            }

            default:
                if (marker >= 0xe0 && marker <= 0xef) // application segments
                {
                    const auto* length = bytes.take (2);
                    if (length == nullptr)
                        return {};
                    bytes.skip ((size_t) juce::jmax (0, bigEndian16 (length) - 2));
                    break;
                }

                // A second start of image, the scan or the end before any frame, the frame
                // types libjpeg refuses and unknown markers: libjpeg stops with an error.
                return {};
        }
    }
}

/** One data sub-block as the framework's GIF loader reads it: its length, or -1 when cut. */
int gifDataBlock (Bytes& bytes)
{
    int length = 0;
    if (! bytes.next (length))
        return -1;
    if (length == 0)
        return 0;
    return bytes.take ((size_t) length) != nullptr ? length : -1;
}

/** Steps over an extension the way the framework's loader does; false where it stops. */
bool skipGifExtension (Bytes& bytes)
{
    int label = 0;
    if (! bytes.next (label))
        return false;

    int length = 0;
    if (label == 0xf9 && gifDataBlock (bytes) < 0) // graphic control: one block read first
        return true;

    do
        length = gifDataBlock (bytes);
    while (length > 0);

    return length >= 0;
}

void skipGifPalette (Bytes& bytes, int flags)
{
    if ((flags & 0x80) != 0)
        bytes.skip ((size_t) 3 * (size_t) (2 << (flags & 7)));
}

Info gifInfo (Bytes bytes)
{
    bytes.skip (6);
    const auto* screen = bytes.take (7); // width, height, flags, background, aspect
    if (screen == nullptr)
        return {};

    auto width = littleEndian16 (screen);
    auto height = littleEndian16 (screen + 2);
    if (width == 0 || height == 0)
        return {}; // the framework's loader gives up on an empty screen
    skipGifPalette (bytes, screen[4]);

    // The framework's loop: extensions are stepped over, any other byte but a descriptor or
    // the trailer is passed by, and the first descriptor's frame is allocated. The frames after
    // it count too, so that no frame of the file is larger than what was measured.
    bool sawFrame = false;
    for (;;)
    {
        int byte = 0;
        if (! bytes.next (byte) || byte == ';')
            break;

        if (byte == '!')
        {
            if (skipGifExtension (bytes))
                continue;
            break;
        }

        if (byte != ',')
            continue;

        const auto* descriptor = bytes.take (9); // left, top, width, height, flags
        if (descriptor == nullptr)
            break;

        const auto frameWidth = littleEndian16 (descriptor + 4);
        const auto frameHeight = littleEndian16 (descriptor + 6);
        if (frameWidth == 0 || frameHeight == 0)
            return {};

        width = juce::jmax (width, frameWidth);
        height = juce::jmax (height, frameHeight);
        sawFrame = true;

        skipGifPalette (bytes, descriptor[8]);
        bytes.skip (1); // the LZW code size, then the frame's data blocks
        int length = 0;
        do
            length = gifDataBlock (bytes);
        while (length > 0);
        if (length < 0)
            break;
    }

    return sawFrame ? picture (Type::gif, width, height) : Info {};
}
} // namespace

bool Info::fitsWithin (int maxSide, juce::int64 maxPixels) const noexcept
{
    return isPicture() && width <= maxSide && height <= maxSide
        && (juce::int64) width * (juce::int64) height <= maxPixels;
}

Info inspect (const void* data, size_t size)
{
    const Bytes bytes (data, size);

    if (bytes.startsWith ("\x89PNG\r\n\x1a\n", 8))
        return pngInfo (bytes);
    if (bytes.startsWith ("\xff\xd8\xff", 3))
        return jpegInfo (bytes);
    if (bytes.startsWith ("GIF87a", 6) || bytes.startsWith ("GIF89a", 6))
        return gifInfo (bytes);
    return {};
}

Info inspect (const juce::File& file, juce::int64 maxBytes)
{
    const auto content = readRegularFile (file, maxBytes);
    return content.isOk() ? inspect (content.data.getData(), content.data.getSize()) : Info {};
}

juce::Image decode (const void* data, size_t size, int maxSide, juce::int64 maxPixels)
{
    const auto info = inspect (data, size);
    if (! info.fitsWithin (maxSide, maxPixels) || info.hasTooManyScans())
        return {};

    juce::Image image;

    switch (info.type)
    {
        case Type::png: image = PictureDecoders::decodePng (data, size, maxSide, maxPixels); break;
        case Type::jpeg:
            image = PictureDecoders::decodeJpeg (data, size, maxSide, maxPixels);
            break;

        // Measured, never decoded: the framework's GIF loader takes the file's LZW code size on
        // trust and writes past its tables when it is above 12 bits.
        case Type::gif:
        case Type::none: break;
    }

    // What was decoded must be what was measured; anything else is not trusted.
    if (image.getWidth() != info.width || image.getHeight() != info.height)
        return {};

    return image;
}

} // namespace zr5::Pictures
