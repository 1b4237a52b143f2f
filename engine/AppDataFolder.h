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

/** Where a file chooser opens when nothing chosen before can be used: the documents folder where
    it exists, else the home folder (a system without a documents folder has no other).
*/
juce::File defaultChooserFolder (const juce::File& documents, const juce::File& home);

/** The file or folder a chooser starts at: the one chosen last while its folder exists (a folder
    chosen last: while it exists itself); otherwise `fallbackFolder`. `lastChosen` is juce::File()
    when nothing was chosen yet.
*/
juce::File chooserStart (const juce::File& lastChosen, const juce::File& fallbackFolder);

/** chooserStart, falling back on this user's documents folder, else the home folder. */
juce::File chooserStartHere (const juce::File& lastChosen);

} // namespace zr5
