#include "tests/support/XvfbKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test
{

bool typeOnKeyboard (const char* text)
{
    // A connection of its own, kept for the run: the framework's is busy reading events.
    static Display* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        return false;

    for (const char* c = text; *c != 0; ++c)
    {
        const char name[] = { *c, 0 };
        const auto code = XKeysymToKeycode (display, XStringToKeysym (name));
        if (code == 0)
            return false;

        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
    }

    XSync (display, False);
    return true;
}

} // namespace test
