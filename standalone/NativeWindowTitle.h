#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** Names a native window for the window manager and everything that lists windows: the
    framework's WM_NAME and WM_ICON_NAME, and, where X11 runs, the UTF-8 _NET_WM_NAME and
    _NET_WM_ICON_NAME that task bars, pagers and wmctrl read first (without them they show
    "N/A" or nothing). Message thread.
*/
void setNativeWindowTitle (juce::ComponentPeer& peer, const juce::String& title);

} // namespace zr5
