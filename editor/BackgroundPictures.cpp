/*
 * Keeps a short list of finished drawings for the whole process. find() moves a hit to the front,
 * keep() adds at the front and drops from the back, so the order of the list alone decides which
 * drawing is lost first.
 */
#include "editor/BackgroundPictures.h"

namespace zr5
{

JUCE_IMPLEMENT_SINGLETON (BackgroundPictures)

bool BackgroundPictures::Key::operator== (const Key& other) const noexcept
{
    return theme == other.theme && labels == other.labels && pitchOverlay == other.pitchOverlay
        && bounds == other.bounds && scale == other.scale;
}

BackgroundPictures::~BackgroundPictures()
{
    clearSingletonInstance();
}

juce::Image BackgroundPictures::find (const Key& key)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& entries = getInstance()->entries;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        if (entry->key == key)
        {
            entries.splice (entries.begin(), entries, entry);
            return entries.front().drawing;
        }
    return {};
}

void BackgroundPictures::keep (const Key& key, const juce::Image& drawing)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& entries = getInstance()->entries;
    // An equal key is removed first so that a newer drawing replaces the old one and no key takes
    // up two of the few places.
    entries.remove_if ([&key] (const Entry& entry) { return entry.key == key; });
    entries.push_front ({ key, drawing });
    while (entries.size() > capacity)
        entries.pop_back();
}

void BackgroundPictures::clear()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (auto* pictures = getInstanceWithoutCreating())
        pictures->entries.clear();
}

} // namespace zr5
