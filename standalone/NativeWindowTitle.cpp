#include "standalone/NativeWindowTitle.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace zr5
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** A connection of our own: the framework's is its own business, and a window's properties are
    the server's, whichever connection sets them. */
Display* display()
{
    static Display* const opened = XOpenDisplay (nullptr);
    return opened;
}
} // namespace
#endif

void setNativeWindowTitle (juce::ComponentPeer& peer, const juce::String& title)
{
    peer.setTitle (title);

#if JUCE_LINUX || JUCE_BSD
    auto* d = display();
    const auto window = (::Window) peer.getNativeHandle();
    if (d == nullptr || window == 0)
        return;

    const auto utf8 = XInternAtom (d, "UTF8_STRING", False);
    const auto text = title.toRawUTF8();
    const auto length = (int) title.getNumBytesAsUTF8();
    for (const auto* name : { "_NET_WM_NAME", "_NET_WM_ICON_NAME" })
        XChangeProperty (d, window, XInternAtom (d, name, False), utf8, 8, PropModeReplace,
                         (const unsigned char*) text, length);
    XFlush (d);
#endif
}

} // namespace zr5
