/*
 * Picks the picture file for a pack or preset, computes which part of it a row shows, and reduces
 * a decoded picture to the size worth keeping. The parts share no state. For storing,
 * uprightAtStoredSize asks storedSize for the target, has scaledDown reach it, and turns the
 * result last.
 */
#include "presets/Thumbnails.h"

#include "presets/PictureOrientation.h"
#include "presets/Pictures.h"

namespace zr5::Thumbnails
{

juce::String baseNameOf (const juce::File& item)
{
    return item.isDirectory() ? item.getFileName() : item.getFileNameWithoutExtension();
}

juce::File findPictureFor (const juce::File& item, const LibraryFolders& folders)
{
    const auto base = baseNameOf (item);

    if (base.isNotEmpty())
    {
        // The extension outranks the folder: a ".jpg" thumbnail wins over a custom ".png" of the
        // same base name.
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
    // A 300 × 200 picture gives side 200 at x 50, y 0; negative sizes give an empty square.
    const auto side = juce::jmax (0, juce::jmin (width, height));
    return { (width - side) / 2, (height - side) / 2, side, side };
}

juce::Rectangle<int> headerBandCut (int width, int height)
{
    return { 0, (int) (0.4 * height), juce::jmax (0, width), (int) (0.2 * height) };
}

juce::Point<int> storedSize (int width, int height)
{
    if (width < 1 || height < 1)
        return {};

    // The header band is the full width and a fifth of the height, drawn to fill the row.
    constexpr double density = 2.0;
    const double w = width, h = height;
    // The largest of the three needs wins, so every place is filled. For 3000 × 2000 they are
    // about 0.545, 0.175 and 0.144, giving 1634 × 1089 unless maxShownSide asks for less.
    const auto fills =
        juce::jmax (density * headerRowWidth / w, density * headerRowHeight / (0.2 * h),
                    density * packSquareSide / juce::jmin (w, h));
    const auto scale = juce::jmin (1.0, fills, (double) Pictures::maxShownSide / juce::jmax (w, h));

    return { juce::jlimit (1, width, juce::roundToInt (w * scale)),
             juce::jlimit (1, height, juce::roundToInt (h * scale)) };
}

juce::Image scaledDown (juce::Image image, juce::Point<int> size)
{
    // Needs a size of at least 1 × 1, since zero sides would keep this condition true forever.
    // From 4000 × 3000 to 900 × 675 it stops at 1000 × 750, leaving a last step of less than half.
    while (image.getWidth() / 2 >= size.x && image.getHeight() / 2 >= size.y)
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2,
                                juce::Graphics::highResamplingQuality);

    return image.getBounds().getBottomRight() == size
        ? image
        : image.rescaled (size.x, size.y, juce::Graphics::highResamplingQuality);
}

juce::Image uprightAtStoredSize (const juce::Image& decoded, int orientation)
{
    if (! decoded.isValid())
        return decoded;

    // Scaled first, in the stored picture's own sides, so that only the small one is turned.
    const bool swapped = PictureOrientation::swapsSides (orientation);
    // storedSize must see the upright sides, because its width and height rules differ; the result
    // is then swapped back to match the picture still unturned.
    const auto upright = swapped ? storedSize (decoded.getHeight(), decoded.getWidth())
                                 : storedSize (decoded.getWidth(), decoded.getHeight());
    const auto size = swapped ? juce::Point<int> (upright.y, upright.x) : upright;
    return PictureOrientation::upright (scaledDown (decoded, size), orientation);
}

} // namespace zr5::Thumbnails
