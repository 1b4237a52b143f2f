/*
 * Turns preset files and component IDs into the words shown to the user. Both functions are plain
 * lookups that keep no changing state, so they can be asked again on every repaint or timer tick.
 */
#include "editor/browser/PresetBarTexts.h"

namespace zr5::PresetBarTexts
{

juce::String displayNameOf (const juce::File& preset)
{
    if (preset == juce::File())
        return {};

    const auto name = preset.getFileNameWithoutExtension();
    // The match is exact and case-sensitive: a file named "00 INIT" shows as "INIT", while "00
    // Init" keeps its whole name.
    return name == "00 INIT" ? juce::String ("INIT") : name;
}

juce::String helpTextFor (const juce::String& componentId)
{
    // Built once, on the first call. An ID must be spelled here exactly as its component sets it,
    // case included.
    static const std::pair<const char*, const char*> texts[] = {
        { "presetFakeShop", "Shop expansion packs" },
        { "close", "Close preset browser" },
        { "show", "Open preset browser" },
        { "presetLefty", "Go to previous preset" },
        { "presetRighty", "Go to next preset" },
        { "presetFilterByC", "Sort by tag" },
        { "presetRandomB", "Load random preset" },
        { "presetSaveB", "Save preset" },
        { "presetDeleteB", "Delete preset" },
        { "presetImportB", "Import preset pack" },
        { "presetCreateB", "Create preset pack" },
        { "presetEditPack", "Edit pack" },
        { "presetSignleColour", "Tag preset" },
        { "DARK", "COLOR: GREY" },
        { "BLUE", "COLOR: BLUE" },
        { "PURPLE", "COLOR: PURPLE" },
        { "ORANGE", "COLOR: ORANGE" },
        { "BYPASS", "BYPASS" },
        { "CC", "MIDI CC" },
        { "VEL", "VELOCITY" },
        { "MONOPOLYSLIDER", "MONO/POLY" },
        { "RES", "RESET" },
        { "eye", "SHOW/HIDE" },
        { "goto", "GO TO PACK" },
    };

    // The first match wins, and its text is capitalised on the way out: "Save preset" leaves as
    // "SAVE PRESET".
    for (const auto& [id, text] : texts)
        if (componentId == id)
            return juce::String (text).toUpperCase();

    return {};
}

} // namespace zr5::PresetBarTexts
