#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** Starts a program in a session of its own and leaves it running on its own: the process this
    one starts in between to do so has ended and been reaped when the call returns, so nothing the
    apps start stays behind as a zombie, whether or not the program is still running. The program
    belongs to the system's init process from then on, with /dev/null for its standard input and
    outputs and no other file of this process open. Returns whether it was started (false for
    an empty argument list or when no process could be made; a program that cannot be run still
    counts as started, as the shell's 127 does).
    @param arguments  the program's path, then its arguments
*/
bool startDetached (const juce::StringArray& arguments);

/** Opens a web page in the desktop's browser, as the framework's URL::launchInDefaultBrowser()
    tries the usual openers in turn, through startDetached(). */
bool openInBrowser (const juce::URL& page);

} // namespace zr5
