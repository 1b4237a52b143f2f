#pragma once

#include <X11/Xlib.h>

namespace test
{

/** Makes X errors harmless for the rest of the run, as they are in an app: the framework installs
    its own X error handler only in an app, and in a test executable Xlib's default handler ends
    the program on the first error the server answers (a property that only a window manager
    defines, a BadWindow for a window just destroyed, as a loaded server can answer while a
    display's context attaches). Returns true, so that a test file can call it before main.
*/
inline bool ignoreXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) -> int { return 0; });
    return true;
}

} // namespace test
