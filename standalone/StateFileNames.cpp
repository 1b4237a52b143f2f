/*
 * Builds the name a state save starts from: a suffix made out of the product name, put on a path
 * that chooserStart supplies.
 */
#include "standalone/StateFileNames.h"

namespace zr5
{

juce::String stateFileSuffixFor (const juce::String& productName)
{
    const auto letters =
        productName.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");

    return letters.isEmpty() ? juce::String() : "." + letters + "state";
}

juce::File stateFileToOffer (const juce::File& lastChosen, const juce::File& fallbackFolder,
                             const juce::String& productName)
{
    const auto start = chooserStart (lastChosen, fallbackFolder);
    // A result equal to the fallback folder, or any other directory, still needs a file name
    // added.
    if (start != fallbackFolder && ! start.isDirectory())
        return start; // the file chosen last

    const auto suffix = stateFileSuffixFor (productName);

    if (suffix.isEmpty())
        return start;

    return start.getChildFile (juce::File::createLegalFileName (productName) + suffix);
}

} // namespace zr5
