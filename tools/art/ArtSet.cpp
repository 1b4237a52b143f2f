/*
 * Reads the two typefaces and gathers the generated files in memory. Pictures and documents are
 * encoded as they are added, so later changes to them have no effect, and the order of adding is
 * kept.
 */
#include "tools/art/ArtSet.h"

#include "tools/art/ArtKit.h"

namespace zr5::art
{

ArtFonts ArtFonts::load (const juce::File& fontFolder)
{
    auto read = [&] (const char* name) -> juce::Typeface::Ptr
    {
        juce::MemoryBlock data;
        if (! fontFolder.getChildFile (name).loadFileAsData (data))
            return nullptr;
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    };
    return { read ("Inter-SemiBold.otf"), read ("Inter-Bold.otf") };
}

void ArtSet::addPng (const juce::String& path, const juce::Image& image)
{
    list.push_back ({ path, encodePng (image) });
}

void ArtSet::addSvg (const juce::String& path, const SvgDocument& document)
{
    list.push_back ({ path, document.toBytes() });
}

} // namespace zr5::art
