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
    if (slot.isNull())
    {
        static const char* kinds[] { "ZR5_Fader_V_", "ZR5_Switch_V_", "ZR5_Switch_H_" };
        const auto name =
            juce::String (kinds[(size_t) kind]) + PanelThemes::pictureSuffix (t) + "_png";
        slot = PanelArt::picture (name.toRawUTF8());
    }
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
