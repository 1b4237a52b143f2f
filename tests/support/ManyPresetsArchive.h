#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace test
{

/** The text of a preset with one parameter, told apart by its label. */
inline juce::String presetText (const juce::String& label)
{
    return "<ZRSY01 label=\"" + label + "\"><PARAM id=\"Volume\" value=\"0.5\"/></ZRSY01>";
}

/** The text of the archive's preset number i. */
inline juce::String manyPresetsText (int i)
{
    return presetText (juce::String (i));
}

/** Writes a pack archive of `count` tiny presets, "Preset <i>.kivo" holding manyPresetsText (i),
    then the extra entries (name and content), or the extra entries first, and returns it. Stored
    without compression, so even thousands of entries take a moment.
*/
inline juce::File
writeManyPresetsArchive (const juce::File& file, int count,
                         const std::vector<std::pair<juce::String, juce::MemoryBlock>>& extra = {},
                         bool extraFirst = false)
{
    const juce::Time time (2024, 0, 1, 12, 0);
    juce::ZipFile::Builder builder;
    const auto add = [&] (const juce::String& name, const juce::MemoryBlock& bytes)
    { builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, name, time); };
    const auto addExtra = [&]
    {
        for (const auto& [name, bytes] : extra)
            add (name, bytes);
    };
    if (extraFirst)
        addExtra();
    for (int i = 0; i < count; ++i)
    {
        const auto text = manyPresetsText (i);
        add ("Preset " + juce::String (i) + ".kivo",
             juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }
    if (! extraFirst)
        addExtra();

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    builder.writeToStream (out, nullptr);
    return file;
}

/** The names of an archive's entries, in its order. */
inline juce::StringArray archiveEntryNames (const juce::File& archive)
{
    juce::ZipFile zip (archive);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);
    return names;
}

} // namespace test
