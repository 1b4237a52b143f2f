#include "presets/ThumbnailCache.h"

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

juce::Image ThumbnailCache::load (const juce::File& file) const
{
    if (! file.existsAsFile() || file.getSize() > limits.maxFileBytes)
        return {};

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};

    const auto size = Thumbnails::declaredSize (stream);
    if (size.isEmpty() || size.getWidth() > limits.maxSide || size.getHeight() > limits.maxSide)
        return {};

    stream.setPosition (0);
    auto* format = juce::ImageFileFormat::findImageFormatForStream (stream);
    if (format == nullptr)
        return {};

    auto image = format->decodeImage (stream);

    // The header may lie; what was decoded counts.
    if (image.getWidth() > limits.maxSide || image.getHeight() > limits.maxSide)
        return {};

    return image;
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
