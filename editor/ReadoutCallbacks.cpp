/*
 * Builds the button callbacks and the text of switches. A switch's text is read from its parameter
 * when the callback runs, not when it is made. The text function and the work are copied into the
 * callback, so it may outlive the ReadoutCallbacks object, but not the button or the parameter
 * tree.
 */
#include "editor/ReadoutCallbacks.h"

namespace zr5
{

ReadoutCallbacks::ReadoutCallbacks (juce::AudioProcessorValueTreeState& tree, Show showReadout)
    : parameters (tree)
    , show (std::move (showReadout))
{
}

namespace
{
// A free function, so that the lambda in onState can use it without capturing this.
juce::String switchTextIn (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* parameter = tree.getParameter (id);
    return parameter != nullptr ? ReadoutFormat::forSwitch (id, parameter->getValue())
                                : juce::String();
}
} // namespace

juce::String ReadoutCallbacks::switchText (const juce::String& parameterId) const
{
    return switchTextIn (parameters, parameterId);
}

ReadoutCallbacks::Work ReadoutCallbacks::onState (juce::Button& button,
                                                  const juce::String& parameterId, Work swapPlace,
                                                  Work followUp) const
{
    return [&tree = parameters, show = show, &button, parameterId, swapPlace, followUp]
    {
        // JUCE reports hover and press changes as state changes too, so both pieces of work must
        // bear running without a new value. Calling an empty std::function throws, hence the
        // tests.
        if (swapPlace)
            swapPlace();
        if (button.isMouseOverOrDragging())
            show (switchTextIn (tree, parameterId));
        if (followUp)
            followUp();
    };
}

ReadoutCallbacks::Work ReadoutCallbacks::onStateFixed (juce::Button& button,
                                                       const juce::String& text) const
{
    return [show = show, &button, text]
    {
        if (button.isMouseOverOrDragging())
            show (text);
    };
}

} // namespace zr5
