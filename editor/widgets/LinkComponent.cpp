/*
 * Passes a press to one shared opener, which setOpener() can swap for all links at once.
 */
#include "editor/widgets/LinkComponent.h"

#include "editor/widgets/BrowserLaunch.h"

namespace zr5
{

LinkComponent::LinkComponent()
{
    setOpaque (false);
    // Zero alpha hides the component but still lets it receive mouse presses.
    setAlpha (0.0f);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::URL LinkComponent::downloadsPage()
{
    return juce::URL ("https://kivo.audio/downloads");
}

LinkComponent::Opener& LinkComponent::opener()
{
    static Opener current = [] (const juce::URL& url) { openInBrowser (url); };
    return current;
}

LinkComponent::Opener LinkComponent::setOpener (Opener newOpener)
{
    auto previous = std::move (opener());
    opener() = std::move (newOpener);
    return previous;
}

void LinkComponent::mouseDown (const juce::MouseEvent&)
{
    // With an empty opener the press does nothing, where calling it would throw.
    if (auto& open = opener())
        open (downloadsPage());
}

} // namespace zr5
