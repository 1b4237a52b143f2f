#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** The machine-wide folder under which the products keep their presets and settings.

    On Linux this is the user's configuration folder (XDG_CONFIG_HOME, else ~/.config), the one
    place every build of the products agrees on. Everything on disk is found from here.
*/
juce::File machineDataFolder();

/** The folder of the synthesizer's settings: machineDataFolder()/KIVO Audio/settings/<product>. */
juce::File settingsFolderFor (const juce::String& productName);

/** The folder of the synthesizer's preset packs: machineDataFolder()/KIVO Audio/presets/<product>.
 */
juce::File presetsFolderFor (const juce::String& productName);

} // namespace zr5
