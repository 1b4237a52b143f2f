#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** Where the parts of a browser row sit, by the row's size: plain arithmetic, no component. */
namespace BrowserRowLayout
{
/** What a row shows, from its file and whether it is in the preset table. */
enum class Kind
{
    pack,       ///< a pack folder in the pack table (or the save dialog's grid)
    presetFile, ///< a preset file (or a missing file) in the preset table
    packHeader, ///< a pack folder introducing its presets in the preset table
    none        ///< a file in the pack table: nothing drawn
};

Kind kindOf (const juce::File& file, bool presetListMode);

/** The left edge of a pack row's framed picture: (w - 145) / 2. */
int packLeft (int width);

struct PackRow
{
    juce::Rectangle<int> editButton, closeEditButton, editPanel, eyeButton;
    juce::Rectangle<float> clip;      ///< the rounded frame everything is drawn in
    juce::Rectangle<float> thumbnail; ///< where the square picture is drawn
    juce::Rectangle<float> frame;     ///< the outline, by selection
    juce::Rectangle<int> name;
};
PackRow packRow (int width, int height, bool selected);

struct PresetRow
{
    juce::Rectangle<int> tagButton, colourPanel, text;
};
PresetRow presetRow (int width, int height);

/** The text of a preset row: two blanks and the name without extension, "INIT" for the INIT
    preset.
*/
juce::String presetRowText (const juce::File& preset);
} // namespace BrowserRowLayout

} // namespace zr5
