#pragma once

// Helpers of the editor tests: mouse events without a real pointer, snapshots, the message loop.

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace marlit::test
{

/** A mouse event at (x, y) in the component, as the framework would deliver it. */
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, { x, y }, now, 1, false);
}

/** The component drawn on its own into an image of its size. */
inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Runs what the message queue holds (timers, async updates, repaints). */
inline void pumpMessages()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

} // namespace marlit::test
