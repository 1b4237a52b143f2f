/*
 * Builds the typeface from font data compiled into the program on the first call; later calls and
 * every font share it.
 */
#include "editor/widgets/EmbeddedFont.h"

#include <ZR5Font.h>

namespace zr5::EmbeddedFont
{

juce::Typeface::Ptr typeface()
{
    static juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
        ZR5Font::InterSemiBold_otf, (size_t) ZR5Font::InterSemiBold_otfSize);
    return face;
}

juce::Font withHeight (float height)
{
    return juce::Font (typeface()).withHeight (height);
}

} // namespace zr5::EmbeddedFont
