// Any text given to the XML reader underneath presets and saved states: it returns an element
// tree or nothing, in one pass, and what it returns can be walked and written out again.

#include "tests/fuzz/FuzzSupport.h"

#include "engine/dsp/TextDecoding.h"
#include "engine/dsp/XmlReader.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    if (auto root = zr5::parseXml (zr5::decodeText (data, size), 8))
    {
        for (int i = 0; i < root->getNumAttributes(); ++i)
            juce::ignoreUnused (root->getAttributeName (i).length(),
                                root->getAttributeValue (i).length());
        juce::ignoreUnused (root->toString().length());
    }
    return 0;
}
