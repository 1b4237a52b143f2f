#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <future>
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

    An opening editor asks for its theme's art ahead (`prefetchTheme`): it is decoded on worker
    threads while the panel builds, and the first look-up of a picture still decoding waits for
    it. Everything else runs on the message thread. The holder is deleted with the framework's
    other shared objects at shutdown, after the last editor (waiting for any decoding still
    running); what it hands out stays valid while anybody holds it.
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

    /** Starts decoding, on worker threads, what the panel's first frame draws in a theme (0..4;
        anything else is the first theme) that is not decoded yet. Returns the theme.
    */
    static int prefetchTheme (int theme);

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (PanelArt)

private:
    PanelArt() = default;

    /** A value made once: at hand, or still being made on a worker thread. */
    template <typename Value>
    struct Shared
    {
        Value value;
        std::shared_future<Value> pending;
    };
    template <typename Value>
    using Held = std::map<std::string, Shared<Value>>;

    template <typename Value>
    static Value lookUp (Held<Value>& held, const char* name, Value (*make) (const std::string&));
    template <typename Value>
    static void start (Held<Value>& held, const std::string& name,
                       Value (*make) (const std::string&));
    template <typename Value>
    static void waitForAll (Held<Value>& held);

    Held<juce::Image> pictures;
    Held<std::shared_ptr<const juce::XmlElement>> documents;

    JUCE_DECLARE_NON_COPYABLE (PanelArt)
};

} // namespace zr5
