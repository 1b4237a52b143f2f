// The arpeggiator strip on screen: once drawn, an idle strip rests in every lit state, and it
// still recolours when its state changes.

#include "editor/arp/ArpeggiatorComponent.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XvfbAtoms.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{

/** A transparent child over the whole strip: it is drawn whenever any part of the strip is. */
struct PaintCounter : juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

/** Runs the message loop for the given time (the repaints come from the framework's timers). */
void pumpFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    test::pumpUntil ([end] { return juce::Time::getMillisecondCounter() >= end; },
                     milliseconds + 1000);
}

struct StripOnScreen
{
    StripOnScreen (bool on, bool sync)
    {
        test::prepareBareXServer();
        settings.isOn = on ? 1.0f : 0.0f;
        settings.sync = sync ? 1.0f : 0.0f;
        // Built from the settings, as the panel builds it from the processor's.
        strip = std::make_unique<ArpeggiatorComponent> (arpeggiator);
        strip->setBounds (100, 100, 376, 47);
        strip->addAndMakeVisible (counter);
        counter.setBounds (strip->getLocalBounds());
        strip->addToDesktop (0);
        strip->setVisible (true);
    }

    ~StripOnScreen() { strip->removeFromDesktop(); }

    /** The paints of the strip over one second, after the first drawing has settled: the
        strip has been drawn and then nothing for 300 ms (on a loaded machine the window's first
        exposures can come late). A strip that never rests never settles, and the second that
        follows counts its paints.
    */
    int paintsInASecond()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 3000;
        for (int drawn = -1; juce::Time::getMillisecondCounter() < deadline;)
        {
            if (counter.paints > 0 && counter.paints == drawn)
                break;
            drawn = counter.paints;
            pumpFor (300);
        }
        counter.paints = 0;
        pumpFor (1000);
        return counter.paints;
    }

    ArpSettings settings;
    Arpeggiator arpeggiator { settings };
    PaintCounter counter;
    std::unique_ptr<ArpeggiatorComponent> strip;
};

TEST (ArpStripOnScreen, AnIdleStripStopsPaintingInEveryLitState)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    // A strip that never rests paints 50 to 60 times a second; a slow machine (or a sanitizer
    // build) can still see one late exposure of the new window after it has settled.
    constexpr int strayExposures = 1;

    const std::pair<bool, bool> states[] = { { false, false }, { true, false }, { true, true } };
    for (const auto& [on, sync] : states)
    {
        StripOnScreen screen (on, sync);
        EXPECT_LE (screen.paintsInASecond(), strayExposures) << "on " << on << ", sync " << sync;

        if (on && ! sync)
        {
            // Lighting the sync icon is drawn, and then the strip rests again.
            screen.counter.paints = 0;
            screen.strip->syncButton.setToggleState (true, juce::sendNotificationSync);
            pumpFor (200);
            EXPECT_GT (screen.counter.paints, 0);
            EXPECT_LE (screen.paintsInASecond(), strayExposures) << "after sync on";
        }
    }
}

} // namespace
} // namespace zr5
