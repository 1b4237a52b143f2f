/*
 * Measures how much of an editor is visibly painted by reading pixels back from the X server. The
 * editor's bounds are translated to root window coordinates, clipped to the screen and sampled on
 * a grid. A missing peer, display, visible area or image gives 0, so a polling caller simply tries
 * again.
 */
#include "HostEditorWindow.h"

#include "tests/support/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test
{

void keepXErrorsNonFatal()
{
    ignoreXErrors();
}

double shareDrawnOnScreen (juce::Component& editor)
{
    auto* peer = editor.getPeer();
    if (peer == nullptr)
        return 0.0;

    // One connection of its own for the run (the framework's is not ours to use).
    static Display* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return 0.0;

    // Relative to the peer's component, because XTranslateCoordinates below starts from the peer's
    // native window, not from the editor.
    const auto area = peer->getComponent().getLocalArea (&editor, editor.getLocalBounds());
    const auto root = DefaultRootWindow (display);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, (::Window) peer->getNativeHandle(), root, area.getX(),
                           area.getY(), &x, &y, &child);

    // What lies on the screen (the largest editors reach past a small one).
    const auto screen = DefaultScreen (display);
    // XGetImage on the root window fails with BadMatch for a rectangle that reaches past the
    // screen, so only the visible part is requested.
    const auto onScreen =
        juce::Rectangle<int> (x, y, area.getWidth(), area.getHeight())
            .getIntersection ({ DisplayWidth (display, screen), DisplayHeight (display, screen) });
    double share = 0.0;
    if (onScreen.isEmpty())
        return share;

    if (XImage* image = XGetImage (display, root, onScreen.getX(), onScreen.getY(),
                                   (unsigned) onScreen.getWidth(), (unsigned) onScreen.getHeight(),
                                   AllPlanes, ZPixmap))
    {
        long drawn = 0, probed = 0;
        for (int py = 0; py < onScreen.getHeight(); py += 3)
            for (int px = 0; px < onScreen.getWidth(); px += 3)
            {
                ++probed;
                // The mask drops whatever lies above the 24 colour bits: 0xff000000 counts as
                // black.
                drawn += (XGetPixel (image, px, py) & 0xffffff) > 0x101010 ? 1 : 0;
            }
        XDestroyImage (image);
        share = probed > 0 ? (double) drawn / (double) probed : 0.0;
    }

    return share;
}

} // namespace test
