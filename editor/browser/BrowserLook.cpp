/*
 * Supplies the shared font and two palettes of numbered colours. The browser palette starts as a
 * copy of the bar's and overrides some entries, so a change to the default also reaches the
 * browser wherever it isn't overridden.
 */
#include "editor/browser/BrowserLook.h"

#include "editor/widgets/EmbeddedFont.h"

namespace zr5
{

juce::Font browserFont()
{
    // Built on the first call and kept; callers receive a copy, so resizing theirs leaves this one
    // alone.
    static const juce::Font font =
        juce::Font (EmbeddedFont::typeface()).withHeight (14.0f).withExtraKerningFactor (0.025f);
    return font;
}

PresetPalette makeDefaultPalette()
{
    PresetPalette p;
    const juce::uint32 values[] = { 0xffffffff, 0xff191919, 0xff999999, 0xff7afcb7, 0xffff77bd,
                                    0xfffee952, 0xff323232, 0xff808080, 0,          0xff000000,
                                    0xff000000, 0,          0xffdddddd, 0xff777777, 0xff000000,
                                    0xff343434, 0xff4d4d4d, 0xff8b8b8b, 0xffffffff, 0xff242424,
                                    0xff7a7a7a, 0xff3e3e3e, 0 };
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = juce::Colour (values[i]);

    // The zeros at 8, 11 and 22 are placeholders filled here. Entry 22 derives from 20: 7a, or
    // 122, brightens to about 152.
    p[8] = juce::Colour (0xff808080).darker (0.7f);
    p[11] = juce::Colours::black.withAlpha ((juce::uint8) 0xe6);
    p[22] = p[20].brighter (0.3f);
    return p;
}

PresetPalette makeBrowserPalette()
{
    auto p = makeDefaultPalette();
    const std::pair<size_t, juce::uint32> changes[] = { { 1, 0xffdedede },  { 6, 0xff646464 },
                                                        { 8, 0xff808080 },  { 9, 0xff808080 },
                                                        { 12, 0xff2b2b2b }, { 13, 0xff727272 },
                                                        { 14, 0xffffffff }, { 20, 0xffd6d6d6 },
                                                        { 21, 0xffd6d6d6 } };
    for (const auto& [index, value] : changes)
        p[index] = juce::Colour (value);

    // Must follow the loop, since it reads the new entry 21: d6, or 214, darkens to about 164.
    p[22] = p[21].darker (0.3f);
    return p;
}

} // namespace zr5
