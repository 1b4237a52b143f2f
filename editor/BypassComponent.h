#pragma once

#include "editor/WaveScope.h"
#include "editor/widgets/LinkComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zr5
{

/** The bypass overlay: an opaque notice over the whole panel, with the version and a link to
    the downloads page. A click anywhere but the link lifts it and calls `onClick` (the panel
    ends the bypass there).
*/
class BypassComponent : public juce::Component
{
public:
    explicit BypassComponent (WaveScope** displaySlot);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onClick;

    /** The version text printed on the notice. */
    static juce::String versionText();

    LinkComponent link;

private:
    juce::Image notice;
    juce::Font font;
    WaveScope** display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassComponent)
};

} // namespace zr5
