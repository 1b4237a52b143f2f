// Which of the host's edit functions the built bundles call, and on which thread: a host marks a
// session modified on every edit (beginEdit, performEdit, endEdit) it hears of, and takes them
// on its UI thread only. The host here is the test's own thread, which makes every call a host
// makes; the audio thread of the second test is a thread of its own.

#include "Vst3HostSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace test;

namespace
{

/** What the host hears from the plug-in's controller: the framework's hosting turns each
    beginEdit and endEdit into a gesture of the instance and each performEdit into a value change,
    on the thread the plug-in called it on. The host's own re-reading of the controller after a
    restore is a value change on the host's thread, and never a gesture. */
class EditCalls : public juce::AudioProcessorListener
{
public:
    explicit EditCalls (juce::AudioPluginInstance& pluginToWatch)
        : plugin (pluginToWatch)
    {
        // The product's parameters only: the framework's hosting moves the plug-in's stand-ins
        // for MIDI controllers itself, on the audio thread, from the controllers it plays.
        for (auto* parameter : automatableParameters (plugin))
            watched.insert (parameter->getParameterIndex());
        plugin.addListener (this);
    }

    ~EditCalls() override { plugin.removeListener (this); }

    int gestures() const { return numGestures.load(); }
    int callsOffTheHostsThread() const { return numOffThread.load(); }

    juce::String firstGesture() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return gestureName;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (watched.count (index) != 0)
            seen();
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gesture (index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        gesture (index);
    }

private:
    void seen()
    {
        if (juce::Thread::getCurrentThreadId() != hostThread)
            ++numOffThread;
    }

    void gesture (int index)
    {
        if (watched.count (index) == 0)
            return;
        seen();
        if (numGestures++ == 0)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            gestureName = plugin.getParameters()[index]->getName (100);
        }
    }

    juce::AudioPluginInstance& plugin;
    std::set<int> watched;
    const juce::Thread::ThreadID hostThread = juce::Thread::getCurrentThreadId();
    std::atomic<int> numGestures { 0 }, numOffThread { 0 };
    mutable std::mutex mutex;
    juce::String gestureName;
};

class Vst3EditCalls : public ::testing::TestWithParam<Product>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = loadBundle (GetParam().path, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin != nullptr)
            plugin->enableAllBuses();
        return plugin;
    }

    static juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    static std::vector<float> valuesOf (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (auto* parameter : automatableParameters (plugin))
            values.push_back (parameter->getValue());
        return values;
    }

    static void expectValues (const std::vector<float>& actual, const std::vector<float>& expected)
    {
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-5f) << "parameter " << i;
    }

    /** The host's message loop, for the given time, while another thread plays. */
    static void runMessageLoop (int milliseconds)
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < until)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }
            juce::Thread::sleep (5);
        }
    }
};

} // namespace

TEST_P (Vst3EditCalls, ARestoredSessionGetsNoEditCallAfterTheRestore)
{
    // Sessions as saved: a fresh instance's own sound (the synthesizer's default preset, every
    // value one a fresh instance starts with), and one with a few values moved.
    auto author = load();
    ASSERT_NE (author, nullptr);
    author->prepareToPlay (48000.0, 512);
    keepProcessing (*author, 300);
    const auto untouched = stateOf (*author);
    for (auto* parameter : automatableParameters (*author))
        if (parameter->getParameterIndex() % 7 == 3)
            parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
    const auto moved = stateOf (*author);
    const auto movedValues = valuesOf (*author);
    author.reset();

    for (const auto* session : { &untouched, &moved })
    {
        SCOPED_TRACE (session == &untouched ? "untouched" : "moved");

        // As a host loads a session: it makes the instance, activates it, restores its state,
        // then plays, its message loop running all the while.
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        plugin->setStateInformation (session->getData(), (int) session->getSize());
        const auto restoredValues = valuesOf (*plugin);

        const EditCalls calls (*plugin);
        keepProcessing (*plugin, 700);

        EXPECT_EQ (calls.gestures(), 0) << "first: " << calls.firstGesture();
        EXPECT_EQ (calls.callsOffTheHostsThread(), 0);
        expectValues (valuesOf (*plugin), restoredValues);
        if (session == &moved)
            expectValues (restoredValues, movedValues);
    }
}

TEST_P (Vst3EditCalls, EditCallsComeOnlyFromTheHostsThread)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const EditCalls calls (*plugin);

    // A fresh instance activated and left to its timers, then an audio thread playing with
    // controllers moving parameters (the synthesizer's default controller map switched on
    // through a saved state), while the host's thread runs its message loop.
    plugin->prepareToPlay (48000.0, 256);
    keepProcessing (*plugin, 400, 256);
    EXPECT_EQ (calls.callsOffTheHostsThread(), 0) << "first: " << calls.firstGesture();

    if (GetParam().instrument)
    {
        HostState withControllers (*plugin);
        auto xml = withControllers.pluginXml();
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("MIDICLEAR", 1);
        withControllers.setPluginXml (*xml);
        withControllers.restoreInto (*plugin);
    }
    const auto beforePlaying = stateOf (*plugin);

    std::atomic<bool> playing { true };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (juce::jmax (2, plugin->getTotalNumInputChannels(),
                                                         plugin->getTotalNumOutputChannels()),
                                             256);
            juce::MidiBuffer midi;
            for (int block = 0; playing; ++block)
            {
                buffer.clear();
                midi.clear();
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 2 + block % 40, block % 128),
                               block % 200);
                plugin->processBlock (buffer, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });
    runMessageLoop (500);
    playing = false;
    audio.join();

    if (GetParam().instrument)
    {
        EXPECT_FALSE (stateOf (*plugin) == beforePlaying) << "the controllers moved nothing";
    }
    EXPECT_EQ (calls.callsOffTheHostsThread(), 0) << "first: " << calls.firstGesture();
    EXPECT_EQ (calls.gestures(), 0) << "first: " << calls.firstGesture();
}

INSTANTIATE_TEST_SUITE_P (BothBundles, Vst3EditCalls, ::testing::ValuesIn (bothBundles),
                          [] (const auto& info) { return std::string (info.param.name); });
