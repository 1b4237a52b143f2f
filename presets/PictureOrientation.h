#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** The way a camera says its picture is to be turned: the orientation of a JPEG's Exif data, 1
    to 8 as the Exif standard numbers them (1 upright; 6 turned a quarter clockwise, the usual
    portrait from a phone; 8 a quarter the other way; 3 half a turn; 2, 4, 5 and 7 the mirrored
    forms). Decoders give the pixels as stored, so a picture shows as taken only once turned.
*/
namespace PictureOrientation
{
/** The orientation a JPEG's Exif data (APP1, its first image's directory) gives, read within the
    bytes; 1 for anything else, a PNG, or data cut short or out of range.
*/
int ofJpeg (const void* data, size_t size);

/** True when the orientation swaps width and height (5 to 8). */
bool swapsSides (int orientation);

/** The picture turned as the orientation says, upright; the picture itself for 1 or an unknown
    value.
*/
juce::Image upright (const juce::Image& picture, int orientation);
} // namespace PictureOrientation

} // namespace zr5
