#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5
{

/** The editors' embedded OpenType font (Inter SemiBold, under the SIL Open Font License). */
namespace EmbeddedFont
{
/** The typeface, made once from the embedded data. Message thread. */
juce::Typeface::Ptr typeface();

/** The font at the given height. */
juce::Font withHeight (float height);
} // namespace EmbeddedFont

} // namespace zr5
