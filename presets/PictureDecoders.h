#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** PNG and JPEG decoding for pictures from outside, straight through libpng and libjpeg.

    The framework's own loaders cannot be given such files: its JPEG loader lets libjpeg carry on
    after an error (its error handler returns, where libjpeg expects it never to), and its PNG
    loader, built against the system's libpng, answers an error by jumping into a stack frame
    that has already returned. Here every failure of either library ends the decoding at once
    and gives a null image.

    Both read the header first and decode nothing larger than maxSide pixels a side or maxPixels
    in all; libjpeg's memory for whole-picture buffers, its number of scans and the work all its
    scans take together are held too. Any thread; callers check the bytes with Pictures::inspect
    first.
*/

/** More scans than any real progressive JPEG has (encoders write about ten); a file of
    thousands of tiny scans would otherwise keep libjpeg busy for minutes.
*/
constexpr int maxJpegScans = 200;

/** The blocks all scans of a JPEG may read together, as a multiple of the picture's blocks (of
    all its components): a progressive picture reads each block about five times over its ten
    scans. A scan reads every block of its components however little it holds, so without this a
    large picture of a hundred scans would cost a hundred full passes. A small picture may read
    a million blocks in all (a few milliseconds) whatever its size.
*/
constexpr int maxJpegBlockReadsPerBlock = 16;

namespace PictureDecoders
{
juce::Image decodePng (const void* data, size_t size, int maxSide, juce::int64 maxPixels);
juce::Image decodeJpeg (const void* data, size_t size, int maxSide, juce::int64 maxPixels);

/** The size libpng or libjpeg reads from the header, decoding nothing; (0, 0) when it refuses
    the header.
*/
juce::Point<int> pngSize (const void* data, size_t size);
juce::Point<int> jpegSize (const void* data, size_t size);
} // namespace PictureDecoders

} // namespace zr5
