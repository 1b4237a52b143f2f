/*
 * Makes pictures and documents from embedded resources and keeps them in maps by resource name.
 * start() enters a name with a future, and lookUp() later collects its value or makes a missing
 * one on the spot. The maps are touched on the message thread; the workers only run decode() or
 * parse() and return a result, so the maps need no lock.
 */
#include "editor/PanelArt.h"

#include "editor/PanelThemes.h"

#include <ZR5Art.h>

namespace zr5
{

namespace
{
juce::Image decode (const std::string& resourceName)
{
    int size = 0;
    if (auto* data = ZR5Art::getNamedResource (resourceName.c_str(), size))
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    return {};
}

std::shared_ptr<const juce::XmlElement> parse (const std::string& resourceName)
{
    int size = 0;
    if (auto* data = ZR5Art::getNamedResource (resourceName.c_str(), size))
        return juce::parseXML (juce::String::fromUTF8 (data, size));
    return nullptr;
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (PanelArt)

template <typename Value>
Value PanelArt::lookUp (Held<Value>& held, const char* name, Value (*make) (const std::string&))
{
    // A new name is made at once, a pending one is waited for, and otherwise the value is at hand.
    // A failed result is stored like any other, so later look-ups return the same null value
    // without trying again.
    auto [slot, added] = held.try_emplace (name);
    auto& shared = slot->second;
    if (added)
        shared.value = make (name);
    else if (shared.pending.valid())
    {
        shared.value = shared.pending.get();
        // Dropping the future makes later look-ups go straight to the stored value.
        shared.pending = {};
    }
    return shared.value;
}

template <typename Value>
void PanelArt::start (Held<Value>& held, const std::string& name,
                      Value (*make) (const std::string&))
{
    // A name already held, finished or pending, is left alone, so prefetching the same theme twice
    // starts no second decoding.
    auto [slot, added] = held.try_emplace (name);
    if (added)
        slot->second.pending = std::async (std::launch::async, make, name).share();
}

template <typename Value>
void PanelArt::waitForAll (Held<Value>& held)
{
    for (auto& entry : held)
        if (entry.second.pending.valid())
            entry.second.pending.wait();
}

PanelArt::~PanelArt()
{
    // Workers must be done before the holder goes away, so both maps are waited for first.
    waitForAll (pictures);
    waitForAll (documents);
    clearSingletonInstance();
}

juce::Image PanelArt::picture (const char* resourceName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return lookUp (getInstance()->pictures, resourceName, decode);
}

std::shared_ptr<const juce::XmlElement> PanelArt::document (const char* resourceName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return lookUp (getInstance()->documents, resourceName, parse);
}

int PanelArt::prefetchTheme (int theme)
{
    JUCE_ASSERT_MESSAGE_THREAD
    static const char* backgrounds[] { "ZR5_BG_DARK_png", "ZR5_BG_B_png", "ZR5_BG_P_png",
                                       "ZR5_BG_O_png", "ZR5_BG_D_png" };
    const auto t = PanelThemes::lookupIndex (theme);
    auto& art = *getInstance();

    // The background first: the largest, and the first thing the first frame draws.
    start (art.pictures, backgrounds[t], decode);
    for (int kind = 0; kind < 3; ++kind)
        start (art.pictures, PanelThemes::sliderPictureName (kind, t), decode);
    start (art.pictures, PanelThemes::volumeKnobImage (t), decode);
    start (art.pictures, "ZR5_Logo_Mask_png", decode);
    start (art.pictures, "ZR5_Display_Frame_png", decode);
    // Only the labels variant with all three switches off is parsed ahead, the one BkgComponent
    // starts with; other variants are parsed at their first look-up.
    for (auto* name : { "ZR5_Vector_Label_L0D0S0_svg", "ZR5_Vector_Headers_Label_svg",
                        "ZR5_Vector_Logo_svg", "ZR5_Vector_Pitch_Overlay_svg" })
        start (art.documents, name, parse);
    return t;
}

} // namespace zr5
