/*
 * Turns a PresetSound into preset text and puts it on disk. writePresetFile settles the
 * destination through cleanedPresetFile, moves a file from the old name to the new one, then
 * writes the text from createPresetText to a temporary file that replaces the destination. Its
 * failure exits return an empty File.
 */
#include "presets/PresetWriter.h"

namespace zr5
{

namespace
{
const char* const lineEnd = "\r\n";

void appendEntry (juce::String& text, const juce::String& name, float value)
{
    text << "<PARAM id=\"" << name << "\"  value=\"" << formatPresetNumber (value) << "\"/> "
         << lineEnd;
}
} // namespace

juce::String cleanedPresetFileName (const juce::String& fileName)
{
    const auto pound = juce::String::charToString ((juce::juce_wchar) 0xa3);
    return fileName.replace ("&", "and").replace (pound, {}).removeCharacters ("$\"");
}

juce::String createPresetText (const PresetSound& sound)
{
    juce::String text;
    text << "<?xml version=\"1.0\" encoding=\"ISO8859-1\"?>" << lineEnd << "<ZRSY01>" << lineEnd;

    for (const auto& parameter : sound.parameters)
    {
        const auto name = presetEntryNameFor (parameter.displayName);
        // Tested after the cut: a display name "Arp Speed Sync'd" becomes "Arp Speed Sync'",
        // matches an extra and is left to the loop over the extras.
        if (! isPresetExtraName (name))
            appendEntry (text, name, parameter.normalisedValue);
    }

    const auto& x = sound.extras;
    // Same order as presetExtraNames. The default arpSpeedSync of 4 is divided by 9 and stored as
    // 0.444444.
    const std::array<float, numPresetExtras> stored {
        x.chorusAmount, x.lfoFadeAmount,       x.chaosAmount,       x.arpIsOn,        x.arpSync,
        x.arpSpeed,     x.arpSpeedSync / 9.0f, x.arpPattern * 0.5f, x.arpRange * 0.5f
    };

    for (size_t i = 0; i < stored.size(); ++i)
        appendEntry (text, presetExtraNames[i], stored[i]);

    text << "</ZRSY01>";
    return text;
}

juce::File cleanedPresetFile (const juce::File& target)
{
    const auto name = target.getFileName();
    const auto cleaned = cleanedPresetFileName (name);

    if (cleaned == name)
        return target;

    // A name made only of "$" signs ends here.
    if (cleaned.isEmpty())
        return {};

    return target.getSiblingFile (cleaned);
}

juce::File writePresetFile (const juce::File& target, const PresetSound& sound)
{
    if (target == juce::File())
        return {};

    auto destination = cleanedPresetFile (target);
    if (destination == juce::File())
        return {};

    // The save goes to the cleaned name, also when a preset already has it: whether to replace
    // one is asked before saving, not answered here with a numbered copy.
    if (destination != target && target.existsAsFile() && ! destination.isDirectory())
        target.moveFileTo (destination);

    if (destination.isDirectory() || ! destination.getParentDirectory().isDirectory())
        return {};

    // The temporary file is deleted when this object goes, so the early returns below leave none
    // behind.
    const juce::TemporaryFile temporary (destination, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return {};

        const auto text = createPresetText (sound).toStdString();
        if (! out.write (text.data(), text.size()))
            return {};

        // The stream buffers its output, so a write error may show only after the flush. The
        // block's end then closes the stream before the file is moved into place.
        out.flush();
        if (out.getStatus().failed())
            return {};
    }

    return temporary.overwriteTargetFileWithTemporary() ? destination : juce::File();
}

} // namespace zr5
