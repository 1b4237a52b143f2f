#pragma once

#include "presets/PictureDecoders.h"

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** Which bytes are a picture, and how large the framework's decoders will make it.

    Picture files come from anywhere (archives, the user's folders), and a decoder allocates
    whatever size the file declares before it reads a single pixel. So a picture is identified
    by its content alone, never by its file name, and its size is read the way its decoder reads
    it: PNG's IHDR (the chunk libpng insists on first), the JPEG frame header reached by the same
    marker walk libjpeg makes (fill bytes, stray bytes and length-less markers included) and the
    scans that walk goes on to, and
    every GIF image descriptor the framework's loop can reach. Whatever is refused here is never
    decoded. All of it is plain byte reading: any thread, no allocation beyond the file read.
*/
namespace Pictures
{
enum class Type
{
    none, ///< not a picture any decoder of ours reads, or its header is cut short or broken
    png,
    jpeg,
    gif
};

struct Info
{
    Type type = Type::none;
    int width = 0;  ///< pixels; 1 or more for a picture
    int height = 0; ///< pixels; 1 or more for a picture
    int scans = 0;  ///< a JPEG's scans after its frame header, counted up to maxJpegScans + 1

    bool isPicture() const noexcept { return type != Type::none; }

    /** A JPEG of more scans than the decoder takes: refused before anything is decoded. */
    bool hasTooManyScans() const noexcept { return scans > maxJpegScans; }

    /** A picture of at most maxSide pixels a side and maxPixels pixels in all. */
    bool fitsWithin (int maxSide, juce::int64 maxPixels) const noexcept;
};

/** What the bytes are and the size their decoder allocates. For PNG and JPEG that is the
    decoded picture's size; for a GIF it is the largest width and height among its logical
    screen and all its frames (the framework decodes the first frame, which never exceeds it).
*/
Info inspect (const void* data, size_t size);

/** The same for a file: none when it is missing, not a file, or larger than maxBytes. */
Info inspect (const juce::File& file, juce::int64 maxBytes);

/** The largest picture the browser decodes, in pixels a side. */
constexpr int maxShownSide = 4096;

/** Decodes the bytes when inspect() finds a PNG or JPEG within the limits, a JPEG of at most
    maxJpegScans scans (PictureDecoders);
    a null image for anything else, when the decoder fails, or when the decoded size is not the
    measured one. GIFs are measured but never decoded. Nothing larger than the limits is ever
    allocated for pixels.
*/
juce::Image decode (const void* data, size_t size, int maxSide, juce::int64 maxPixels);
} // namespace Pictures

} // namespace zr5
