/*
 * Checks how a preset's extra values travel from the thread that pushes them to an open editor. A
 * push on the message thread is delivered before it returns; one from another thread is posted,
 * and is dropped if the target is cleared, the relay is destroyed or a newer push comes first. The
 * test bodies run on the message thread, so a joined std::thread plays the loader and
 * pumpMessages() delivers what it posted. RecordingTarget counts four calls for each delivered
 * push, which is how a lost or doubled delivery shows. The last test sends a preset file through a
 * real processor instead.
 */
#include "processor/EditorPushRelay.h"

#include "processor/PresetLoading.h"
#include "processor/ProcessorTestSupport.h"
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

#include <thread>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zr5
{
namespace
{

// Drains the queue without waiting. The dispatch call returns false once nothing is pending; the
// outer rounds look again, so a message that turns up just after one such answer is still
// delivered.
void pumpMessages()
{
    for (int round = 0; round < 4; ++round)
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
}

struct RecordingTarget : EditorPushTarget
{
    // The six floats are kept in parameter order, with speedSync ahead of sync and speed, and the
    // expected arrays below use that same order.
    void showArpSettings (float isOn, float speedSync, float sync, float speed, float range,
                          float pattern) override
    {
        note();
        arp = { isOn, speedSync, sync, speed, range, pattern };
    }
    void showChorus (float amount) override { note(), chorus = amount; }
    void showLfoFade (float amount) override { note(), lfoFade = amount; }
    void showChaos (float amount) override { note(), chaos = amount; }

    void note()
    {
        ++calls;
        // The flag is accumulated with |=, so a single call on the wrong thread stays visible
        // after later correct ones.
        offMessageThread |= ! juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    int calls = 0;
    bool offMessageThread = false;
    std::array<float, 6> arp {};
    float chorus = -1.0f, lfoFade = -1.0f, chaos = -1.0f;
};

// A stand-in for the processor's delivery: every push the relay lets through reaches the target.
EditorPushRelay::Delivery deliveringTo (RecordingTarget& target)
{
    // The target is captured by reference and must outlive the relay, which is why each test
    // declares it first.
    return [&target] (const PresetExtras& e)
    {
        // The arguments are all floats and their order is not that of the assignments in
        // someExtras(), so a swapped pair would still compile; the array comparison is what
        // catches it.
        target.showArpSettings (e.arpIsOn, e.arpSpeedSync, e.arpSync, e.arpSpeed, e.arpRange,
                                e.arpPattern);
        target.showChorus (e.chorusAmount);
        target.showLfoFade (e.lfoFadeAmount);
        target.showChaos (e.chaosAmount);
    };
}

PresetExtras someExtras()
{
    PresetExtras extras;
    extras.chorusAmount = 0.25f;
    extras.lfoFadeAmount = 0.05f;
    extras.chaosAmount = 0.3f;
    extras.arpIsOn = 1.0f;
    extras.arpSync = 0.0f;
    extras.arpSpeed = 0.75f;
    extras.arpSpeedSync = 7.0f;
    extras.arpPattern = 2.0f;
    extras.arpRange = 1.0f;
    return extras;
}

TEST (EditorPushRelay, APushOnTheMessageThreadReachesTheEditorAtOnce)
{
    RecordingTarget target;
    EditorPushRelay relay { deliveringTo (target) };
    // A push without a target is not kept for later: after the second push the count is 4, not 8.
    relay.push (someExtras()); // no editor: lost
    relay.setTarget (&target);
    relay.push (someExtras());

    EXPECT_EQ (target.calls, 4);
    EXPECT_EQ (target.arp, (std::array<float, 6> { 1.0f, 7.0f, 0.0f, 0.75f, 1.0f, 2.0f }));
    EXPECT_EQ (target.chorus, 0.25f);
    EXPECT_EQ (target.lfoFade, 0.05f);
    EXPECT_EQ (target.chaos, 0.3f);

    pumpMessages();
    EXPECT_EQ (target.calls, 4) << "nothing was posted for later";
}

TEST (EditorPushRelay, APushFromAnotherThreadReachesTheEditorOnTheMessageThreadOnly)
{
    RecordingTarget target;
    EditorPushRelay relay { deliveringTo (target) };
    relay.setTarget (&target);

    std::thread loader ([&] { relay.push (someExtras()); });
    loader.join();
    // The thread has been joined, so the push has returned; a count of zero proves that it was
    // posted and not delivered on the loader's thread.
    EXPECT_EQ (target.calls, 0);

    pumpMessages();
    EXPECT_EQ (target.calls, 4);
    EXPECT_FALSE (target.offMessageThread);
    EXPECT_EQ (target.chaos, 0.3f);
}

TEST (EditorPushRelay, APostedPushFindsNothingOnceTheEditorOrTheRelayHasGone)
{
    RecordingTarget target;
    {
        EditorPushRelay relay { deliveringTo (target) };
        relay.setTarget (&target);
        std::thread loader ([&] { relay.push (someExtras()); });
        loader.join();
        // Two posts are in play: one was made while the target was set and is pending when it is
        // cleared, the other is made with no target at all. The relay is then destroyed before the
        // queue is pumped, so the posted work must not touch it either.
        relay.setTarget (nullptr); // the editor closed
        std::thread second ([&] { relay.push (someExtras()); });
        second.join();
    } // the processor went
    pumpMessages();
    EXPECT_EQ (target.calls, 0);
}

TEST (EditorPushRelay, APostedPushGivesWayToANewerOne)
{
    // The default preset loaded while the host prepared, then a state the host restored on the
    // message thread before the posted push ran: the editor keeps the restored values.
    RecordingTarget target;
    EditorPushRelay relay { deliveringTo (target) };
    relay.setTarget (&target);
    std::thread loader ([&] { relay.push (someExtras()); });
    loader.join();

    auto restored = someExtras();
    restored.chorusAmount = 0.8f;
    // This direct push delivers at once and makes the waiting one stale. Four calls and a chorus
    // of 0.8 show that the older 0.25 was dropped, not delivered late.
    relay.push (restored);
    pumpMessages();
    EXPECT_EQ (target.calls, 4);
    EXPECT_EQ (target.chorus, 0.8f);
}

TEST (EditorPushRelay, ALoadedPresetsExtrasPlayAndAnOpenEditorIsShownThem)
{
    test::ScopedDataFolder home;
    TestSynthAudioProcessor processor;
    const auto file = home.get().getChildFile ("Extras.kivo");
    // The file holds 0 to 1 values, while the arpeggiator settings arrive as steps: Arp Speed
    // Sync' 0.777778 becomes 7, Arp Pattern 1 becomes 2 and Arp Range 0.5 becomes 1. The
    // apostrophe belongs to the ID.
    file.replaceWithText (R"(<ZRSY01><PARAM id="Chorus" value="0.25"/>
        <PARAM id="LFO Fade Speed" value="0.05"/><PARAM id="Chaos" value="0.65"/>
        <PARAM id="Arp On/Off" value="1"/><PARAM id="Arp Sync" value="0"/>
        <PARAM id="Arp Speed" value="0.75"/><PARAM id="Arp Speed Sync'" value="0.777778"/>
        <PARAM id="Arp Pattern" value="1"/><PARAM id="Arp Range" value="0.5"/></ZRSY01>)");

    // No editor: the processor takes them all the same.
    loadPresetFile (processor, file);
    EXPECT_EQ (processor.chorusAmount.load(), 0.25f);
    EXPECT_EQ (processor.lfoFadeAmount.load(), 0.05f);
    EXPECT_NEAR (processor.chaosAmount.load(), 0.65f, 1.0e-6f);
    EXPECT_EQ (processor.arpSettings.isOn.load(), 1.0f);

    RecordingTarget target;
    processor.editorPushes.setTarget (&target);
    // Moves the value away from the preset's 0.25, so that the final check proves the second load
    // set it again while a target was attached.
    processor.chorusAmount = 0.9f;
    loadPresetFile (processor, file);
    // The target is declared after the processor and is destroyed before it, so it has to be
    // detached here.
    processor.editorPushes.setTarget (nullptr);

    EXPECT_EQ (target.calls, 4);
    EXPECT_EQ (target.chorus, 0.25f);
    EXPECT_EQ (target.lfoFade, 0.05f);
    EXPECT_NEAR (target.chaos, 0.65f, 1.0e-6f);
    EXPECT_EQ (target.arp, (std::array<float, 6> { 1.0f, 7.0f, 0.0f, 0.75f, 1.0f, 2.0f }));
    EXPECT_EQ (processor.chorusAmount.load(), 0.25f);
}

} // namespace
} // namespace zr5
