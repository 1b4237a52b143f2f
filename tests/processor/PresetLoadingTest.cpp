/*
 * Checks how preset files, factory content and saved states reach a processor, with no editor
 * open. Each test gets a private settings folder before it builds a processor, because building
 * one installs the factory presets there. Files are written, loaded and read back, and the results
 * compared in up to three places: the parameter's normalised value, the raw value the engine
 * reads, and what a listener standing in for the host was told. Several tests prepare on a second
 * thread, as some hosts do; the host then hears of the default preset only at a later
 * timerCallback, which the tests call by hand.
 */
#include "processor/PresetLoading.h"

#include "presets/PresetReader.h"
#include "presets/PresetWriter.h"
#include "processor/SharedConstants.h"
#include "processor/TestSynthAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>

namespace zr5
{

namespace
{
/** Every test starts with an empty machine data folder of its own. */
class PresetLoadingTest : public ::testing::Test
{
protected:
    // Has to run before the first processor is built, which is why the tests make their processors
    // in their own bodies and not as fixture members.
    void SetUp() override
    {
        previousHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        // The random name keeps test runs that share the temp directory apart, and
        // getNonexistentChildFile adds a number should the name be taken all the same.
        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("zr5-home-"
                                                 + juce::String::toHexString (
                                                     juce::Random::getSystemRandom().nextInt64()),
                                             {});
        home.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::setenv ("XDG_CONFIG_HOME", previousHome.toRawUTF8(), 1);
        // Takes everything the test wrote with it, the installed factory presets included.
        home.deleteRecursively();
    }

    // Dereferences the lookup unchecked, so the id must be one of the layout's.
    static juce::RangedAudioParameter& parameter (TestSynthAudioProcessor& p, const char* id)
    {
        return *p.parameters.getParameter (id);
    }

    // Reads the parameter itself, through its normalised value. The tests that care about what the
    // engine plays read getRawParameterValue instead.
    static float realValue (TestSynthAudioProcessor& p, const char* id)
    {
        auto& ranged = parameter (p, id);
        return ranged.convertFrom0to1 (ranged.getValue());
    }

    juce::String previousHome;
    juce::File home;
};

// Counts what a load tells the host. A host records automation between a gesture's begin and end,
// so the two counts have to match.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
    {
        ++begins;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int begins = 0, ends = 0, changes = 0;
};

/** A normalised value away from the parameter's default, different for every index. */
float nonDefaultValue (juce::AudioProcessorParameter& p, int index)
{
    const int steps = p.getNumSteps();
    // Choices and other coarse parameters: a value between two steps would snap and might land on
    // the default again, so these move by a whole step.
    if (p.isDiscrete() || steps < 1000)
    {
        // The default's step index, from its normalised value: 0.75 of a five-way choice is 0.75 *
        // 4 = 3.
        const int defaultStep = juce::roundToInt (p.getDefaultValue() * (float) (steps - 1));
        // One step on from the default, wrapping at the end: index 3 of five goes to 4 / 4 = 1,
        // and an on/off switch that defaults to on goes to 0. Counts on at least two steps.
        return (float) ((defaultStep + 1) % steps) / (float) (steps - 1);
    }

    // Rises by 0.0173 per index and has to stay within 0 to 1: the last of the 45 parameters,
    // index 44, gets 0.861, or 0.911 if it is nudged below.
    auto value = 0.1f + 0.0173f * (float) index;
    if (std::abs (value - p.getDefaultValue()) < 0.01f)
        value += 0.05f;
    return value;
}
} // namespace

TEST_F (PresetLoadingTest, SavedSoundsLoadBackExactlyToThePrintedPrecision)
{
    TestSynthAudioProcessor source;
    const auto& parameters = source.getParameters();
    // Ties the constant to the real list, as the gesture count at the end is worked out from it.
    ASSERT_EQ (parameters.size(), numParameters);

    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (nonDefaultValue (*parameters[i], i));

    const auto file = presetsFolder().getChildFile ("My Pack/Round Trip.kivo");
    file.getParentDirectory().createDirectory();
    // The writer returns the file it wrote, so equality also means the requested name was used
    // unchanged.
    ASSERT_EQ (writePresetFile (source, file), file);

    TestSynthAudioProcessor target;
    // Output and Chorus are not set from a file, so their values from before the load are what
    // must still be there afterwards.
    const float outputBefore = parameter (target, "VOLUME").getValue();
    const float chorusBefore = parameter (target, "CHORUS").getValue();
    GestureCounter gestures;
    target.addListener (&gestures);
    loadPresetFile (target, file);
    // The counter is destroyed before the processor, which would be left with a dangling listener.
    target.removeListener (&gestures);

    for (int i = 0; i < parameters.size(); ++i)
    {
        // Compared as printed text, because the file holds a rounded decimal and the loaded float
        // need not match the source bit for bit.
        auto* loaded = target.getParameters()[i];
        const auto name = loaded->getName (100);
        if (name == "Output")
            EXPECT_EQ (loaded->getValue(), outputBefore);
        else if (name == "Chorus")
            EXPECT_EQ (loaded->getValue(), chorusBefore);
        else
            EXPECT_EQ (formatPresetNumber (loaded->getValue()),
                       formatPresetNumber (parameters[i]->getValue()))
                << name;
    }

    // One gesture for each parameter but Output and Chorus: 45 - 2 = 43.
    EXPECT_EQ (gestures.begins, numParameters - 2);
    EXPECT_EQ (gestures.ends, gestures.begins);
    EXPECT_EQ (target.getCurrentPresetPath(), file.getFullPathName());
}

TEST_F (PresetLoadingTest, OlderFilesWithAnEntryAtTheChorusPlaceStillPairUp)
{
    // Builds a file with one entry per parameter, in host order. The value 0.9 sits at the chorus
    // place and the two sync switches hold 1, so a pairing that slipped by a place there would
    // hand a switch the wrong value.
    TestSynthAudioProcessor processor;
    juce::String entries;
    for (auto* p : processor.getParameters())
    {
        const auto name = presetEntryNameFor (p->getName (100));
        const auto value = name == "Chorus"              ? "0.9"
            : name == "Delay Sync" || name == "LFO Sync" ? "1"
                                                         : "0.5";
        // The delay switch goes in under another name, Sync Delay, and must still reach DELAYSYNC.
        entries << "<PARAM id=\"" << (name == "Delay Sync" ? "Sync Delay" : name) << "\" value=\""
                << value << "\"/>";
    }

    const auto file = presetsFolder().getChildFile ("Old.kivo");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<ZRSY01>" + entries + "</ZRSY01>");

    loadPresetFile (processor, file);
    EXPECT_EQ (parameter (processor, "DELAYSYNC").getValue(), 1.0f);
    EXPECT_EQ (parameter (processor, "SYNCLFO").getValue(), 1.0f);
    // The entry called Chorus is an amount and not the switch: the switch stays off, and the 0.9
    // comes out among the extras below.
    EXPECT_EQ (parameter (processor, "CHORUS").getValue(), 0.0f);
    // The last parameter, so it also shows that the pairing held to the end. It has steps 1 to 10,
    // so 0.5 asks for 5.5 and snaps to 5 or 6, which is 0.444 or 0.556; the tolerance takes
    // either.
    EXPECT_NEAR (parameter (processor, "ATTACKS").getValue(), 0.5f, 0.06f);

    const auto extras = presetExtrasAfterLoading (processor, file);
    ASSERT_TRUE (extras.has_value());
    EXPECT_FLOAT_EQ (extras->chorusAmount, 0.9f);
}

TEST_F (PresetLoadingTest, FilesThatDoNotLoadChangeNothing)
{
    TestSynthAudioProcessor processor;
    // A marker path: a failed load must leave the current preset's name alone as well as its
    // sound.
    processor.setCurrentPresetPath ("/before.kivo");
    const float cutoff = parameter (processor, "FILTERFREQ").getValue();

    const auto broken = settingsFolder().getChildFile ("Broken.kivo");
    broken.getParentDirectory().createDirectory();
    // Cut off inside a tag, so it does not parse as XML.
    broken.replaceWithText ("<ZRSY01><PARAM id=\"Filter Cutoff\"");

    // No file, a folder, a path where nothing exists, and the broken file.
    for (const auto& file :
         { juce::File(), settingsFolder(), settingsFolder().getChildFile ("Missing.kivo"), broken })
    {
        loadPresetFile (processor, file);
        EXPECT_EQ (processor.getCurrentPresetPath(), "/before.kivo");
        // An empty optional says that nothing was loaded, which differs from a loaded file that
        // stores no extras.
        EXPECT_FALSE (presetExtrasAfterLoading (processor, file).has_value());
    }

    EXPECT_EQ (parameter (processor, "FILTERFREQ").getValue(), cutoff);
}

TEST_F (PresetLoadingTest, FirstStartInstallsTheFactoryContentAndTheDefaultPresetLoads)
{
    // The processor installs the content when it is built.
    ASSERT_FALSE (presetsFolder().exists());
    TestSynthAudioProcessor processor;
    EXPECT_TRUE (processor.defaultPresetFile.existsAsFile());
    EXPECT_TRUE (initPresetFile().existsAsFile());

    ASSERT_TRUE (initPresetFile().deleteFile());
    // Returns just the files it had to write. With only the init preset deleted, that is the
    // single entry expected here.
    const auto written = installFactoryContent (processor);
    EXPECT_EQ (written, juce::Array<juce::File> { initPresetFile() });
    for (const auto& pack : factoryPresetFolders())
        EXPECT_GE (pack.getNumberOfChildFiles (juce::File::findFiles, "*.kivo"), 6)
            << pack.getFileName();

    const auto init = initPresetFile().loadFileAsString();
    // Stands for a factory preset the user has changed. A second install must neither overwrite it
    // nor report it as written.
    const auto edited = factoryPresetFolders()[3].getChildFile ("Soft Sine Lead.kivo");
    edited.replaceWithText ("mine now");
    EXPECT_TRUE (installFactoryContent (processor).isEmpty());
    EXPECT_EQ (edited.loadFileAsString(), "mine now");
    EXPECT_EQ (initPresetFile().loadFileAsString(), init);

    // A fresh instance sounds the default preset from its first prepare.
    TestSynthAudioProcessor fresh;
    fresh.prepareToPlay (44100.0, 256);
    // Tells the preset from the parameter defaults, which are 18000 for the cutoff and 2 for the
    // wave below. The tolerance covers the trip through the skewed range.
    EXPECT_NEAR (realValue (fresh, "FILTERFREQ"), 800.0f, 0.5f);
    EXPECT_EQ (realValue (fresh, "OSC2WAVETYPE"), 3.0f);
    // The default preset's own attack, away from the parameter's default.
    const auto defaultValues = factoryPresets().front().values;
    // The expected attack comes from the factory table, so retuning the preset does not break this
    // check.
    const auto attack =
        std::find_if (defaultValues.begin(), defaultValues.end(),
                      [] (const auto& v) { return juce::String (v.parameterId) == "ATTACK"; });
    // Has to be fatal, as the iterator is dereferenced next.
    ASSERT_NE (attack, defaultValues.end());
    EXPECT_NEAR (realValue (fresh, "ATTACK"), attack->value, 1.0e-4f);
    EXPECT_EQ (fresh.getCurrentPresetPath(), fresh.defaultPresetFile.getFullPathName());
    fresh.releaseResources();
}

TEST_F (PresetLoadingTest, PreparedOffTheMessageThreadTheSoundAndTheStateTakeTheDefaultPresetAtOnce)
{
    // A VST3 host prepares on a thread that is not the plug-in's message thread: the default
    // preset then reaches the host later, but the values the engine reads and a state saved
    // before then are already the preset's (an export started at once played the defaults).
    TestSynthAudioProcessor fresh;
    juce::MemoryBlock state;
    // The preset has to be in place when prepareToPlay returns, as the state is saved on the same
    // thread straight after it, with no timer tick in between.
    std::thread host (
        [&]
        {
            fresh.prepareToPlay (44100.0, 256);
            fresh.getStateInformation (state);
        });
    // Joined before anything is read, so the checks do not race with the host thread.
    host.join();

    // Read from the raw values, the ones the engine plays from.
    EXPECT_NEAR (fresh.parameters.getRawParameterValue ("FILTERFREQ")->load(), 800.0f, 0.5f);
    EXPECT_EQ (fresh.parameters.getRawParameterValue ("OSC2WAVETYPE")->load(), 3.0f);
    const auto defaultValues = factoryPresets().front().values;
    const auto reverb =
        std::find_if (defaultValues.begin(), defaultValues.end(),
                      [] (const auto& v) { return juce::String (v.parameterId) == "REVAMNT"; });
    ASSERT_NE (reverb, defaultValues.end());
    EXPECT_NEAR (fresh.parameters.getRawParameterValue ("REVAMNT")->load(), reverb->value, 1.0e-4f);

    // Not prepared, so it would still stand at a cutoff of 18000 had the state not carried the
    // preset's 800.
    TestSynthAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (realValue (reopened, "FILTERFREQ"), 800.0f, 0.5f);
    EXPECT_NEAR (reopened.parameters.getRawParameterValue ("REVAMNT")->load(), reverb->value,
                 1.0e-4f);
    fresh.releaseResources();
}

/** The last value the host was told of each parameter, by index. */
struct HostView : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // A later value replaces an earlier one, and an empty map means that the host heard
        // nothing at all.
        heard[index] = value;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::map<int, float> heard;
};

TEST_F (PresetLoadingTest, TheHostIsToldTheDefaultPresetAsTheEnginePlaysIt)
{
    // Prepared by a host on its own thread; the housekeeping tick then tells the host. Values
    // that do not come back bit for bit from their real value (the preset's decay) count too.
    TestSynthAudioProcessor fresh;
    HostView host;
    fresh.addListener (&host);
    // The temporary thread is joined at the end of the line, so the rest of the test runs after
    // the prepare.
    std::thread ([&] { fresh.prepareToPlay (44100.0, 256); }).join();
    EXPECT_TRUE (host.heard.empty()) << "nothing is told off the message thread";

    // Called directly in place of the running timer, so the announcement happens at a known point.
    fresh.timerCallback();
    fresh.removeListener (&host);

    const auto& parameters = fresh.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameters[i]);
        if (ranged.paramID == "VOLUME" || ranged.paramID == "CHORUS")
            continue; // never set from a file

        // Each parameter must be announced, also one whose preset value equals its default.
        const auto told = host.heard.find (i);
        ASSERT_NE (told, host.heard.end()) << ranged.paramID << " was never announced";
        // Bit for bit on the normalised scale: a host that compares what it was told with what it
        // reads back must see no difference.
        EXPECT_EQ (told->second, ranged.getValue()) << ranged.paramID;
        // The same value in real units against what the engine reads, which catches an
        // announcement that differs from the sound.
        EXPECT_FLOAT_EQ (ranged.convertFrom0to1 (told->second),
                         fresh.parameters.getRawParameterValue (ranged.paramID)->load())
            << ranged.paramID << ": the engine plays another value";
    }
    fresh.releaseResources();
}

TEST_F (PresetLoadingTest, ARestoredStateTakesBackTheAnnouncementStillToCome)
{
    // Restored before the tick: the announcement would tell the host of changes nobody made,
    // each value the state shares with the default preset (and mark the session modified).
    juce::MemoryBlock session;
    {
        TestSynthAudioProcessor author;
        // Prepared so that the saved session holds the default preset, the same values the second
        // instance is about to announce.
        std::thread ([&] { author.prepareToPlay (44100.0, 256); }).join();
        author.getStateInformation (session);
    }

    TestSynthAudioProcessor fresh;
    HostView host;
    fresh.addListener (&host);
    std::thread ([&] { fresh.prepareToPlay (44100.0, 256); }).join();
    // The restore comes between the prepare, which leaves an announcement waiting, and the first
    // tick, which would send it.
    std::thread ([&] { fresh.setStateInformation (session.getData(), (int) session.getSize()); })
        .join();
    // Two ticks, so an announcement that was merely put off by one would show as well.
    fresh.timerCallback();
    fresh.timerCallback();
    fresh.removeListener (&host);

    EXPECT_TRUE (host.heard.empty());
    EXPECT_NEAR (realValue (fresh, "FILTERFREQ"), 800.0f, 0.5f);
    fresh.releaseResources();
}

TEST_F (PresetLoadingTest, APlugInsProcessorHoldsItsDefaultPresetFromTheStartAndAnnouncesNothing)
{
    // A host reads the values when it sets up its controller, right after making the processor.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    // The base class picks up the wrapper type while it is constructed, so the type has to be set
    // before this line.
    TestSynthAudioProcessor plugIn;
    // Put back at once: the type stays in force for later processors, and the one reopened below
    // must not count as a plug-in.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // Unlike the other tests' instances, which take the preset at their first prepare, this one
    // has it already and leaves nothing to announce.
    EXPECT_FALSE (plugIn.isDefaultPresetPending());
    EXPECT_NEAR (realValue (plugIn, "FILTERFREQ"), 800.0f, 0.5f);
    EXPECT_NEAR (plugIn.parameters.getRawParameterValue ("FILTERFREQ")->load(), 800.0f, 0.5f);
    EXPECT_EQ (plugIn.getCurrentPresetPath(), plugIn.defaultPresetFile.getFullPathName());

    HostView host;
    plugIn.addListener (&host);
    // A prepare and a tick are what set off the announcement elsewhere; here the listener must
    // hear nothing from either.
    std::thread ([&] { plugIn.prepareToPlay (44100.0, 256); }).join();
    plugIn.timerCallback();
    plugIn.removeListener (&host);
    EXPECT_TRUE (host.heard.empty());

    // Saved at once, the state is the preset's.
    juce::MemoryBlock state;
    plugIn.getStateInformation (state);
    TestSynthAudioProcessor reopened;
    // The reopened processor is never prepared, so a cutoff of 800 can only have come from the
    // state.
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (realValue (reopened, "FILTERFREQ"), 800.0f, 0.5f);
    plugIn.releaseResources();
}

TEST_F (PresetLoadingTest, AChordHeldFromTheFirstBlockSoundsOnThroughTheDefaultPresetsArrival)
{
    // A bounce or a fast render right after inserting the instance: the chord starts in the first
    // block and is held while the housekeeping ticks announce the default preset to the host
    // (every few seconds of audio when the render runs far faster than real time, every 100 ms
    // in real time). Every 20 ms of the held chord must sound.
    struct Case
    {
        bool offline;
        double secondsPerTick;
    };
    // Slow ticks with and without the offline flag, then ticks at the real-time pace.
    const Case cases[] { { true, 3.0 }, { false, 3.0 }, { false, 0.1 } };

    constexpr double rate = 48000.0;
    constexpr int block = 480, blocksPerWindow = 2;
    constexpr int heldBlocks = 1200; // 12 s
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.offline ? "offline" : "real-time flag off")
                      + ", a tick every " + juce::String (c.secondsPerTick) + " s");
        TestSynthAudioProcessor fresh;
        fresh.setNonRealtime (c.offline);
        // Sets the rate and block size the processor reports, which a host does before preparing;
        // prepareToPlay alone does not store them.
        fresh.setRateAndBufferSizeDetails (rate, block);
        std::thread ([&] { fresh.prepareToPlay (rate, block); }).join();

        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int note : { 36, 48, 52, 55, 59, 62, 66, 69 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        // 3 s is 3 * 48000 / 480 = 300 blocks, 0.1 s is 10.
        const int blocksPerTick = (int) (c.secondsPerTick * rate / block);
        std::vector<double> windowRms;
        double sum = 0.0;
        for (int b = 0; b < heldBlocks; ++b)
        {
            // Ticks on the last block of each period, so the first falls before block 299 or block
            // 9 and the chord is already sounding when the preset is announced.
            if (b % blocksPerTick == blocksPerTick - 1)
                fresh.timerCallback();
            // The buffer is input as well as output; without this the last block's sound would be
            // fed back in.
            buffer.clear();
            fresh.processBlock (buffer, midi);
            // The chord is struck once, in the first block. Left in place, the events would strike
            // it again each time and hide a dropout.
            midi.clear();
            for (int i = 0; i < block; ++i)
                sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
            if (b % blocksPerWindow == blocksPerWindow - 1)
            {
                // The level of one window on the left channel: 2 * 480 = 960 samples, which is 20
                // ms.
                windowRms.push_back (std::sqrt (sum / (block * blocksPerWindow)));
                sum = 0.0;
            }
        }

        // From the end of the attack on, no window falls 40 dB below the chord's usual level.
        std::vector<double> sorted (windowRms.begin() + 25, windowRms.end());
        std::sort (sorted.begin(), sorted.end());
        // The median, which a few silent windows barely move, where a mean would sink with them.
        const double usual = sorted[sorted.size() / 2];
        // Without a floor, a chord that was all but silent throughout could still pass the
        // relative check below.
        ASSERT_GT (usual, 1.0e-3);
        // Starts at window 25, which is 25 * 960 / 48000 = 0.5 s in.
        for (size_t w = 25; w < windowRms.size(); ++w)
            ASSERT_GT (windowRms[w], usual * 0.01)
                << "silent at " << (double) w * blocksPerWindow * block / rate << " s";
        fresh.releaseResources();
    }
}

TEST_F (PresetLoadingTest, TheInitPresetHoldsEveryDefault)
{
    TestSynthAudioProcessor processor;
    installFactoryContent (processor);

    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (nonDefaultValue (*parameters[i], i));

    // Every parameter was moved off its default first, so one missing from the init preset would
    // show up here.
    loadPresetFile (processor, initPresetFile());

    for (auto* p : parameters)
    {
        if (p->getName (100) != "Output" && p->getName (100) != "Chorus")
        {
            EXPECT_EQ (formatPresetNumber (p->getValue()),
                       formatPresetNumber (p->getDefaultValue()))
                << p->getName (100);
        }
    }
}

TEST_F (PresetLoadingTest, FactorySoundsNameRealParametersWithinTheirRanges)
{
    TestSynthAudioProcessor processor;

    for (const auto& preset : factoryPresets())
    {
        for (const auto& value : preset.values)
        {
            // The lookup gives null for an unknown id, which is how a misspelt one in the factory
            // table is found.
            auto* p = processor.parameters.getParameter (value.parameterId);
            ASSERT_NE (p, nullptr) << preset.name << " " << value.parameterId;
            const auto& range = p->getNormalisableRange();
            // Factory values are in real units, not normalised, so they are held against the range
            // itself.
            EXPECT_TRUE (value.value >= range.start && value.value <= range.end)
                << preset.name << " " << value.parameterId;
            // Compares the text, as a plain comparison of C strings would compare pointers. No
            // factory sound may name the output level, which a load leaves alone.
            EXPECT_STRNE (value.parameterId, "VOLUME") << preset.name;
        }
    }
}

TEST_F (PresetLoadingTest, StateAttributesKeepParametersAndOtherProperties)
{
    TestSynthAudioProcessor processor;
    parameter (processor, "FILTERRES").setValueNotifyingHost (0.42f);
    setStateAttribute (processor, "OTHER", "kept");
    setStateAttribute (processor, "P2", "some text");

    EXPECT_FLOAT_EQ (parameter (processor, "FILTERRES").getValue(), 0.42f);
    const auto state = processor.parameters.copyState();
    EXPECT_EQ (state.getProperty ("OTHER").toString(), "kept");
    EXPECT_EQ (state.getProperty ("P2").toString(), "some text");
    // One child per parameter, so replacing the state has neither lost nor doubled an entry.
    EXPECT_EQ (state.getNumChildren(), numParameters);

    // The state still follows the parameters after the replace.
    parameter (processor, "FILTERRES").setValueNotifyingHost (0.7f);
    // copyState first writes the current parameter values into the tree, so no timer has to run.
    // The tree holds real units; this range is 0 to 1 without skew, so 0.7 is the same on both
    // scales.
    EXPECT_FLOAT_EQ ((float) processor.parameters.copyState()
                         .getChildWithProperty ("id", "FILTERRES")
                         .getProperty ("value"),
                     0.7f);
}

TEST_F (PresetLoadingTest, RemembersPacksAndTheCurrentPresetInsideTheLibraryOnly)
{
    TestSynthAudioProcessor processor;
    const auto bass = presetsFolder().getChildFile ("02 BASS");
    const auto mine = presetsFolder().getChildFile ("My Pack");
    bass.createDirectory();
    mine.createDirectory();

    EXPECT_TRUE (loadLastPacks (processor).isEmpty());
    // The home folder lies outside the library and is dropped. The other two keep the order given,
    // which is not the alphabetical one.
    saveLastPacks (processor, { mine, bass, home });
    EXPECT_EQ (loadLastPacks (processor), (juce::Array<juce::File> { mine, bass }));

    const auto preset = bass.getChildFile ("Sub.kivo");
    setCurrentPresetFile (processor, preset);
    EXPECT_EQ (processor.getCurrentPresetPath(), preset.getFullPathName());
    // The file was never created: the lookup goes by where the path lies and not by whether the
    // file exists.
    EXPECT_EQ (presetFileFor (processor), preset);

    setCurrentPresetFile (processor, home.getChildFile ("elsewhere.kivo"));
    EXPECT_EQ (presetFileFor (processor), juce::File());
}

TEST_F (PresetLoadingTest, ArpeggiatorSettingsAreWrittenAndLoadedWithoutAnEditor)
{
    TestSynthAudioProcessor source;
    source.arpSettings.isOn = 1.0f;
    source.arpSettings.sync = 0.0f;
    source.arpSettings.speed = 0.3f;
    source.arpSettings.speedSync = 6.0f;
    source.arpSettings.pattern = 2.0f;
    source.arpSettings.range = 3.0f;

    // Taken as they stand, with no limit applied: the range of 3 is still 3 here and is brought
    // down only by the load.
    const auto extras = currentPresetSound (source).extras;
    EXPECT_EQ (extras.arpIsOn, 1.0f);
    EXPECT_EQ (extras.arpSync, 0.0f);
    EXPECT_EQ (extras.arpSpeed, 0.3f);
    EXPECT_EQ (extras.arpSpeedSync, 6.0f);
    EXPECT_EQ (extras.arpPattern, 2.0f);
    EXPECT_EQ (extras.arpRange, 3.0f);

    const auto file = writePresetFile (source, home.getChildFile ("Arp.kivo"));
    ASSERT_TRUE (file.existsAsFile());

    // No editor is open: every setting reaches the arpeggiator as the strip stores it (its
    // octaves have three steps), and it rebuilds its steps.
    TestSynthAudioProcessor target;
    // Cleared first, so that finding it set afterwards proves the load raised it.
    target.arpeggiator.rangeChanged = false;
    loadPresetFile (target, file);
    EXPECT_TRUE (target.arpeggiator.rangeChanged.load());
    EXPECT_EQ (target.arpSettings.isOn.load(), 1.0f);
    EXPECT_EQ (target.arpSettings.sync.load(), 0.0f);
    EXPECT_FLOAT_EQ (target.arpSettings.speed.load(), 0.3f);
    EXPECT_EQ (target.arpSettings.speedSync.load(), 6.0f);
    EXPECT_EQ (target.arpSettings.pattern.load(), 2.0f);
    // Three octave steps are 0, 1 and 2, so the stored 3 ends at the top one.
    EXPECT_EQ (target.arpSettings.range.load(), 2.0f);
}

TEST_F (PresetLoadingTest, TheProcessorTakesAPresetsExtrasAsTheEditorsControlsStoreThem)
{
    // With no editor anywhere: the sound a preset stores is what plays.
    struct Case
    {
        const char* entries; // the file's extras
        // What the processor must hold after the load, in its own units: the file's 0.666667 for
        // the synced speed is step 6, and 0.5 for the pattern or the range is step 1.
        float chorus, lfoFade, chaos, isOn, sync, speed, speedSync, pattern, range;
    };
    // The second case leaves out both speeds among other arpeggiator entries and expects 0; the
    // third has no arpeggiator entry and expects the earlier 0.2 and 3 to stay.
    const Case cases[] {
        { R"(<PARAM id="Chorus" value="0.3"/><PARAM id="LFO Fade Speed" value="0.4"/>
             <PARAM id="Chaos" value="0.3"/><PARAM id="Arp On/Off" value="1"/>
             <PARAM id="Arp Sync" value="0"/><PARAM id="Arp Speed" value="0.7"/>
             <PARAM id="Arp Speed Sync'" value="0.666667"/><PARAM id="Arp Pattern" value="0.5"/>
             <PARAM id="Arp Range" value="0.5"/>)",
          0.3f, 0.4f, 0.3f, 1.0f, 0.0f, 0.7f, 6.0f, 1.0f, 1.0f },
        // The chaos popup stores at most 0.65, the strip's steps go to 2, its sync is on or off.
        { R"(<PARAM id="Chorus" value="1"/><PARAM id="Chaos" value="0.9"/>
             <PARAM id="Arp On/Off" value="1"/><PARAM id="Arp Sync" value="0.5"/>
             <PARAM id="Arp Pattern" value="1"/><PARAM id="Arp Range" value="1"/>)",
          1.0f, 0.0f, 0.65f, 1.0f, 1.0f, 0.0f, 0.0f, 2.0f, 2.0f },
        // No extras at all: the chorus amount and the arpeggiator's settings stay, the arpeggiator
        // goes off, the LFO fade and chaos to 0.
        { "", 0.55f, 0.0f, 0.0f, 0.0f, 1.0f, 0.2f, 3.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entries);
        TestSynthAudioProcessor processor;
        // Starting values that differ from 0, so a setting that was kept can be told from one that
        // was reset.
        processor.chorusAmount = 0.55f;
        processor.lfoFadeAmount = 0.9f;
        processor.chaosAmount = 0.2f;
        auto& arp = processor.arpSettings;
        arp.isOn = 1.0f;
        arp.sync = 1.0f;
        arp.speed = 0.2f;
        arp.speedSync = 3.0f;
        arp.pattern = 1.0f;
        arp.range = 1.0f;

        const auto file = home.getChildFile ("Extras.kivo");
        file.replaceWithText (juce::String ("<ZRSY01>") + c.entries + "</ZRSY01>");
        loadPresetFile (processor, file);

        EXPECT_FLOAT_EQ (processor.chorusAmount.load(), c.chorus);
        EXPECT_FLOAT_EQ (processor.lfoFadeAmount.load(), c.lfoFade);
        EXPECT_NEAR (processor.chaosAmount.load(), c.chaos, 1.0e-6f);
        EXPECT_EQ (arp.isOn.load(), c.isOn);
        EXPECT_EQ (arp.sync.load(), c.sync);
        EXPECT_FLOAT_EQ (arp.speed.load(), c.speed);
        EXPECT_FLOAT_EQ (arp.speedSync.load(), c.speedSync);
        EXPECT_EQ (arp.pattern.load(), c.pattern);
        EXPECT_EQ (arp.range.load(), c.range);
    }
}

TEST_F (PresetLoadingTest, AFreshInstancePlaysTheExtrasItsDefaultPresetStores)
{
    TestSynthAudioProcessor fresh;
    const auto entries = readPresetEntries (fresh.defaultPresetFile);
    ASSERT_TRUE (entries.has_value());
    const auto stored = readPresetExtras (*entries);
    ASSERT_TRUE (stored.chorusAmount.has_value());
    // If the preset stored the amount a new processor already has, the check after the prepare
    // would pass without the preset being applied.
    ASSERT_NE (*stored.chorusAmount, fresh.chorusAmount.load()) << "nothing to tell apart";

    std::thread ([&] { fresh.prepareToPlay (44100.0, 256); }).join();
    EXPECT_FLOAT_EQ (fresh.chorusAmount.load(), *stored.chorusAmount);
    // An extra that the preset does not store counts as 0.
    EXPECT_FLOAT_EQ (fresh.lfoFadeAmount.load(), stored.lfoFadeAmount.value_or (0.0f));
    EXPECT_FLOAT_EQ (fresh.chaosAmount.load(), stored.chaosAmount.value_or (0.0f));
    EXPECT_EQ (fresh.arpSettings.isOn.load(), stored.arpIsOn.value_or (0.0f));

    // A state restored afterwards wins over it.
    juce::MemoryBlock state;
    {
        TestSynthAudioProcessor saved;
        saved.chorusAmount = 0.8f;
        saved.getStateInformation (state);
    }
    // Restored after the default preset was applied, so the amount must go from the preset's to
    // the saved 0.8.
    fresh.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (fresh.chorusAmount.load(), 0.8f);
    fresh.releaseResources();
}

TEST_F (PresetLoadingTest, OlderStatesNameThePresetByPackAndFileName)
{
    // Makes a state in the older form, with the pack in P1 and the file name in P2 and no full
    // path, packed into the binary block a host would hand back.
    auto stateWith = [] (const juce::String& pack, const juce::String& name)
    {
        juce::XmlElement xml ("Parameters");
        xml.setAttribute ("VERSION_NUMB", "1.5");
        xml.setAttribute ("P1", pack);
        xml.setAttribute ("P2", name);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    };

    TestSynthAudioProcessor processor;
    const auto legacy = stateWith ("02 BASS", "Sub.kivo");
    processor.setStateInformation (legacy.getData(), (int) legacy.getSize());
    EXPECT_EQ (presetFileFor (processor), presetsFolder().getChildFile ("02 BASS/Sub.kivo"));

    // A pack name that climbs out of the presets folder. The same processor is used again, so the
    // empty result also shows that the earlier preset is not kept.
    const auto outside = stateWith ("../..", "elsewhere.kivo");
    processor.setStateInformation (outside.getData(), (int) outside.getSize());
    EXPECT_EQ (presetFileFor (processor), juce::File());
}

} // namespace zr5
