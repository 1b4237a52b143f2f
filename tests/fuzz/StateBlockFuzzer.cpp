// Any block a host hands back as saved state, read by the validating reader both products use
// before either processor sees the XML.

#include "tests/fuzz/FuzzSupport.h"

#include "engine/dsp/StateBlock.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    if (auto xml = zr5::parseStateBlock (data, (int) size))
        juce::ignoreUnused (xml->toString().length());
    return 0;
}
