#pragma once

#include "presets/LibraryFolders.h"

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** Where a pack's picture comes from and which part of it a row shows. */
namespace Thumbnails
{
/** The name pictures are looked up by: a folder's name, or a file's name without extension. */
juce::String baseNameOf (const juce::File& item);

/** The picture of a pack (or preset): for each extension ".jpg", ".jpeg", ".png", ".bmp" in turn,
    the user's image in the custom folder, else the thumbnail; the first that exists wins.
    Without any, the thumbnails folder's "_DEFAULT.png" (which may be missing too).
*/
juce::File findPictureFor (const juce::File& item, const LibraryFolders& folders);

/** The centred square of a w × h picture: the whole height of a wide one, the whole width of a
    tall one.
*/
juce::Rectangle<int> squareCut (int width, int height);

/** The band a pack header row shows: the full width, 20 % of the height from 40 % down. */
juce::Rectangle<int> headerBandCut (int width, int height);

/** The largest places the browser draws a pack's picture, in design pixels: a pack header row
    across the preset table, and a pack row's square.
*/
constexpr int headerRowWidth = 817;
constexpr int headerRowHeight = 35;
constexpr int packSquareSide = 144;

/** The size a w × h picture is stored at as a pack image: scaled down, keeping its proportions,
    to the least that still fills both places at twice the design's pixel density (a header
    row's band and a pack row's square), and to at most Pictures::maxShownSide a side; never
    scaled up, never below one pixel.
*/
juce::Point<int> storedSize (int width, int height);

/** The picture scaled down to the size, by halves first and then to the size: one step of
    bilinear filtering from far above would only pick every few pixels.
*/
juce::Image scaledDown (juce::Image image, juce::Point<int> size);

/** A decoded picture as the browser keeps it: turned upright as its Exif orientation says
    (PictureOrientation) and scaled down to the storedSize of its upright size.
*/
juce::Image uprightAtStoredSize (const juce::Image& decoded, int orientation);
} // namespace Thumbnails

} // namespace zr5
