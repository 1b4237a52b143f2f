#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <list>
#include <memory>

namespace zr5
{

/** The background as it was last drawn, shared by the editors of every instance in the
    process: what a buffered component keeps for itself, kept beyond its editor so that the next
    opening draws the 2174 x 836 picture with its labels once instead of painting it again
    through the scaling transform.

    A drawing is found by everything the background's paint depends on: the theme, the labels
    document (held here, so no other document can take its address while its drawing is kept),
    the pitch overlay and the size of the drawing in pixels at its scale. The last few are kept;
    message thread only.
*/
class BackgroundPictures : private juce::DeletedAtShutdown
{
public:
    struct Key
    {
        int theme = 0;
        std::shared_ptr<const juce::XmlElement> labels;
        bool pitchOverlay = false;
        juce::Rectangle<int> bounds;
        float scale = 1.0f;

        bool operator== (const Key& other) const noexcept;
    };

    ~BackgroundPictures() override;

    /** The drawing kept for the key, or a null image. */
    static juce::Image find (const Key& key);

    /** Keeps a drawing for the key, dropping the least recently used beyond `capacity`. */
    static void keep (const Key& key, const juce::Image& drawing);

    /** Forgets every drawing (a test's fresh start). */
    static void clear();

    /** How many drawings are kept at most: a theme or two at a size or two. */
    static constexpr size_t capacity = 4;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (BackgroundPictures)

private:
    BackgroundPictures() = default;

    struct Entry
    {
        Key key;
        juce::Image drawing;
    };
    std::list<Entry> entries; // most recently used first

    JUCE_DECLARE_NON_COPYABLE (BackgroundPictures)
};

} // namespace zr5
