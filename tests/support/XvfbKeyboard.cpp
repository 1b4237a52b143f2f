#include "tests/support/XvfbKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test
{

namespace
{
/** A connection of its own, kept for the run (the framework's is busy reading events), or
    nullptr when there is no server or it cannot fake input. */
Display* fakingDisplay()
{
    static Display* const display = []() -> Display*
    {
        auto* opened = XOpenDisplay (nullptr);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (opened != nullptr
            && ! XTestQueryExtension (opened, &eventBase, &errorBase, &major, &minor))
            return nullptr;
        return opened;
    }();
    return display;
}

/** Presses and releases the key of an X keysym name ("a", "Return"); false when no key has it. */
bool tapKey (Display* display, const char* keysymName)
{
    const auto code = XKeysymToKeycode (display, XStringToKeysym (keysymName));
    if (code == 0)
        return false;

    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    return true;
}
} // namespace

bool typeOnKeyboard (const char* text)
{
    auto* display = fakingDisplay();
    if (display == nullptr)
        return false;

    for (const char* c = text; *c != 0; ++c)
    {
        const char name[] = { *c, 0 };
        if (! tapKey (display, name))
            return false;
    }

    XSync (display, False);
    return true;
}

bool pressNamedKey (const char* keyName)
{
    auto* display = fakingDisplay();
    if (display == nullptr || ! tapKey (display, keyName))
        return false;
    XSync (display, False);
    return true;
}

bool pressPointerButton (bool down)
{
    auto* display = fakingDisplay();
    if (display == nullptr)
        return false;
    XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
    XSync (display, False);
    return true;
}

bool movePointerTo (int x, int y)
{
    auto* display = fakingDisplay();
    if (display == nullptr)
        return false;
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XSync (display, False);
    return true;
}

} // namespace test
