#include "editor/widgets/BrowserLaunch.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace zr5
{

bool startDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

#if JUCE_LINUX || JUCE_BSD
    // Everything the children use is made before forking: after a fork in a process with threads
    // only async-signal-safe calls are allowed.
    std::vector<std::string> storage;
    for (const auto& argument : arguments)
        storage.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    const pid_t child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        // In between: start the program and leave at once, so that the program is nobody's child
        // here and this process is the only one to reap.
        const pid_t program = fork();
        if (program == 0)
        {
            // Of this process's open files the program gets none: not the audio device, the
            // display's connection or the terminal it was started from.
            setsid();
            const int nothing = open ("/dev/null", O_RDWR);
            for (int standard = 0; standard < 3; ++standard)
                dup2 (nothing, standard);
            closefrom (3);
            execve (argv[0], argv.data(), environ);
            _exit (127);
        }
        _exit (program < 0 ? 1 : 0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
#else
    juce::ChildProcess process;
    return process.start (arguments, 0);
#endif
}

bool openInBrowser (const juce::URL& page)
{
#if JUCE_LINUX || JUCE_BSD
    // The page is the shell's first argument, never part of the command's text.
    auto address = page.toString (true);
    if (address.containsChar ('@') && ! address.containsChar (':'))
        address = "mailto:" + address;

    juce::StringArray openers;
    for (const auto* opener : { "xdg-open", "/etc/alternatives/x-www-browser", "firefox", "mozilla",
                                "google-chrome", "chromium-browser", "opera", "konqueror" })
        openers.add (juce::String (opener) + " \"$1\"");

    return startDetached ({ "/bin/sh", "-c", openers.joinIntoString (" || "), "sh", address });
#else
    return page.launchInDefaultBrowser();
#endif
}

} // namespace zr5
