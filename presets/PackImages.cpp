/*
 * Takes a picked file or a block of bytes through reading, checking, decoding and scaling, and
 * writes the outcome as a pack's custom picture. Bytes are read under a size limit and judged by
 * what Pictures::inspect reports before anything is decoded. The outcome travels as a PackImage
 * whose check tells where it stopped. storePackImage turns away one that was not accepted, so
 * preparing has to come before storing. No state is kept between calls.
 */
#include "presets/PackImages.h"

#include "presets/PictureOrientation.h"

#include "presets/ItemNames.h"
#include "presets/Pictures.h"
#include "presets/RegularFiles.h"
#include "presets/Thumbnails.h"

namespace zr5
{

namespace
{
bool isPackImageType (Pictures::Type type)
{
    return type == Pictures::Type::png || type == Pictures::Type::jpeg;
}

// The type is judged first, so bytes of another kind are reported as such and not by their scans
// or size. Both limits count: 20000 by 100 pixels is only 2 million but fails on its side, while
// 10000 by 5000 passes the side limit of 16384 and fails with 50 million pixels.
PackImageCheck checkInfo (const Pictures::Info& info)
{
    if (! isPackImageType (info.type))
        return PackImageCheck::notAPicture;
    if (info.hasTooManyScans())
        return PackImageCheck::tooComplex;
    return info.fitsWithin (maxPackImageSide, maxPackImagePixels) ? PackImageCheck::accepted
                                                                  : PackImageCheck::tooBig;
}

/** Reads a picked file within maxPackImageBytes: a pipe, a device or a link to one is refused
    unread. Returns accepted when the bytes were read. */
PackImageCheck readPicked (const juce::File& picture, juce::MemoryBlock& bytes)
{
    // The caller's block is filled only for ok; every other status leaves it as it was.
    auto content = readRegularFile (picture, maxPackImageBytes);
    switch (content.status)
    {
        case FileStatus::ok: bytes = std::move (content.data); return PackImageCheck::accepted;
        case FileStatus::tooLarge: return PackImageCheck::tooBig;
        case FileStatus::unreadable: return PackImageCheck::missing;
        case FileStatus::notAFile: break;
    }

    // This status covers several cases: something that exists and is no folder is notAFile, while
    // a folder or an empty path counts as missing.
    return picture.exists() && ! picture.isDirectory() ? PackImageCheck::notAFile
                                                       : PackImageCheck::missing;
}

// Any type but png is written as a jpeg, so the type must have passed isPackImageType. A failed
// write gives an empty block, which preparePackImage turns into a refusal.
juce::MemoryBlock encoded (const juce::Image& image, Pictures::Type type)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);

    const bool written = type == Pictures::Type::png ? png.writeImageToStream (image, out)
                                                     : jpeg.writeImageToStream (image, out);
    return written ? out.getMemoryBlock() : juce::MemoryBlock();
}
} // namespace

juce::String packImageCheckMessage (PackImageCheck check)
{
    // The texts begin with a space because they follow a file name. Without a default case, a
    // compiler can warn when a new check has no text.
    switch (check)
    {
        case PackImageCheck::accepted:
        case PackImageCheck::missing: break;
        case PackImageCheck::tooBig: return " is too big...";
        case PackImageCheck::notAPicture: return " is not a png or jpeg picture...";
        case PackImageCheck::tooComplex: return " is built of too many layers to show...";
        case PackImageCheck::notAFile: return " is not a plain file...";
    }

    return {};
}

bool isPackImageFile (const juce::File& file)
{
    // Only the name is judged here: a text file called "a.png" passes, and checkPackImage then
    // refuses it by its content.
    const auto extension = file.getFileExtension();
    return isRegularFile (file)
        && (extension.equalsIgnoreCase (".png") || extension.equalsIgnoreCase (".jpg")
            || extension.equalsIgnoreCase (".jpeg"));
}

PackImageCheck checkPackImage (const juce::File& image)
{
    juce::MemoryBlock content;
    const auto check = readPicked (image, content);
    return check == PackImageCheck::accepted ? checkPackImage (content) : check;
}

PackImageCheck checkPackImage (const juce::MemoryBlock& content)
{
    // Bytes handed in directly have not been through readPicked, so the limit is tested here as
    // well; exactly 10,000,000 bytes still pass.
    if ((juce::int64) content.getSize() > maxPackImageBytes)
        return PackImageCheck::tooBig;

    return checkInfo (Pictures::inspect (content.getData(), content.getSize()));
}

PackImage preparePackImage (const juce::MemoryBlock& content, const juce::String& extension)
{
    PackImage prepared;
    if ((juce::int64) content.getSize() > maxPackImageBytes)
    {
        prepared.check = PackImageCheck::tooBig;
        return prepared;
    }

    // The header is judged before decoding, so a small file that declares huge sides is refused
    // before memory is taken for its pixels.
    const auto info = Pictures::inspect (content.getData(), content.getSize());
    prepared.check = checkInfo (info);
    if (! prepared.isAccepted())
        return prepared;

    const auto picture = Pictures::decode (content.getData(), content.getSize(), maxPackImageSide,
                                           maxPackImagePixels);
    // A sound header may be followed by broken pixel data, which shows only now.
    if (! picture.isValid())
        return { PackImageCheck::notAPicture };

    // Stored upright: a camera's portrait, turned by its Exif orientation, is written turned.
    const auto orientation = info.type == Pictures::Type::jpeg
        ? PictureOrientation::ofJpeg (content.getData(), content.getSize())
        : 1;
    // An orientation that swaps the sides needs its target size worked out from swapped sides:
    // 4000 by 3000 is asked for as 3000 by 4000.
    const bool swapped = PictureOrientation::swapsSides (orientation);
    const auto size = swapped ? Thumbnails::storedSize (info.height, info.width)
                              : Thumbnails::storedSize (info.width, info.height);
    // The original bytes are kept only when the picture needs neither turning nor scaling, which
    // spares a jpeg a second lossy encoding. The bounds of an image start at 0, so their bottom
    // right corner is its width and height.
    prepared.bytes = orientation == 1 && picture.getBounds().getBottomRight() == size
        ? content
        : encoded (Thumbnails::uprightAtStoredSize (picture, orientation), info.type);
    if (prepared.bytes.isEmpty())
        return { PackImageCheck::notAPicture };

    prepared.width = size.x;
    prepared.height = size.y;
    // A png picked as "a.jpg" gets ".png"; a jpeg picked as "a.JPEG" gets ".jpeg", and one picked
    // as "a.png" gets ".jpg".
    prepared.extension = info.type == Pictures::Type::png ? ".png"
        : extension.equalsIgnoreCase (".jpeg")            ? ".jpeg"
                                                          : ".jpg";
    return prepared;
}

PackImage preparePackImage (const juce::File& picture)
{
    juce::MemoryBlock content;
    const auto check = readPicked (picture, content);
    return check == PackImageCheck::accepted
        ? preparePackImage (content, picture.getFileExtension())
        : PackImage { check };
}

bool storePackImage (const LibraryFolders& folders, const juce::String& packName,
                     const PackImage& image)
{
    const auto custom = folders.customImages();
    const auto target = childItemFor (custom, packName + image.extension);
    // makeFolder comes last because it changes the disk: a refused image or an unknown pack leaves
    // no new folder behind.
    if (! image.isAccepted() || target == juce::File()
        || ! folders.isPack (folders.packNamed (packName)) || ! makeFolder (custom))
        return false;

    // The new picture is written whole to a hidden file beside the target and then put in its
    // place, so a failed write leaves the old picture intact. The destructor removes a temporary
    // file that is left over.
    const juce::TemporaryFile written (target, juce::TemporaryFile::useHiddenFile);
    if (! written.getFile().replaceWithData (image.bytes.getData(), image.bytes.getSize())
        || ! written.overwriteTargetFileWithTemporary())
        return false;

    for (const auto& old : folders.picturesOf (custom, packName))
        if (old != target)
            old.deleteFile();

    return true;
}

bool setPackImage (const LibraryFolders& folders, const juce::File& pack, const juce::File& image)
{
    // The picture is read only for a real pack. Its bytes are in memory before storePackImage
    // deletes anything, so the pack's own image can be picked again.
    return folders.isPack (pack)
        && storePackImage (folders, pack.getFileName(), preparePackImage (image));
}

} // namespace zr5
