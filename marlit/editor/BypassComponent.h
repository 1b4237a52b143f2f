#pragma once

#include "editor/widgets/LinkComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace marlit
{

/** The overlay that covers the panel while the effect is bypassed: its picture, the version line
    and an underlined "check for updates" link. A press outside the link hides the overlay and
    calls onDismiss; a press on the link goes to the link and leaves the overlay up.
*/
class BypassComponent : public juce::Component
{
public:
    BypassComponent();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    /** Where the version line, the link text and its underline go for the overlay's size. */
    juce::Rectangle<int> versionBox() const noexcept;
    juce::Rectangle<int> linkBox() const noexcept;
    juce::Line<float> underline() const noexcept;
    int textHeight() const noexcept { return getHeight() / 24; }

    zr5::LinkComponent& getLink() noexcept { return link; }

    std::function<void()> onDismiss;

private:
    juce::Image overlayImage;
    juce::Font font;
    zr5::LinkComponent link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassComponent)
};

} // namespace marlit
