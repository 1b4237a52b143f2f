#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zr5
{

/** A transparent hot spot that opens the maker's downloads page when pressed. It draws nothing:
    the text it stands for is printed by its parent. Both products' bypass overlays use it.

    Every link opens its page through one process-wide opener, the default browser unless a
    test (or a host integration) puts another in its place; the press does not reach the parent.
*/
class LinkComponent : public juce::Component
{
public:
    using Opener = std::function<void (const juce::URL&)>;

    LinkComponent();

    /** The maker's downloads page. */
    static juce::URL downloadsPage();

    /** Replaces the opener every link uses and returns the previous one. Message thread. */
    static Opener setOpener (Opener newOpener);

    void mouseDown (const juce::MouseEvent&) override;

private:
    static Opener& opener();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkComponent)
};

} // namespace zr5
