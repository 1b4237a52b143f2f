/*
 * Runs the arpeggiator strip without a window, on a real Arpeggiator and its settings. Each test
 * stores settings, builds the strip from them, then acts on its controls and reads back the
 * settings, the arpeggiator's flags or the pixels of a snapshot. Clicks travel through the message
 * queue, so the queue has to be pumped before their effect can be read. Slider changes sent
 * synchronously need no pumping.
 */
#include "editor/arp/ArpeggiatorComponent.h"
#include "editor/arp/ArpStripReadouts.h"

#include <gtest/gtest.h>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace zr5
{
namespace
{

// Dispatches messages until the queue reports none pending, and does so four times over, which
// picks up messages that turn up after a round has found the queue empty.
void pump()
{
    for (int round = 0; round < 4; ++round)
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
}

struct ArpeggiatorComponentTest : ::testing::Test
{
    // Writes straight into the settings, past the strip. Call it before makeStrip, so that the
    // values stand for a saved state the strip has to take over. Switches are 0 or 1; the pattern,
    // range and synced speed are step numbers.
    void store (float pattern, float range, float speed, float sync, float speedSync, float on)
    {
        settings.pattern = pattern;
        settings.range = range;
        settings.speed = speed;
        settings.sync = sync;
        settings.speedSync = speedSync;
        settings.isOn = on;
    }

    // The size is the one that the pixel positions in these tests are measured for. Pumping here
    // delivers what construction and layout have posted, so a test starts from a settled strip.
    std::unique_ptr<ArpeggiatorComponent> makeStrip()
    {
        auto strip = std::make_unique<ArpeggiatorComponent> (arpeggiator);
        strip->setBounds (0, 0, 376, 47);
        pump();
        return strip;
    }

    // Looks for an exact match, alpha included, so a blended edge pixel does not count as lit.
    static bool anyPixel (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getARGB() == colour.getARGB())
                    return true;
        return false;
    }

    // Declared ahead of the arpeggiator, which is constructed from it: members are built in this
    // order and destroyed in reverse.
    ArpSettings settings;
    Arpeggiator arpeggiator { settings };
};

TEST_F (ArpeggiatorComponentTest, LaysItsChildrenOutFromItsSize)
{
    auto strip = makeStrip();
    using R = juce::Rectangle<int>;
    // Both speed sliders have the same bounds, as they take turns in one place and sync decides
    // which is visible.
    const std::pair<juce::Component*, R> table[] = {
        { &strip->onOffButton, R (12, 13, 20, 20) },
        { &strip->syncButton, R (334, 10, 23, 29) },
        { &strip->patternSlider, R (50, 26, 51, 10) },
        { &strip->rangeSlider, R (122, 26, 51, 10) },
        { &strip->speedSlider, R (211, 26, 103, 10) },
        { &strip->speedSyncSlider, R (211, 26, 103, 10) },
        { &strip->patternLabel, R (37, 4, 76, 20) },
        { &strip->rangeLabel, R (109, 4, 76, 20) },
        { &strip->speedLabel, R (211, 4, 103, 20) },
    };
    for (const auto& [child, bounds] : table)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();
    EXPECT_EQ (strip->onOffButton.getComponentID(), "OnOffButton");
    EXPECT_EQ (strip->syncButton.getComponentID(), "SyncButton");
}

TEST_F (ArpeggiatorComponentTest, StoredSettingsSurviveConstructionAndSetTheRangeFlagOnce)
{
    store (2.0f, 1.0f, 0.5f, 1.0f, 4.0f, 1.0f);
    // The flags are set to the opposite of what a wrong or missing write would leave: rangeChanged
    // must go up during construction, and neither sweep flag may go down.
    arpeggiator.rangeChanged = false;
    arpeggiator.onSweepDone = true;
    arpeggiator.offSweepDone = true;

    auto strip = makeStrip();
    EXPECT_EQ (settings.pattern.load(), 2.0f);
    EXPECT_EQ (settings.range.load(), 1.0f);
    EXPECT_EQ (settings.speed.load(), 0.5f);
    EXPECT_EQ (settings.sync.load(), 1.0f);
    EXPECT_EQ (settings.speedSync.load(), 4.0f);
    EXPECT_EQ (settings.isOn.load(), 1.0f);
    EXPECT_TRUE (arpeggiator.rangeChanged.load());
    EXPECT_TRUE (arpeggiator.onSweepDone && arpeggiator.offSweepDone) << "no sweep on opening";

    // Lowered by hand and pumped once more, to show that no late message raises the flag a second
    // time.
    arpeggiator.rangeChanged = false;
    pump();
    EXPECT_FALSE (arpeggiator.rangeChanged.load());

    EXPECT_TRUE (strip->onOffButton.getToggleState());
    EXPECT_TRUE (strip->speedSyncSlider.isVisible());
    EXPECT_FALSE (strip->speedSlider.isVisible());
    EXPECT_TRUE (strip->patternSlider.isActive);
}

TEST_F (ArpeggiatorComponentTest, APushedPresetMakesTheArpeggiatorForgetItsHeldNotes)
{
    store (0.0f, 0.0f, 0.5f, 0.0f, 4.0f, 1.0f);
    arpeggiator.prepare (44100.0);
    auto strip = makeStrip();
    // The buffer is emptied after each block, so the note-on is fed to the first block alone and
    // the second brings no new key.
    const auto runBlock = [this] (juce::MidiBuffer& midi)
    {
        arpeggiator.process (512, midi, {});
        arpeggiator.returnHostBuffer (midi);
        midi.clear();
    };
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    runBlock (midi);
    ASSERT_EQ (arpeggiator.getHeldNotes().size(), 1);

    strip->showPushedSettings (1.0f, 4.0f, 0.0f, 0.5f, 0.0f, 0.0f);
    runBlock (midi);
    EXPECT_TRUE (arpeggiator.getHeldNotes().isEmpty());
}

TEST_F (ArpeggiatorComponentTest, OnlyARealChangeOfTheOnOffStateAsksForTheSweep)
{
    store (0.0f, 0.0f, 0.5f, 1.0f, 4.0f, 1.0f);
    auto strip = makeStrip();
    int resets = 0;
    arpeggiator.onReset = [&] { ++resets; };
    arpeggiator.onSweepDone = true;
    arpeggiator.offSweepDone = true;

    // Called directly while the toggle state is unchanged, so the handler has to compare states
    // and not take every call for a switch.
    strip->onOffButton.onStateChange(); // what a hover or a press without release calls
    EXPECT_TRUE (arpeggiator.onSweepDone && arpeggiator.offSweepDone);
    EXPECT_EQ (resets, 0);

    // triggerClick posts the click instead of performing it, hence the pump before the checks.
    strip->onOffButton.triggerClick();
    pump();
    EXPECT_EQ (settings.isOn.load(), 0.0f);
    // Only the flag of the state just entered is lowered: switching off clears offSweepDone, and
    // switching on again clears onSweepDone. Each switch also calls onReset once.
    EXPECT_FALSE (arpeggiator.offSweepDone.load());
    EXPECT_TRUE (arpeggiator.onSweepDone.load());
    EXPECT_EQ (resets, 1);
    EXPECT_FALSE (strip->rangeSlider.isActive) << "the sliders grey out";

    strip->onOffButton.triggerClick();
    pump();
    EXPECT_EQ (settings.isOn.load(), 1.0f);
    EXPECT_FALSE (arpeggiator.onSweepDone.load());
    EXPECT_EQ (resets, 2);
}

TEST_F (ArpeggiatorComponentTest, SyncSwapsTheSpeedSlidersAndLightsOnlyWhileOn)
{
    store (0.0f, 0.0f, 0.5f, 0.0f, 4.0f, 0.0f);
    auto strip = makeStrip();
    const auto white = strip->look.activeColour;
    const auto syncArea = strip->syncButton.getBounds();

    EXPECT_TRUE (strip->speedSlider.isVisible());
    strip->syncButton.triggerClick();
    pump();
    EXPECT_EQ (settings.sync.load(), 1.0f);
    EXPECT_TRUE (strip->speedSyncSlider.isVisible());
    EXPECT_FALSE (strip->speedSlider.isVisible());
    // The setting and the visible slider have already changed here; the icon's colour depends on
    // the on/off state as well.
    EXPECT_FALSE (
        anyPixel (strip->createComponentSnapshot (strip->getLocalBounds()), syncArea, white))
        << "the sync icon stays grey while the arpeggiator is off";

    strip->onOffButton.triggerClick();
    pump();
    strip->createComponentSnapshot (strip->getLocalBounds()); // its paint recolours the icon
    EXPECT_TRUE (
        anyPixel (strip->createComponentSnapshot (strip->getLocalBounds()), syncArea, white));

    // The synchronous notification runs the slider's callback before setValue returns, so the
    // setting can be read on the next line.
    strip->speedSyncSlider.setValue (7.0, juce::sendNotificationSync);
    EXPECT_EQ (settings.speedSync.load(), 7.0f);
    strip->syncButton.triggerClick();
    pump();
    EXPECT_TRUE (strip->speedSlider.isVisible());
    EXPECT_EQ (settings.sync.load(), 0.0f);
}

TEST_F (ArpeggiatorComponentTest, StepsAndThumbsAreDrawnWhereTheyBelong)
{
    store (1.0f, 0.0f, 0.9f, 0.0f, 4.0f, 1.0f);
    auto strip = makeStrip();
    auto image = strip->createComponentSnapshot (strip->getLocalBounds());
    const auto grey = strip->look.inactiveColour;
    const auto white = strip->look.activeColour;

    // Motion at step 1 of three 10 px squares at x 0.5, 20.5, 40.5 of the slider at 50, 26.
    EXPECT_EQ (image.getPixelAt (50 + 5, 31).getARGB(), grey.getARGB());
    EXPECT_EQ (image.getPixelAt (50 + 25, 31).getARGB(), white.getARGB());
    EXPECT_EQ (image.getPixelAt (50 + 45, 31).getARGB(), grey.getARGB());
    EXPECT_NE (image.getPixelAt (50 + 15, 31).getARGB(), grey.getARGB()) << "a gap";
    // The free speed thumb near its right end (0.9 of 103 px): a 10 px square centred on 92.7,
    // its corners filled, on a 2 px line at mid-height that leaves the rest of the slider clear.
    EXPECT_EQ (image.getPixelAt (211 + 92, 31).getARGB(), white.getARGB());
    // The thumb spans 92.7 - 5 = 87.7 to 97.7, so columns 88 and 96 lie wholly inside it and carry
    // the pure colour. The slider's rows are 26 to 35, the first and last of which are probed.
    EXPECT_EQ (image.getPixelAt (211 + 88, 26).getARGB(), white.getARGB()) << "a square's corner";
    EXPECT_EQ (image.getPixelAt (211 + 96, 35).getARGB(), white.getARGB()) << "a square's corner";
    EXPECT_EQ (image.getPixelAt (211 + 40, 31).getARGB(), grey.getARGB()) << "the track's line";
    for (const auto y : { 26, 29, 33, 35 })
        EXPECT_NE (image.getPixelAt (211 + 40, y).getARGB(), grey.getARGB())
            << "the track is a line, not a bar: row " << y;

    // ZR5_SHOT_DIR=folder writes what was probed, to look at (docs/screenshots).
    const auto shots = juce::SystemStats::getEnvironmentVariable ("ZR5_SHOT_DIR", {});
    if (shots.isNotEmpty())
    {
        juce::FileOutputStream out (juce::File (shots).getChildFile ("zr5-arp-strip.png"));
        // The stream opens an existing file at its end, so it is rewound and cut to nothing;
        // otherwise a new picture would be appended to the old one.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (
            image.rescaled (image.getWidth() * 2, image.getHeight() * 2), out);
    }

    // Switched off: the thumb sits grey at the left end and no marker is lit.
    strip->onOffButton.triggerClick();
    pump();
    image = strip->createComponentSnapshot (strip->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (211 + 5, 31).getARGB(), grey.getARGB());
    EXPECT_EQ (image.getPixelAt (211, 26).getARGB(), grey.getARGB()) << "a square at the left end";
    // The first 12 px hold the 10 px thumb and are left out. No white in the rest means that the
    // thumb drawn for 0.9 has gone.
    EXPECT_FALSE (anyPixel (image, strip->speedSlider.getBounds().withTrimmedLeft (12), white));
    EXPECT_EQ (image.getPixelAt (50 + 25, 31).getARGB(), grey.getARGB());
}

TEST_F (ArpeggiatorComponentTest, ReadoutsNameTheStateOfTheirControl)
{
    store (2.0f, 1.0f, 0.25f, 1.0f, 5.0f, 1.0f);
    auto strip = makeStrip();
    juce::StringArray shown;
    // The callback holds shown by reference, and shown is destroyed before the strip. Removing the
    // readouts at the end keeps the strip from holding callbacks to a list that is gone.
    ArpStripReadouts::install (*strip, [&] (const juce::String& text) { shown.add (text); });

    // Pointers to the strip's callbacks, so that the loop sees what install has put there. Stored
    // steps count from 0: range 1 reads as 2 octaves, and synced speed 5 is the sixth division.
    // The free speed gives 0.25 x 99 = 24.75, shown as 25.
    const std::pair<std::function<void()>*, const char*> cases[] {
        { &strip->onOnOffReadout, "ARP: ON" },
        { &strip->onSyncReadout, "ARP SYNC: ON" },
        { &strip->onPatternReadout, "MOTION: UP/DOWN" },
        { &strip->onRangeReadout, "OCTAVES: 2" },
        { &strip->onSpeedReadout, "SPEED: 25" },
        { &strip->onSpeedSyncReadout, "SPEED: 1/8t" },
    };
    for (const auto& [callback, text] : cases)
    {
        // Calling an empty std::function throws, so a callback that was not installed ends the
        // test here with its expected text.
        ASSERT_TRUE (*callback) << text;
        (*callback)();
        EXPECT_EQ (shown.strings.getLast(), juce::String (text));
    }

    // The texts follow the controls, not the values they were built with.
    strip->onOffButton.setToggleState (false, juce::dontSendNotification);
    // These changes are silent, so a readout can show them only by asking the control at the
    // moment it is called.
    strip->patternSlider.setValue (0.0, juce::dontSendNotification);
    strip->speedSyncSlider.setValue (9.0, juce::dontSendNotification);
    strip->onOnOffReadout();
    EXPECT_EQ (shown.strings.getLast(), "ARP: OFF");
    strip->onPatternReadout();
    EXPECT_EQ (shown.strings.getLast(), "MOTION: UP");
    strip->onSpeedSyncReadout();
    EXPECT_EQ (shown.strings.getLast(), "SPEED: 1/64");

    ArpStripReadouts::remove (*strip);
    // An empty std::function converts to false, so one callback left behind is enough to fail
    // this.
    EXPECT_FALSE (strip->onOnOffReadout || strip->onSyncReadout || strip->onPatternReadout
                  || strip->onRangeReadout || strip->onSpeedReadout || strip->onSpeedSyncReadout);
}

} // namespace
} // namespace zr5
