#pragma once

#include "engine/AppDataFolder.h"

#include <juce_core/juce_core.h>

namespace zr5
{

/** The extension of a product's state files ("Save current state..."): the letters and digits
    of its name in lower case, then "state", so ".zr5state" for "ZR-5" and ".zr5marlitstate" for
    "ZR-5 Marlit". Empty for a name without letters or digits.
*/
juce::String stateFileSuffixFor (const juce::String& productName);

/** The file a state save offers: the state file chosen last, where chooserStart keeps it;
    otherwise the product's name with its state extension in the folder it starts at.
*/
juce::File stateFileToOffer (const juce::File& lastChosen, const juce::File& fallbackFolder,
                             const juce::String& productName);

} // namespace zr5
