#include "tests/support/XvfbAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace test
{

void prepareBareXServer()
{
    /** The connection that made the atoms, closed when the program ends. */
    struct Connection
    {
        Display* display;
        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }
    };

    static const Connection connection {
        []
        {
            auto* d = XOpenDisplay (nullptr);
            if (d != nullptr)
            {
                for (const char* name :
                     { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                       "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                       "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                       "_NET_WM_WINDOW_TYPE_COMBO", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS",
                       "_NET_WM_ALLOWED_ACTIONS" })
                    XInternAtom (d, name, False);
                XSync (d, False);
            }
            return d;
        }()
    };
}

} // namespace test

namespace
{
// Before main, so before the framework reads the atoms when it first talks to the server.
const bool preparedAtStart = (test::prepareBareXServer(), true);
} // namespace
