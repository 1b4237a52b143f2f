/*
 * Builds the products' folder paths from one root and picks where file choosers open. The
 * functions only compute paths and test for folders; they create nothing on disk.
 */
#include "engine/AppDataFolder.h"

namespace zr5
{

juce::File machineDataFolder()
{
    // JUCE reads XDG_CONFIG_HOME only from user-dirs.dirs; the environment variable comes first.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    // An unset, empty or relative value is passed over, since a relative one would depend on the
    // working directory.
    if (juce::File::isAbsolutePath (fromEnvironment))
        return juce::File (fromEnvironment);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File settingsFolderFor (const juce::String& productName)
{
    return machineDataFolder().getChildFile ("KIVO Audio/settings/" + productName);
}

juce::File presetsFolderFor (const juce::String& productName)
{
    return machineDataFolder().getChildFile ("KIVO Audio/presets/" + productName);
}

juce::File defaultChooserFolder (const juce::File& documents, const juce::File& home)
{
    // Only the documents folder is tested; home is returned as it is.
    return documents.isDirectory() ? documents : home;
}

juce::File chooserStart (const juce::File& lastChosen, const juce::File& fallbackFolder)
{
    // The parent test accepts a file that is not written yet, such as a new save name, while its
    // folder exists.
    if (lastChosen.isDirectory() || lastChosen.getParentDirectory().isDirectory())
        return lastChosen;

    return fallbackFolder;
}

juce::File chooserStartHere (const juce::File& lastChosen)
{
    return chooserStart (
        lastChosen,
        defaultChooserFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                              juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}

} // namespace zr5
