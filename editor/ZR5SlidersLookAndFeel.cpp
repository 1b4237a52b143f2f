/*
 * Serves fader and switch pictures by theme from a cache filled on demand: picture loads a missing
 * slot through PanelArt, and pickPicture keeps a control's image in step with it.
 */
#include "editor/ZR5SlidersLookAndFeel.h"

#include "editor/PanelArt.h"
#include "editor/PanelThemes.h"

namespace zr5
{

ZR5SlidersLookAndFeel::ZR5SlidersLookAndFeel() = default;

juce::Image ZR5SlidersLookAndFeel::picture (Picture kind) const
{
    // Fetched on first use: a theme nobody picks is never decoded.
    const auto t = PanelThemes::lookupIndex (theme);
    auto& slot = pictures[(size_t) kind][(size_t) t];
    // A fetch that yields a null image leaves the slot empty, so the next call tries again.
    if (slot.isNull())
        slot = PanelArt::picture (PanelThemes::sliderPictureName ((int) kind, t));
    return slot;
}

void ZR5SlidersLookAndFeel::pickPicture (const ZR5SlidersLookAndFeel* look, Picture kind,
                                         juce::Image& current)
{
    const auto picture = look != nullptr ? look->picture (kind) : juce::Image();
    if (picture.isNull())
        current = {};
    else if (picture != current)
        current = picture;
}

} // namespace zr5
