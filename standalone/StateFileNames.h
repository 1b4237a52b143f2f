#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** The extension of a product's state files ("Save current state..."): the letters and digits
    of its name in lower case, then "state", so ".zr5state" for "ZR-5" and ".zr5marlitstate" for
    "ZR-5 Marlit". Empty for a name without letters or digits.
*/
juce::String stateFileSuffixFor (const juce::String& productName);

/** Where a state chooser opens when nothing chosen before can be used: the documents folder
    where it exists, else the home folder (a system without a documents folder has no other).
*/
juce::File defaultStateFolder (const juce::File& documents, const juce::File& home);

/** The file or folder a state chooser starts at: the one chosen last while its folder exists
    (a folder chosen last: while it exists itself); otherwise `fallbackFolder`. `lastChosen` is
    juce::File() when nothing was chosen yet.
*/
juce::File stateChooserStart (const juce::File& lastChosen, const juce::File& fallbackFolder);

/** The file a state save offers: the state file chosen last, where stateChooserStart keeps it;
    otherwise the product's name with its state extension in the folder it starts at.
*/
juce::File stateFileToOffer (const juce::File& lastChosen, const juce::File& fallbackFolder,
                             const juce::String& productName);

} // namespace zr5
