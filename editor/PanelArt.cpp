#include "editor/PanelArt.h"

#include <ZR5Art.h>

namespace zr5
{

JUCE_IMPLEMENT_SINGLETON (PanelArt)

PanelArt::~PanelArt()
{
    clearSingletonInstance();
}

juce::Image PanelArt::picture (const char* resourceName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& held = getInstance()->pictures;
    const std::string name (resourceName);
    if (auto found = held.find (name); found != held.end())
        return found->second;

    juce::Image decoded;
    int size = 0;
    if (auto* data = ZR5Art::getNamedResource (resourceName, size))
        decoded = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    held.emplace (name, decoded);
    return decoded;
}

std::shared_ptr<const juce::XmlElement> PanelArt::document (const char* resourceName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& held = getInstance()->documents;
    const std::string name (resourceName);
    if (auto found = held.find (name); found != held.end())
        return found->second;

    std::shared_ptr<const juce::XmlElement> parsed;
    int size = 0;
    if (auto* data = ZR5Art::getNamedResource (resourceName, size))
        parsed = juce::parseXML (juce::String::fromUTF8 (data, size));
    held.emplace (name, parsed);
    return parsed;
}

} // namespace zr5
