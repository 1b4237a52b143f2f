#include "editor/ZR5SlidersLookAndFeel.h"

#include "editor/PanelThemes.h"

#include <ZR5Art.h>

namespace zr5
{

namespace
{
juce::Image embedded (const juce::String& name)
{
    int size = 0;
    const auto resource = name.replaceCharacter ('.', '_');
    if (auto* data = ZR5Art::getNamedResource (resource.toRawUTF8(), size))
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}
} // namespace

ZR5SlidersLookAndFeel::ZR5SlidersLookAndFeel()
{
    static const char* kinds[] { "ZR5_Fader_V_", "ZR5_Switch_V_", "ZR5_Switch_H_" };
    for (size_t k = 0; k < 3; ++k)
        for (int t = 0; t < PanelThemes::count; ++t)
            pictures[k][(size_t) t] =
                embedded (juce::String (kinds[k]) + PanelThemes::pictureSuffix (t) + ".png");
}

juce::Image ZR5SlidersLookAndFeel::picture (Picture kind) const
{
    return pictures[(size_t) kind][(size_t) PanelThemes::lookupIndex (theme)];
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
