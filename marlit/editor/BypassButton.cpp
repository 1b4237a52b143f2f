/*
 * Turns a press anywhere on an invisible component into an optional onClick call.
 */
#include "marlit/editor/BypassButton.h"

namespace marlit
{

BypassButton::BypassButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void BypassButton::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

} // namespace marlit
