// Both built bundles' editors as hosts drive them, while an audio thread plays: opened on a
// desktop window, resized across their limits, hidden and shown, closed and opened again (a new
// view, so a new OpenGL context for the synthesizer's display), four at once, opened before the
// first prepare and after a state restore, and the instance destroyed with its editor open.
// The audio must stay clean and the audio thread's real-time watch at zero throughout.

#include "HostAudioThread.h"
#include "HostEditorWindow.h"
#include "Vst3HostSupport.h"
#include "tests/support/XvfbAtoms.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ibstream.h>

using namespace test;

namespace
{

/** A bundle with its editor's size limits and its first width. */
struct EditedBundle : Product
{
    juce::Rectangle<int> smallest, largest;
    int defaultWidth;
};

void PrintTo (const EditedBundle& bundle, std::ostream* os)
{
    PrintTo (static_cast<const Product&> (bundle), os);
}

const EditedBundle products[] {
    { { "Zr5", ZR5_VST3_PATH, true }, { 838, 322 }, { 2174, 836 }, 1306 },
    { { "Marlit", MARLIT_VST3_PATH, false }, { 850, 207 }, { 1700, 414 }, 1190 },
};

/** A process call that takes this long has waited for the message thread's work (an editor's
    construction holding a lock the audio needs takes longer). Loose on purpose: on two cores
    each kept busy by another process, without the real-time priority the thread asks for, the
    longest call was 21 ms (6 ms with it), under a twentieth of this bound; single calls on a
   machine with Mesa's software renderer busy on every core were seen to take up to 150 ms without
   waiting for any lock. */
constexpr double longestAcceptableCallMs = 1000.0;

class Vst3Editor : public ::testing::TestWithParam<EditedBundle>
{
protected:
    static void SetUpTestSuite()
    {
        prepareBareXServer();
        // Before any bundle or window exists: an editor's first windows can draw a harmless
        // BadWindow (a window just destroyed) before any window of ours would install it.
        keepXErrorsNonFatal();
    }

    std::unique_ptr<juce::AudioPluginInstance> load (bool prepare = true)
    {
        juce::String error;
        auto plugin = loadBundle (GetParam().path, error, 48000.0, 256);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin != nullptr)
        {
            plugin->enableAllBuses();
            if (prepare)
                plugin->prepareToPlay (48000.0, 256);
        }
        return plugin;
    }

    /** What must hold of the audio thread when a test ends. */
    static void expectCleanAudio (HostAudioThread& audio)
    {
        const auto& result = audio.stop();
        std::printf ("audio: %ld blocks, longest call %.2f ms, %d allocation(s) per round\n",
                     result.blocks, result.longestCallMs, result.allocationsPerRound);
        EXPECT_GT (result.blocks, 20);
        EXPECT_EQ (result.badBlocks, 0) << result.firstBad;
        EXPECT_LT (result.longestCallMs, longestAcceptableCallMs);
        if (zr5::test::RealtimeWatch::isAvailable())
        {
            EXPECT_TRUE (audio.quietRoundsWereSteady());
            EXPECT_EQ (result.watch.lockWaits, 0) << result.watch.describe();
            EXPECT_EQ (result.extraAllocations(), 0)
                << "beyond the framework's " << result.allocationsPerRound << " per round in "
                << result.rounds << " rounds: " << result.watch.describe();
        }
    }

    /** The editor's size keeps the design's proportions and its limits. */
    void expectWithinLimits (juce::Rectangle<int> size, const juce::String& context)
    {
        const auto& product = GetParam();
        EXPECT_GE (size.getWidth(), product.smallest.getWidth() - 1) << context;
        EXPECT_LE (size.getWidth(), product.largest.getWidth() + 1) << context;
        EXPECT_GE (size.getHeight(), product.smallest.getHeight() - 1) << context;
        EXPECT_LE (size.getHeight(), product.largest.getHeight() + 1) << context;
        const double ratio = (double) product.largest.getWidth() / product.largest.getHeight();
        EXPECT_NEAR ((double) size.getWidth() / size.getHeight(), ratio, 0.02) << context;
    }

    /** A host pumps its message loop while the audio plays on. */
    static void runFor (int milliseconds)
    {
        keepXErrorsNonFatal();
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        pumpUntil ([until] { return juce::Time::getMillisecondCounter() >= until; },
                   milliseconds + 1000);
    }
};

TEST_P (Vst3Editor, OpenResizeHideAndReopenWhileAudioPlays)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    HostAudioThread audio ({ plugin.get() }, GetParam().instrument);
    audio.start();

    {
        HostEditorWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        ASSERT_TRUE (window.waitUntilDrawn()) << "the panel never appeared on screen";
        EXPECT_NEAR (window.editor->getWidth(), GetParam().defaultWidth, 4);
        expectWithinLimits (window.editor->getLocalBounds(), "as opened");

        // Below, above and across the limits, then back: the view takes the nearest size it
        // accepts, and draws at it. (Requests stay within 2500 x 1500: a far larger window
        // crashes the framework's Linux window painting in this hosting program itself.)
        const auto& small = GetParam().smallest;
        const auto& large = GetParam().largest;
        const juce::Rectangle<int> requests[] {
            { 100, 60 },
            { 2500, 1500 },
            { small.getWidth(), large.getHeight() },
            { large.getWidth(), small.getHeight() },
            small,
            large,
            { (small.getWidth() + large.getWidth()) / 2,
              (small.getHeight() + large.getHeight()) / 2 },
        };
        for (const auto& request : requests)
        {
            const auto got = window.resizeEditor (request.getWidth(), request.getHeight());
            expectWithinLimits (got, "asked for " + request.toString());
            runFor (60);
        }
        EXPECT_NEAR (window.resizeEditor (1, 1).getWidth(), small.getWidth(), 2);
        EXPECT_NEAR (window.resizeEditor (2500, 1500).getWidth(), large.getWidth(), 2);
        EXPECT_TRUE (window.waitUntilDrawn()) << "not drawn at the largest size";

        // Hidden and shown again, as a host's window is minimised or moves to another tab.
        for (int round = 0; round < 3; ++round)
        {
            window.setVisible (false);
            runFor (100);
            window.setVisible (true);
            EXPECT_TRUE (window.waitUntilDrawn()) << "not drawn after being shown again";
        }

        // Closed and opened again: each time a new view, with its own display context.
        for (int round = 0; round < 3; ++round)
        {
            window.closeEditor();
            runFor (150);
            window.editor.reset (plugin->createEditorIfNeeded());
            ASSERT_NE (window.editor, nullptr);
            window.setContentNonOwned (window.editor.get(), true);
            EXPECT_TRUE (window.waitUntilDrawn()) << "not drawn when opened again";
            // It opens at the size it was left at.
            EXPECT_NEAR (window.editor->getWidth(), large.getWidth(), 2);
        }
    }
    runFor (200);

    expectCleanAudio (audio);
    plugin->releaseResources();
}

TEST_P (Vst3Editor, FourInstancesWithTheirEditorsOpen)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    std::vector<juce::AudioPluginInstance*> playing;
    for (int i = 0; i < 4; ++i)
    {
        plugins.push_back (load());
        ASSERT_NE (plugins.back(), nullptr);
        playing.push_back (plugins.back().get());
    }

    HostAudioThread audio (playing, GetParam().instrument);
    audio.start();

    std::vector<std::unique_ptr<HostEditorWindow>> windows;
    for (int i = 0; i < 4; ++i)
        windows.push_back (
            std::make_unique<HostEditorWindow> (*plugins[(size_t) i], 20 + 30 * i, 20 + 120 * i));
    for (auto& window : windows)
    {
        ASSERT_NE (window->editor, nullptr);
        // The last one opened lies on top of the others.
        window->toFront (false);
        EXPECT_TRUE (window->waitUntilDrawn());
    }
    runFor (500);

    // Closed in another order than opened; the rest keep running meanwhile.
    for (size_t i : { 2u, 0u, 3u, 1u })
    {
        windows[i].reset();
        runFor (100);
    }

    expectCleanAudio (audio);
}

TEST_P (Vst3Editor, OpenedBeforeTheFirstPrepare)
{
    // Some hosts show the editor of a plug-in they have just inserted before they start it.
    auto plugin = load (false);
    ASSERT_NE (plugin, nullptr);

    HostEditorWindow window (*plugin);
    ASSERT_NE (window.editor, nullptr);
    ASSERT_TRUE (window.waitUntilDrawn());

    plugin->prepareToPlay (48000.0, 256);
    HostAudioThread audio ({ plugin.get() }, GetParam().instrument);
    audio.start();
    runFor (700);
    window.resizeEditor (GetParam().largest.getWidth(), GetParam().largest.getHeight());
    EXPECT_TRUE (window.waitUntilDrawn());
    runFor (300);

    expectCleanAudio (audio);
    window.closeEditor();
    plugin->releaseResources();
}

TEST_P (Vst3Editor, OpenedAfterAStateRestoreAtTheSavedSize)
{
    // A session saved with the editor at three quarters of its largest size.
    const auto& product = GetParam();
    int savedWidth = product.largest.getWidth() * 3 / 4;
    juce::MemoryBlock session;
    {
        auto saved = load();
        ASSERT_NE (saved, nullptr);
        HostEditorWindow window (*saved);
        ASSERT_NE (window.editor, nullptr);
        savedWidth = window
                         .resizeEditor (savedWidth,
                                        savedWidth * product.largest.getHeight()
                                            / product.largest.getWidth())
                         .getWidth();
        runFor (100);
        window.closeEditor();
        saved->getStateInformation (session);
    }

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    HostAudioThread audio ({ plugin.get() }, product.instrument);
    audio.start();

    plugin->setStateInformation (session.getData(), (int) session.getSize());
    runFor (100);
    {
        HostEditorWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        EXPECT_TRUE (window.waitUntilDrawn());
        EXPECT_NEAR (window.editor->getWidth(), savedWidth, 3);

        // And the session restored again with the editor open (a host's undo or a reload).
        plugin->setStateInformation (session.getData(), (int) session.getSize());
        runFor (300);
        EXPECT_TRUE (window.waitUntilDrawn());
        expectWithinLimits (window.editor->getLocalBounds(), "after a restore with it open");
    }

    expectCleanAudio (audio);
    plugin->releaseResources();
}

TEST_P (Vst3Editor, AReopenedEditorHasExactlyTheSizeItWasClosedAt)
{
    // The host's window resized to each of these sizes (the reported ones among them), then the
    // editor closed and opened again three times: each time it has exactly the size it was
    // closed at, and the session stores the same size.
    const std::vector<juce::Point<int>> sizes = GetParam().instrument
        ? std::vector<juce::Point<int>> { { 1617, 622 }, { 1615, 621 }, { 1306, 502 }, { 838, 322 },
                                          { 2174, 836 }, { 1000, 385 }, { 1999, 769 } }
        : std::vector<juce::Point<int>> { { 1679, 409 }, { 1676, 408 }, { 1190, 289 },
                                          { 850, 207 },  { 1700, 414 }, { 1234, 301 } };
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto storedSize = [&plugin]
    { return HostState (*plugin).pluginXml()->getDoubleAttribute ("SIZE", -1.0); };

    for (const auto size : sizes)
    {
        SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y));
        juce::Rectangle<int> closedAt;
        {
            HostEditorWindow window (*plugin);
            ASSERT_NE (window.editor, nullptr);
            runFor (50);
            closedAt = window.resizeEditor (size.x, size.y);
            runFor (50);
            closedAt = window.editor->getLocalBounds();
        }
        const auto stored = storedSize();

        for (int reopening = 0; reopening < 3; ++reopening)
        {
            HostEditorWindow window (*plugin);
            ASSERT_NE (window.editor, nullptr);
            runFor (50);
            EXPECT_EQ (window.editor->getLocalBounds(), closedAt) << "reopening " << reopening;
            window.closeEditor();
            EXPECT_EQ (storedSize(), stored) << "reopening " << reopening;
        }
    }
    plugin->releaseResources();
}

TEST_P (Vst3Editor, InstanceDestroyedWithItsEditorOpen)
{
    // A host removing the plug-in from a track: the editor goes first, at once, then the
    // instance, without the message loop running in between, while messages the plug-in posted
    // (its timers, its display's frames) are still waiting.
    for (int round = 0; round < 3; ++round)
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        HostAudioThread audio ({ plugin.get() }, GetParam().instrument);
        audio.start();
        // The audio plays a while before the editor opens, so that the round that closes the
        // editor at once (on a fast machine within 20 blocks) still has audio to check.
        runFor (150);

        auto window = std::make_unique<HostEditorWindow> (*plugin);
        ASSERT_NE (window->editor, nullptr);
        if (round > 0)
        {
            EXPECT_TRUE (window->waitUntilDrawn());
        }
        runFor (50 * round);

        window.reset();
        expectCleanAudio (audio);
        plugin->releaseResources();
        plugin.reset();

        // What the plug-in left in the queue runs now, after it has gone.
        runFor (300);
    }
}

/** A host's stream into memory reserved beforehand: writing to it allocates nothing. */
class ReservedStream : public Steinberg::IBStream
{
public:
    explicit ReservedStream (size_t capacity) { bytes.reserve (capacity); }

    Steinberg::tresult PLUGIN_API read (void*, Steinberg::int32, Steinberg::int32*) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* written) override
    {
        const auto* from = static_cast<const char*> (buffer);
        if (bytes.size() + (size_t) numBytes > bytes.capacity())
            return Steinberg::kOutOfMemory;
        bytes.insert (bytes.end(), from, from + numBytes);
        if (written != nullptr)
            *written = numBytes;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64, Steinberg::int32,
                                        Steinberg::int64*) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* position) override
    {
        if (position != nullptr)
            *position = (Steinberg::int64) bytes.size();
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<char> bytes;
};

TEST_P (Vst3Editor, TheRealtimeWatchSeesInsideTheBundle)
{
    // The bundles allocate through this program's allocator, so the watch counts what they do
    // themselves (or the cases above could not fail): the component writing its state into a
    // stream that allocates nothing allocates in the plug-in only.
    if (! zr5::test::RealtimeWatch::isAvailable())
        GTEST_SKIP() << "no allocation hooks in the sanitizer builds";

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* component = componentOf (*plugin);
    ASSERT_NE (component, nullptr);

    ReservedStream stream (1 << 22);
    zr5::test::RealtimeWatch watch;
    const auto result = component->getState (&stream);
    const auto report = watch.finish();

    ASSERT_EQ (result, Steinberg::kResultOk);
    EXPECT_GT (stream.bytes.size(), 100u);
    EXPECT_GT (report.allocations, 0);
    const auto library = juce::File (GetParam().path).getFileNameWithoutExtension() + ".so";
    ASSERT_FALSE (report.offenders.empty());
    EXPECT_TRUE (juce::String (report.offenders.front()).contains (library)) << report.describe();
}

INSTANTIATE_TEST_SUITE_P (BothBundles, Vst3Editor, ::testing::ValuesIn (products),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
