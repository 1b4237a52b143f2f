// Any file in the place of the MIDI controller map: every entry reads as a controller number or
// as no controller, and what is read survives being written and read again.

#include "tests/fuzz/FuzzSupport.h"

#include "engine/midi/MidiConfigFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    zr5::fuzz::initialiseJuce();

    static const auto file = juce::File::createTempFile (".kivo");
    file.replaceWithData (data, size);

    const auto read = zr5::MidiConfigFile::read (file);
    for (int entry : read.entries)
        if (entry < zr5::MidiConfigFile::noController || entry > 127)
            std::abort();

    const auto again = zr5::MidiConfigFile::parse (zr5::MidiConfigFile::format (read.entries));
    if (! again.intact || again.entries != read.entries)
        std::abort();

    return 0;
}
