#pragma once

#include "presets/Pictures.h"

#include <juce_graphics/juce_graphics.h>

#include <list>

namespace zr5
{

/** The decoded pack pictures of the browser, shared by every row.

    A picture is kept as the browser draws it: turned upright as its Exif orientation says, and
    scaled down to Thumbnails::storedSize, so that a camera picture placed by hand takes a few
    megabytes and is decoded once, not again at every repaint round because two of them filled
    the cache.

    An entry is keyed by the file's path and modification time, so a picture replaced on disk is
    read again. Files larger than maxFileBytes, and pictures whose content makes them larger than
    maxSide pixels on a side (Pictures::inspect), are refused before anything is decoded; the
    entries held never take more than maxCacheBytes of pixels (the oldest used go first). clear()
    drops every entry: the framework's own image cache cannot be emptied without reaching other
    plug-ins in the same process.

    Message thread only.
*/
class ThumbnailCache
{
public:
    struct Limits
    {
        juce::int64 maxFileBytes = 10'000'000;
        int maxSide = Pictures::maxShownSide; ///< never above it
        size_t maxCacheBytes = 96 * 1024 * 1024;
    };

    ThumbnailCache() = default;
    explicit ThumbnailCache (Limits newLimits)
        : limits (newLimits)
    {
    }

    /** The picture of a file; a null image when it is missing, too large or cannot be decoded. */
    juce::Image get (const juce::File& file);

    /** Drops every entry. */
    void clear();

    /** Bytes of pixels held now. */
    size_t bytesHeld() const { return held; }

    int numEntries() const { return (int) entries.size(); }

    /** How many pictures have been decoded, since the cache was made. */
    int decodes() const { return decoded; }

private:
    struct Entry
    {
        juce::String path;
        juce::Time modified;
        juce::Image image;
        size_t bytes = 0;
    };

    juce::Image load (const juce::File& file);
    void trimTo (size_t budget);

    Limits limits;
    std::list<Entry> entries; ///< most recently used first
    size_t held = 0;
    int decoded = 0;
};

} // namespace zr5
