#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** Texts of the preset bar: the name it shows and the help text of each control. */
namespace PresetBarTexts
{
/** The name the bar shows for a preset: its file name without extension ("00 INIT" as "INIT"),
    empty for no preset.
*/
juce::String displayNameOf (const juce::File& preset);

/** The help text of a control of the bar, the browser or the main panel by its component ID,
    upper-cased; the empty text for an unknown ID.
*/
juce::String helpTextFor (const juce::String& componentId);
} // namespace PresetBarTexts

} // namespace zr5
