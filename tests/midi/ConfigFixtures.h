#pragma once

// Fixtures of the controller map file tests: a temporary folder to write files into, and maps.

#include "engine/midi/MidiConfigFile.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

namespace zr5::test
{

/** A fresh folder under the system's temporary folder, deleted with everything in it. */
struct TempFolder
{
    TempFolder()
        : folder (
            juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getNonexistentChildFile (
                    "zr5-midi-test-"
                        + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                    {}))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** Writes the bytes of a text as they stand, line ends included. */
    juce::File write (const juce::String& name, const juce::String& text) const
    {
        auto f = file (name);
        f.replaceWithText (text, false, false, nullptr);
        return f;
    }

    juce::File folder;
};

/** A map with the given (entry, controller) pairs and no controller everywhere else. */
inline MidiConfigFile::Entries entriesWith (std::initializer_list<std::pair<int, int>> assignments)
{
    auto entries = MidiConfigFile::emptyEntries();
    for (auto [index, controller] : assignments)
        entries[(size_t) index] = controller;
    return entries;
}

} // namespace zr5::test
