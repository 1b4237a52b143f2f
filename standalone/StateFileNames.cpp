#include "standalone/StateFileNames.h"

namespace zr5
{

juce::String stateFileSuffixFor (const juce::String& productName)
{
    const auto letters =
        productName.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");

    return letters.isEmpty() ? juce::String() : "." + letters + "state";
}

juce::File stateFileToOffer (const juce::File& lastChosen, const juce::File& documents,
                             const juce::String& productName)
{
    if (lastChosen != juce::File() && ! lastChosen.isDirectory())
        return lastChosen;

    const auto folder = lastChosen != juce::File() ? lastChosen : documents;
    const auto suffix = stateFileSuffixFor (productName);

    if (suffix.isEmpty())
        return folder;

    return folder.getChildFile (juce::File::createLegalFileName (productName) + suffix);
}

} // namespace zr5
