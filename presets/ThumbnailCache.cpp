/*
 * Serves decoded pictures from a list kept in order of use. get looks for the path, compares the
 * modification time, and on a miss calls load and then trimTo to make room. held is the sum of the
 * entries' bytes, so each insertion and removal must adjust it too.
 */
#include "presets/ThumbnailCache.h"

#include "presets/PictureOrientation.h"
#include "presets/Pictures.h"
#include "presets/RegularFiles.h"
#include "presets/Thumbnails.h"

namespace zr5
{

namespace
{
size_t pixelBytes (const juce::Image& image)
{
    return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * 4 : 0;
}
} // namespace

juce::Image ThumbnailCache::get (const juce::File& file)
{
    const auto path = file.getFullPathName();
    // Taken before the load, so a file modified during it mismatches at the next call and is
    // decoded again.
    const auto modified = file.getLastModificationTime();

    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->path != path)
            continue;

        if (it->modified == modified)
        {
            entries.splice (entries.begin(), entries, it);
            return entries.front().image;
        }

        held -= it->bytes;
        entries.erase (it);
        break;
    }

    auto image = load (file);
    const auto bytes = pixelBytes (image);

    // A failed load counts 0 bytes and is kept too, so a broken file is not retried while its
    // entry stays. A picture above the whole budget is returned but not kept, and the subtraction
    // below cannot wrap.
    if (bytes <= limits.maxCacheBytes)
    {
        trimTo (limits.maxCacheBytes - bytes);
        entries.push_front ({ path, modified, image, bytes });
        held += bytes;
    }

    return image;
}

void ThumbnailCache::clear()
{
    entries.clear();
    held = 0;
}

juce::Image ThumbnailCache::load (const juce::File& file)
{
    const auto content = readRegularFile (file, limits.maxFileBytes);
    if (! content.isOk())
        return {};

    ++decoded;
    const auto side = juce::jmin (limits.maxSide, Pictures::maxShownSide);
    const auto& bytes = content.data;
    return Thumbnails::uprightAtStoredSize (
        Pictures::decode (bytes.getData(), bytes.getSize(), side, (juce::int64) side * side),
        PictureOrientation::ofJpeg (bytes.getData(), bytes.getSize()));
}

void ThumbnailCache::trimTo (size_t budget)
{
    while (held > budget && ! entries.empty())
    {
        held -= entries.back().bytes;
        entries.pop_back();
    }
}

} // namespace zr5
