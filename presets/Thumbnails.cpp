#include "presets/Thumbnails.h"

namespace zr5::Thumbnails
{

namespace
{
int bigEndian16 (const juce::uint8* bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

juce::Rectangle<int> pngSize (juce::InputStream& stream)
{
    // Signature (8), IHDR length and type (8), then width and height, big-endian.
    juce::uint8 header[24] {};
    if (stream.read (header, 24) != 24 || std::memcmp (header + 12, "IHDR", 4) != 0)
        return {};

    const auto width = (juce::int64) juce::ByteOrder::bigEndianInt (header + 16);
    const auto height = (juce::int64) juce::ByteOrder::bigEndianInt (header + 20);
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max())
        return { std::numeric_limits<int>::max(), std::numeric_limits<int>::max() };

    return { (int) width, (int) height };
}

juce::Rectangle<int> jpegSize (juce::InputStream& stream)
{
    stream.setPosition (2);

    // Walk the marker segments up to the first start-of-frame, which holds the size.
    for (int segments = 0; segments < 1024 && ! stream.isExhausted(); ++segments)
    {
        juce::uint8 marker[4] {};
        if (stream.read (marker, 4) != 4 || marker[0] != 0xff)
            return {};

        const int type = marker[1];
        const int length = bigEndian16 (marker + 2);
        const bool startOfFrame =
            type >= 0xc0 && type <= 0xcf && type != 0xc4 && type != 0xc8 && type != 0xcc;

        if (startOfFrame)
        {
            juce::uint8 frame[5] {};
            if (stream.read (frame, 5) != 5)
                return {};

            return { bigEndian16 (frame + 3), bigEndian16 (frame + 1) };
        }

        if (length < 2 || ! stream.setPosition (stream.getPosition() + length - 2))
            return {};
    }

    return {};
}

juce::Rectangle<int> gifSize (juce::InputStream& stream)
{
    juce::uint8 header[10] {};
    if (stream.read (header, 10) != 10)
        return {};

    return { (int) juce::ByteOrder::littleEndianShort (header + 6),
             (int) juce::ByteOrder::littleEndianShort (header + 8) };
}
} // namespace

juce::String baseNameOf (const juce::File& item)
{
    return item.isDirectory() ? item.getFileName() : item.getFileNameWithoutExtension();
}

juce::File findPictureFor (const juce::File& item, const LibraryFolders& folders)
{
    const auto base = baseNameOf (item);

    if (base.isNotEmpty())
    {
        for (const auto* extension : { ".jpg", ".jpeg", ".png", ".bmp" })
        {
            auto picture = folders.customImages().getChildFile (base + extension);
            if (! picture.exists())
                picture = folders.thumbnails().getChildFile (base + extension);

            if (picture.existsAsFile())
                return picture;
        }
    }

    return folders.thumbnails().getChildFile ("_DEFAULT.png");
}

juce::Rectangle<int> squareCut (int width, int height)
{
    const auto side = juce::jmax (0, juce::jmin (width, height));
    return { (width - side) / 2, (height - side) / 2, side, side };
}

juce::Rectangle<int> headerBandCut (int width, int height)
{
    return { 0, (int) (0.4 * height), juce::jmax (0, width), (int) (0.2 * height) };
}

juce::Rectangle<int> declaredSize (juce::InputStream& stream)
{
    juce::uint8 magic[4] {};
    const auto start = stream.getPosition();
    if (stream.read (magic, 4) != 4 || ! stream.setPosition (start))
        return {};

    if (magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G')
        return pngSize (stream);

    if (magic[0] == 0xff && magic[1] == 0xd8)
        return jpegSize (stream);

    if (magic[0] == 'G' && magic[1] == 'I' && magic[2] == 'F')
        return gifSize (stream);

    return {};
}

} // namespace zr5::Thumbnails
