#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>

namespace zr5
{

/** The panel's embedded art, decoded once per process and shared by every editor of every
    instance: pictures decoded on first use and parsed SVG documents. A host opens and closes
    editors constantly, and a picture decoded again on every opening is most of a cold opening's
    cost; the framework's own image cache lets a picture go a few seconds after its last editor
    closes.

    Message thread only. The holder is deleted with the framework's other shared objects at
    shutdown, after the last editor; what it hands out stays valid while anybody holds it.
*/
class PanelArt : private juce::DeletedAtShutdown
{
public:
    ~PanelArt() override;

    /** The picture of an embedded resource ("ZR5_BG_B_png"), decoded the first time; a null
        image for a name that is not embedded or does not decode.
    */
    static juce::Image picture (const char* resourceName);

    /** The parsed document of an embedded SVG resource, parsed the first time; nullptr for a
        name that is not embedded or does not parse. Documents are shared: nobody changes them.
    */
    static std::shared_ptr<const juce::XmlElement> document (const char* resourceName);

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (PanelArt)

private:
    PanelArt() = default;

    std::map<std::string, juce::Image> pictures;
    std::map<std::string, std::shared_ptr<const juce::XmlElement>> documents;

    JUCE_DECLARE_NON_COPYABLE (PanelArt)
};

} // namespace zr5
