// The app on a real JACK server (jackd with its dummy driver, a server of the test's own name):
// the server stops under the running app and starts again, and the app plays on it again
// without a restart.

#include "tests/standalone/ShellTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace zr5;
using namespace zr5::test;

namespace
{

/** A jackd of its own name, started and stopped as a user does. */
class JackServer
{
public:
    explicit JackServer (juce::String serverName)
        : name (std::move (serverName))
    {
    }
    ~JackServer() { stop(); }

    static juce::File program() { return juce::File ("/usr/bin/jackd"); } ///< Debian's

    bool start()
    {
        const auto serverName = name.toStdString();
        const char* const argv[] = {
            "/usr/bin/jackd", "-n", serverName.c_str(), "-d", "dummy", "-r", "48000", "-p", "256",
            nullptr
        };

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init (&files);
        posix_spawn_file_actions_addopen (&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&files, 2, "/dev/null", O_WRONLY, 0);
        const bool started =
            posix_spawn (&pid, argv[0], &files, nullptr, const_cast<char* const*> (argv), environ)
            == 0;
        posix_spawn_file_actions_destroy (&files);
        return started;
    }

    /** As a user stops it: the server's clients are told it shuts down. */
    void stop()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGTERM);
        int status = 0;
        waitpid (pid, &status, 0);
        pid = 0;
    }

private:
    juce::String name;
    pid_t pid = 0;
};

/** Runs the message loop (the holder's timer among its messages) until the condition holds, a
    few times a frame, for 30 s at most. */
template <typename Condition>
bool pumpUntil (Condition condition)
{
    for (int round = 0; round < 3000; ++round)
    {
        if (condition())
            return true;
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (10);
    }
    return condition();
}

} // namespace

TEST (JackRestart, TheAppPlaysOnAServerThatStoppedAndStartedAgain)
{
    if (! JackServer::program().existsAsFile())
    {
        if (std::getenv ("ZR5_REQUIRE_JACKD") != nullptr)
            FAIL() << "jackd is not installed (Debian's jackd2)";
        GTEST_SKIP() << "jackd is not installed";
    }

    // Only the test's own server: its name for the app's JACK client too.
    const auto serverName =
        "zr5-test-" + juce::String (juce::Random::getSystemRandom().nextInt64());
    ::setenv ("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);
    ::setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

    JackServer server (serverName);
    ASSERT_TRUE (server.start());
    std::unique_ptr<juce::AudioIODeviceType> probe (
        juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    ASSERT_NE (probe, nullptr);
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            probe->scanForDevices();
            return probe->getDeviceNames (false).contains ("system");
        }))
        << "the server did not start";

    juce::PropertySet settings;
    auto options = fakeDeviceOptions (&settings);
    options.prepareDeviceManager = [] (juce::AudioDeviceManager& manager)
    {
        manager.addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (
            juce::AudioIODeviceType::createAudioIODeviceType_JACK()));
    };
    StandalonePluginHolder holder (std::move (options));
    auto& manager = holder.getDeviceManager();
    const auto playing = [&]
    {
        auto* device = manager.getCurrentAudioDevice();
        return device != nullptr && device->isOpen() && device->isPlaying();
    };
    const auto processed = [&] { return testProcessorOf (holder).samplesProcessed; };
    ASSERT_TRUE (pumpUntil (playing));
    EXPECT_EQ (manager.getCurrentAudioDevice()->getName(), "system");
    ASSERT_TRUE (pumpUntil ([&, before = processed()] { return processed() > before; }));

    // Stopped: the device closes under the app.
    server.stop();
    ASSERT_TRUE (pumpUntil ([&] { return ! playing(); }));
    holder.reviveLostDevice();
    EXPECT_FALSE (playing());

    // Started again: the holder's own timer finds it and opens the same device on it.
    ASSERT_TRUE (server.start());
    ASSERT_TRUE (pumpUntil (playing)) << "the device did not come back with the server";
    EXPECT_EQ (manager.getCurrentAudioDevice()->getName(), "system");
    EXPECT_TRUE (pumpUntil ([&, before = processed()] { return processed() > before; }))
        << "the processor does not play";
    auto* type = manager.getCurrentDeviceTypeObject();
    ASSERT_NE (type, nullptr);
    EXPECT_TRUE (type->getDeviceNames (false).contains ("system")) << "the output list";
}
