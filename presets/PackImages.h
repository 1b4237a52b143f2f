#pragma once

#include "presets/LibraryFolders.h"

namespace zr5
{

/** A pack's custom image: what may become one, and how it is stored.

    A picture comes in from the image chooser or from an archive. It becomes the pack's image
    only when it is a PNG or JPEG by its content that decodes, and it is stored no larger than
    what the browser draws of it (Thumbnails::storedSize): a camera picture is scaled down as it
    comes in, so that the browser, which decodes nothing above Pictures::maxShownSide, shows it.
    Whatever is refused leaves the pack's pictures as they were.
*/

/** Largest pack image file accepted, in bytes. */
constexpr juce::int64 maxPackImageBytes = 10'000'000;

/** Largest picture brought in, in pixels a side and in all: it is decoded whole before it is
    scaled down (40 million pixels are 160 MB).
*/
constexpr int maxPackImageSide = 16384;
constexpr juce::int64 maxPackImagePixels = 40'000'000;

enum class PackImageCheck
{
    accepted,
    tooBig,      ///< more than maxPackImageBytes, or a picture above maxPackImageSide/-Pixels
    notAPicture, ///< not a PNG or JPEG by its content, or one that does not decode
    tooComplex,  ///< a JPEG of more scans than the decoder takes (Pictures::hasTooManyScans)
    notAFile,    ///< a pipe, a device or a link to one: nothing that is read as a file
    missing      ///< not an existing file, or one that cannot be read
};

/** What the image prompt shows after a refused file's name, empty for an accepted one. */
juce::String packImageCheckMessage (PackImageCheck check);

/** True for an existing regular file with a PNG or JPEG extension (".png", ".jpg", ".jpeg", any
 * case). */
bool isPackImageFile (const juce::File& file);

/** Whether a picked file can become a pack image, from its size and its header (nothing is
    decoded): an existing regular file of at most maxPackImageBytes holding a PNG or JPEG within
    the pixel limits.
*/
PackImageCheck checkPackImage (const juce::File& image);

/** The same check of a picture's bytes: what preparePackImage would decode. */
PackImageCheck checkPackImage (const juce::MemoryBlock& content);

/** A picture made ready to be stored as a pack image. */
struct PackImage
{
    PackImageCheck check = PackImageCheck::missing;
    juce::MemoryBlock bytes; ///< the file to store: the picture as it came, or scaled down
    juce::String extension;  ///< ".png", ".jpg" or ".jpeg", by content
    int width = 0, height = 0;

    bool isAccepted() const { return check == PackImageCheck::accepted; }
};

/** Decodes the picture and scales it down, keeping its proportions, to Thumbnails::storedSize
    (written again in its own format); one already that small is kept byte for byte. The
    extension follows the content: ".png" for a PNG, ".jpeg" for a JPEG picked under that
    extension, else ".jpg". Any thread.
*/
PackImage preparePackImage (const juce::MemoryBlock& content, const juce::String& extension);
PackImage preparePackImage (const juce::File& picture);

/** Writes a prepared image as the pack's only custom image, "custom"/<pack name><extension>,
    then deletes the pack's other custom images. Returns false, and leaves every picture as it
    was, for a refused image, a name that is no pack's, or a failed write.
*/
bool storePackImage (const LibraryFolders& folders, const juce::String& packName,
                     const PackImage& image);

/** preparePackImage and storePackImage for an existing pack and a picked file. The picked file
    is never lost, also when it is one of the pack's own custom images.
*/
bool setPackImage (const LibraryFolders& folders, const juce::File& pack, const juce::File& image);

} // namespace zr5
