#include "editor/WindowVisibility.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace zr5::WindowVisibility
{

juce::RectangleList<int> uncovered (juce::Rectangle<int> area,
                                    const juce::Array<juce::Rectangle<int>>& covers)
{
    juce::RectangleList<int> left (area);
    for (const auto& cover : covers)
        left.subtract (cover);
    return left;
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** A connection of our own for the questions (the framework's reads events on its own). */
Display* display()
{
    static Display* const opened = XOpenDisplay (nullptr);
    return opened;
}

/** The screen areas of the viewable windows stacked above the top-level window holding
    window, or nothing when that cannot be told. */
juce::Array<juce::Rectangle<int>> windowsAbove (Display* d, ::Window window)
{
    juce::Array<juce::Rectangle<int>> covers;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    // Up to the child of the root: the window the window manager stacks.
    auto topLevel = window;
    for (;;)
    {
        if (XQueryTree (d, topLevel, &root, &parent, &children, &count) == 0)
            return {};
        if (children != nullptr)
            XFree (children);
        if (parent == root || parent == 0)
            break;
        topLevel = parent;
    }

    if (XQueryTree (d, root, &root, &parent, &children, &count) == 0)
        return {};
    bool above = false;
    for (unsigned int i = 0; i < count; ++i)
    {
        if (children[i] == topLevel)
        {
            above = true;
            continue;
        }
        XWindowAttributes attributes {};
        if (above && XGetWindowAttributes (d, children[i], &attributes) != 0
            && attributes.map_state == IsViewable && attributes.c_class == InputOutput)
            covers.add ({ attributes.x, attributes.y,
                          attributes.width + 2 * attributes.border_width,
                          attributes.height + 2 * attributes.border_width });
    }
    if (children != nullptr)
        XFree (children);
    return covers;
}
} // namespace
#endif

bool canBeSeen (const juce::Component& component)
{
    if (! component.isShowing())
        return false;

#if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* d = display();
    if (peer == nullptr || d == nullptr)
        return true;

    // In the server's pixels, from the native window's origin on the root.
    const auto window = (::Window) peer->getNativeHandle();
    int originX = 0, originY = 0;
    ::Window child = 0;
    if (XTranslateCoordinates (d, window, DefaultRootWindow (d), 0, 0, &originX, &originY, &child)
        == 0)
        return true;
    const auto scale = peer->getPlatformScaleFactor();
    const auto inPeer = peer->getComponent().getLocalArea (&component, component.getLocalBounds());
    const auto area = (inPeer.toDouble() * scale).getSmallestIntegerContainer()
        + juce::Point<int> (originX, originY);
    return ! uncovered (area, windowsAbove (d, window)).isEmpty();
#else
    return true;
#endif
}

} // namespace zr5::WindowVisibility
