// The saved state through the host API (round trip, older versions' forms, hostile blocks), the
// housekeeping timer's bypass sequence and the default preset of a fresh instance.

#include "tests/processor/ProcessorTestSupport.h"

#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
// Saves through the same call a host makes, so the tests see what a project file would hold. The
// block is a copy that stays usable after the processor is gone, which the default preset test
// relies on.
juce::MemoryBlock stateOf (TestSynthAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Goes in through the host entry point, so header checks, migration and range limits all run as
// they would for a real project.
void restore (TestSynthAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** A state block holding this XML, as the host hands it back. */
juce::MemoryBlock blockOf (const juce::String& xmlText)
{
    // The text has to be well-formed XML, since a null result would be dereferenced below.
    auto xml = juce::parseXML (xmlText);
    jassert (xml != nullptr);
    juce::MemoryBlock block;
    // Puts JUCE's binary header in front of the text. Without it getXmlFromBinary would reject the
    // block, and a migration case would end up testing the garbage path instead.
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// Gives null when the block lacks JUCE's header or its text does not parse, so a caller checks the
// pointer before reading attributes.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// GoogleTest builds a new fixture for each test, so a preset file written by one test is never
// found by another.
class ProcessorStateTest : public ::testing::Test
{
protected:
    // Constructed before the test body and destroyed after it, so processors local to a test live
    // entirely within the redirected folder's lifetime.
    test::ScopedDataFolder home;
};
} // namespace

// Fills one instance with distinctive values, saves it and restores the block into a second one.
// The chorus needs extra care: changing its switch also writes the amount, so a restore that sets
// both could lose the saved amount.
TEST_F (ProcessorStateTest, RoundTripGivesBackEverySettingAndParameter)
{
    TestSynthAudioProcessor source;
    source.velocitySensitive = 0;
    source.engine.getMidiMap().setLearning (true);
    source.engine.getMidiMap().setMode (MidiControllerMap::customMap);
    source.setCurrentPresetPath (
        presetsFolder().getChildFile ("02 BASS/Sub.kivo").getFullPathName());
    source.colourTheme = 3;
    source.guiScale = 0.8f;
    source.sidechainMode = 1;
    source.chorusAmount = 0.25f;
    source.lfoFadeAmount = 0.5f;
    source.chaosAmount = 0.75f;
    source.arpSettings.isOn = 1.0f;
    source.arpSettings.sync = 0.0f;
    source.arpSettings.speed = 0.3f;
    source.arpSettings.speedSync = 7.0f;
    source.arpSettings.pattern = 3.0f;
    source.arpSettings.range = 2.0f;
    source.setStateRootProperty ("LAST_PACKS", "somewhere");

    auto& sourceParameters = source.getParameters();
    // Since 37 and 100 share no factor, the first hundred parameters each get a different value
    // (0, 0.37, 0.74, 0.11 and so on), so two parameters swapped on restore would show up.
    for (int i = 0; i < sourceParameters.size(); ++i)
        sourceParameters[i]->setValueNotifyingHost ((float) ((i * 37) % 100) / 100.0f);
    // The chorus switch went On above, which set the amount to 1; the fader drawn back since.
    ASSERT_EQ (source.parameters.getParameter ("CHORUS")->getValue(), 1.0f);
    ASSERT_EQ (source.chorusAmount.load(), 1.0f);
    // Needed a second time because the loop's change of the switch overwrote the 0.25 set earlier.
    // The state now holds a switch that is On with an amount other than 1.
    source.chorusAmount = 0.25f;

    const auto block = stateOf (source);
    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("VERSION_NUMB"), "1.5");
    // 0.25 has an exact binary form, so its text can be compared literally.
    EXPECT_EQ (xml->getStringAttribute ("CHORUSSLIDER"), "0.25");

    TestSynthAudioProcessor restored;
    auto& chorus = *restored.parameters.getParameter ("CHORUS");
    // Starts Off so that the restore really has to change the switch, which is the case where the
    // switch could overwrite the restored amount.
    chorus.setValueNotifyingHost (0.0f);
    restore (restored, block);

    EXPECT_EQ (restored.velocitySensitive.load(), 0);
    EXPECT_TRUE (restored.engine.getMidiMap().isLearning());
    EXPECT_EQ (restored.engine.getMidiMap().getMode(), MidiControllerMap::customMap);
    EXPECT_EQ (restored.getCurrentPresetPath(), source.getCurrentPresetPath());
    EXPECT_EQ (restored.getLegacyPresetFolder(), "");
    EXPECT_EQ (restored.colourTheme.load(), 3);
    // Compared exactly: 0.8f has no finite binary fraction, so this also shows that the trip
    // through XML text gives back the identical float.
    EXPECT_EQ (restored.guiScale.load(), 0.8f);
    EXPECT_EQ (restored.sidechainMode.load(), 1);
    EXPECT_EQ (restored.chorusAmount.load(), 0.25f);
    EXPECT_EQ (restored.lfoFadeAmount.load(), 0.5f);
    EXPECT_EQ (restored.chaosAmount.load(), 0.75f);
    EXPECT_EQ (restored.arpSettings.isOn.load(), 1.0f);
    EXPECT_EQ (restored.arpSettings.sync.load(), 0.0f);
    EXPECT_EQ (restored.arpSettings.speed.load(), 0.3f);
    EXPECT_EQ (restored.arpSettings.speedSync.load(), 7.0f);
    EXPECT_EQ (restored.arpSettings.pattern.load(), 3.0f);
    EXPECT_EQ (restored.arpSettings.range.load(), 2.0f);
    EXPECT_EQ (restored.copyStateTree().getProperty ("LAST_PACKS").toString(), "somewhere");
    // A successful restore cancels the default preset, which the first prepare would otherwise
    // load over these values.
    EXPECT_FALSE (restored.isDefaultPresetPending());

    auto& restoredParameters = restored.getParameters();
    // Every parameter as saved, the chorus switch too (Off before the restore), while the
    // amount stays the saved one.
    for (int i = 0; i < restoredParameters.size(); ++i)
    {
        // Used only for the failure message, which GoogleTest evaluates only when the comparison
        // fails.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (restoredParameters[i]);
        EXPECT_EQ (restoredParameters[i]->getValue(), sourceParameters[i]->getValue())
            << withId->getParameterID();
    }
    EXPECT_EQ (chorus.getValue(), 1.0f);
    EXPECT_EQ (restored.chorusAmount.load(), 0.25f);

    // A host sending back the values it saved changes nothing; a real change of the switch
    // sets the amount.
    for (int i = 0; i < restoredParameters.size(); ++i)
        restoredParameters[i]->setValueNotifyingHost (sourceParameters[i]->getValue());
    EXPECT_EQ (restored.chorusAmount.load(), 0.25f);
    chorus.setValueNotifyingHost (0.0f);
    EXPECT_EQ (restored.chorusAmount.load(), 0.0f);
}

// Each case pairs a state in an older or partial form with a check of the processor after
// restoring it. VERSION_NUMB matters: without it a theme of 4 wraps to 4 % 3 = 1, with it the 4
// stays.
TEST_F (ProcessorStateTest, OlderStatesMigrate)
{
    struct Case
    {
        const char* name;
        const char* xml;
        std::function<void (TestSynthAudioProcessor&)> check;
    };

    const auto presets = presetsFolder();
    const Case cases[] {
        { "theme wraps into three without a version", R"(<Parameters COLOR="4"/>)",
          [] (auto& p) { EXPECT_EQ (p.colourTheme.load(), 1); } },
        { "theme kept with a version", R"(<Parameters COLOR="4" VERSION_NUMB="1.5"/>)",
          [] (auto& p) { EXPECT_EQ (p.colourTheme.load(), 4); } },
        { "child settings move to the root",
          R"(<Parameters><PARAM id="VELOCITY" value="0"/><PARAM id="MIDILEARN" value="1"/>
             <PARAM id="MIDICLEAR" value="2"/><PARAM id="COLOR" value="2"/><PARAM id="SIZE" value="6"/></Parameters>)",
          [] (auto& p)
          {
              EXPECT_EQ (p.velocitySensitive.load(), 0);
              EXPECT_TRUE (p.engine.getMidiMap().isLearning());
              EXPECT_EQ (p.engine.getMidiMap().getMode(), 2);
              EXPECT_EQ (p.colourTheme.load(), 2);
              // The child entry counts in tenths, so 6 becomes a scale of 0.6.
              EXPECT_FLOAT_EQ (p.guiScale.load(), 0.6f);
              const auto tree = p.copyStateTree();
              EXPECT_FLOAT_EQ ((float) tree.getProperty ("SIZE"), 0.6f);
              EXPECT_EQ ((int) tree.getProperty ("VELOCITY"), 0);
              // Once its value sits on the root the child has to go, or the tree would hold two
              // different sizes for one setting.
              EXPECT_FALSE (tree.getChildWithProperty ("id", "SIZE").isValid());
          } },
        { "absent settings read as 0, no scale as full size", R"(<Parameters VERSION_NUMB="1.5"/>)",
          [] (auto& p)
          {
              // A fresh instance starts with 1 here, so the 0 comes from the restore: an absent
              // setting is overwritten, not left alone.
              EXPECT_EQ (p.velocitySensitive.load(), 0);
              EXPECT_EQ (p.guiScale.load(), 1.0f);
              EXPECT_EQ (p.chorusAmount.load(), 0.0f);
              // One comparison covers six settings, as a single non-zero term moves the sum off 0.
              EXPECT_EQ (p.arpSettings.isOn.load() + p.arpSettings.sync.load()
                             + p.arpSettings.speed.load() + p.arpSettings.speedSync.load()
                             + p.arpSettings.pattern.load() + p.arpSettings.range.load(),
                         0.0f);
          } },
        { "old preset paths are dropped as children",
          R"(<Parameters P1="kept" P2="kept too" VERSION_NUMB="1.5"><PARAM id="LASTPO" value="1"/><PARAM id="LASTP" value="1"/></Parameters>)",
          [] (auto& p)
          {
              // Both paths come back empty because LASTPO and LASTP are among the children, even
              // though P1 and P2 hold text.
              EXPECT_EQ (p.getLegacyPresetFolder(), "");
              EXPECT_EQ (p.getCurrentPresetPath(), "");
          } },
        { "pack folder and name become a full path",
          R"(<Parameters P1="02 BASS" P2="Sub.kivo"><PARAM id="FM" value="0.5"/><PARAM id="DRIVE" value="0.5"/></Parameters>)",
          [presets] (auto& p)
          {
              // P1 names the folder below the presets folder and P2 the file, joined without its
              // ".kivo" extension. The file need not exist, as getChildFile only builds a path. In
              // the last case an ArpParameters element comes second and P2 stays as it was.
              EXPECT_EQ (p.getCurrentPresetPath(),
                         presets.getChildFile ("02 BASS/Sub").getFullPathName());
              EXPECT_EQ (p.getLegacyPresetFolder(), "02 BASS");
          } },
        { "the chorus switch comes back, however many entries, and leaves the amount",
          R"(<Parameters VERSION_NUMB="1.5"><PARAM id="CHORUS" value="1"/><PARAM id="FM" value="0.5"/>
             <PARAM id="CHORUS" value="1"/></Parameters>)",
          [] (auto& p)
          {
              auto* chorus = p.parameters.getParameter ("CHORUS");
              EXPECT_EQ (chorus->getValue(), 1.0f);
              // Makes sure the 1 above was restored and is not simply the default.
              EXPECT_NE (chorus->getDefaultValue(), 1.0f);
              EXPECT_EQ (p.chorusAmount.load(), 0.0f) << "no CHORUSSLIDER: none";
          } },
        { "a second element named ArpParameters keeps the old path",
          R"(<Parameters P1="02 BASS" P2="Sub.kivo"><PARAM id="FM" value="0.5"/><ArpParameters/></Parameters>)",
          [] (auto& p) { EXPECT_EQ (p.getCurrentPresetPath(), "Sub.kivo"); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor per case, so nothing restored by one case can satisfy the check of the
        // next.
        TestSynthAudioProcessor processor;
        restore (processor, blockOf (c.xml));
        c.check (processor);
    }
}

// Finite values are clamped to the nearest limit, while non-finite ones get a fixed fallback. The
// first part covers theme and scale, the second the remaining settings and a parameter.
TEST_F (ProcessorStateTest, OutsideValuesAreBroughtIntoRange)
{
    struct Case
    {
        const char* xml;
        int theme;
        float scale;
    };
    // Themes end up in 0 to 4 and scales between 838/2174 (about 0.385) and 1. A scale of nan or
    // -inf gives 1306/2174 (about 0.601), unlike an absent scale, which reads as 1.
    const Case cases[] {
        { R"(<Parameters COLOR="-4" SIZE="0.5"/>)", 0, 0.5f },
        { R"(<Parameters COLOR="9" VERSION_NUMB="1.5" SIZE="5"/>)", 4, 1.0f },
        { R"(<Parameters COLOR="-1" VERSION_NUMB="1.5" SIZE="0.01"/>)", 0, 838.0f / 2174.0f },
        { R"(<Parameters COLOR="1e300" VERSION_NUMB="1.5" SIZE="nan"/>)", 4, 1306.0f / 2174.0f },
        { R"(<Parameters SIZE="-inf"/>)", 0, 1306.0f / 2174.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        TestSynthAudioProcessor processor;
        restore (processor, blockOf (c.xml));
        EXPECT_EQ (processor.colourTheme.load(), c.theme);
        EXPECT_FLOAT_EQ (processor.guiScale.load(), c.scale);
    }

    TestSynthAudioProcessor processor;
    // Read before the restore, because a nan for a parameter must leave it at the value it had.
    const auto fm = test::normalisedValue (processor, "FM");
    restore (processor,
             blockOf (R"(<Parameters VERSION_NUMB="1.5" ARP_SPEED="7" CHAOS="nan" LFOFADE="-3"
                                    CHORUSSLIDER="12" MIDICLEAR="1e40"><PARAM id="FM" value="nan"/></Parameters>)"));
    EXPECT_EQ (processor.arpSettings.speed.load(), 1.0f);
    EXPECT_EQ (processor.chaosAmount.load(), 0.0f);
    EXPECT_EQ (processor.lfoFadeAmount.load(), 0.0f);
    EXPECT_EQ (processor.chorusAmount.load(), 1.0f);
    // 1e40 does not fit an int, and a plain cast of such a value is undefined in C++, so the
    // largest int is expected.
    EXPECT_EQ (processor.engine.getMidiMap().getMode(), std::numeric_limits<int>::max());
    // Would also fail if the nan had got through, since nan equals nothing.
    EXPECT_EQ (test::normalisedValue (processor, "FM"), fm);
}

// Each block must be turned down as a whole. The second is well-formed and has a valid header, so
// only its root name can rule it out.
TEST_F (ProcessorStateTest, EmptyForeignAndGarbageBlocksRestoreNothing)
{
    const std::vector<juce::MemoryBlock> blocks {
        {},
        blockOf (R"(<MarlitState COLOR="3" VELOCITY="0"/>)"),
        juce::MemoryBlock ("\x56\x43\x32\x21\xff\xff\xff\x7f<Parameters COLOR=\"3\"\xc3/>", 30),
        juce::MemoryBlock ("not a state at all", 18),
    };

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        SCOPED_TRACE (i);
        TestSynthAudioProcessor processor;
        // Zero and mono are set up beforehand so that the two steps which run even after a
        // rejected block leave something to observe.
        processor.guiScale = 0.0f;
        test::setParameterValue (processor, "MONOPOLYSLIDER", 0.0f);
        restore (processor, blocks[i]);
        // Two of the blocks carry COLOR 3 and one VELOCITY 0, so the untouched 0 and 1 show that
        // nothing was applied from them.
        EXPECT_EQ (processor.colourTheme.load(), 0);
        EXPECT_EQ (processor.velocitySensitive.load(), 1);
        EXPECT_EQ (processor.guiScale.load(), 1.0f); // the one thing always done: no zero scale
        EXPECT_EQ (processor.voiceMode.load(), 0);   // and the voice mode re-read
        // A rejected block does not count as a restore, so the first prepare will still load the
        // default preset.
        EXPECT_TRUE (processor.isDefaultPresetPending());
    }
}

TEST_F (ProcessorStateTest, StateAttributeKeepsParametersAndIsSaved)
{
    TestSynthAudioProcessor processor;
    test::setParameterValue (processor, "FM", 0.8f);
    // Writes to the state tree only. The parameter set just before must not fall back to an older
    // value held there.
    processor.setStateAttribute ("SIZE", 0.5f);
    EXPECT_NEAR (test::parameterValue (processor, "FM"), 0.8f, 1.0e-6f);
    EXPECT_FLOAT_EQ ((float) processor.copyStateTree().getProperty ("SIZE"), 0.5f);

    // The saved "SIZE" is the scale itself.
    processor.guiScale = 0.7f;
    // The current scale of 0.7 has to replace the 0.5 still in the tree, so the attribute is
    // refreshed at save time.
    EXPECT_FLOAT_EQ ((float) xmlOf (stateOf (processor))->getDoubleAttribute ("SIZE"), 0.7f);
}

//==============================================================================
TEST_F (ProcessorStateTest, TimerRelaysTheBypassAndResumesAfterIt)
{
    // The request flag reaches the engine only through timerCallback, and the engine's wish to be
    // suspended comes back the same way. The test therefore has to alternate blocks and ticks by
    // hand.
    TestSynthAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    processor.bypassRequested = true;
    EXPECT_FALSE (processor.engine.bypassActive.load());
    processor.timerCallback();
    EXPECT_TRUE (processor.engine.bypassActive.load());

    // The engine fades out over 50 ms, then asks for the suspension, which the next tick makes.
    int blocks = 0;
    // Eight blocks give 8 * 258 = 2064 steps, short of 2205, and the ninth brings 2322. The limit
    // of 100 ends the loop if the suspension never comes.
    while (! processor.isSuspended() && blocks < 100)
    {
        processor.processBlock (buffer, midi);
        ++blocks;
        processor.timerCallback();
    }
    EXPECT_TRUE (processor.isSuspended());
    // 2205 steps at 258 a block (a sample each, one at block start, one for the battery): the
    // gain is 0 after the 9th block, and the 10th finds it there.
    EXPECT_EQ (blocks, 10);

    processor.timerCallback(); // still requested: stays suspended
    EXPECT_TRUE (processor.isSuspended());

    // A single tick both clears the engine's flag and lifts the suspension, with no block rendered
    // in between.
    processor.bypassRequested = false;
    processor.timerCallback();
    EXPECT_FALSE (processor.engine.bypassActive.load());
    EXPECT_FALSE (processor.isSuspended());
}

// Gives FM a different value in each source, 0.9 in the preset file and 0.2 in the saved state, so
// the value after prepareToPlay tells which one was used.
TEST_F (ProcessorStateTest, FirstPrepareLoadsTheDefaultPresetUnlessAStateWasRestored)
{
    juce::MemoryBlock restoredState;
    {
        TestSynthAudioProcessor author;
        test::setParameterValue (author, "FM", 0.9f);
        // The test's data folder starts empty, so the preset's directory has to be created before
        // the file can be written.
        ASSERT_TRUE (author.defaultPresetFile.getParentDirectory().createDirectory());
        ASSERT_EQ (writePresetFile (author, author.defaultPresetFile), author.defaultPresetFile);
        // Changed only after the preset is written, so that file and state disagree.
        test::setParameterValue (author, "FM", 0.2f);
        restoredState = stateOf (author);
    }

    TestSynthAudioProcessor fresh;
    fresh.prepareToPlay (44100.0, 128);
    EXPECT_NEAR (test::parameterValue (fresh, "FM"), 0.9f, 1.0e-5f);
    EXPECT_EQ (fresh.getCurrentPresetPath(), fresh.defaultPresetFile.getFullPathName());
    EXPECT_FALSE (fresh.isDefaultPresetPending());

    // A later prepare loads nothing again.
    test::setParameterValue (fresh, "FM", 0.4f);
    fresh.prepareToPlay (48000.0, 128);
    EXPECT_NEAR (test::parameterValue (fresh, "FM"), 0.4f, 1.0e-5f);

    TestSynthAudioProcessor restored;
    // Has to come before the first prepare, which is when a pending default preset is loaded.
    restore (restored, restoredState);
    restored.prepareToPlay (44100.0, 128);
    EXPECT_NEAR (test::parameterValue (restored, "FM"), 0.2f, 1.0e-5f);
}

} // namespace zr5
