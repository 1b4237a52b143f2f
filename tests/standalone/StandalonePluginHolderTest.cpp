// The plug-in holder driven through a fake audio device: how device callbacks reach the
// processor, the input mute, the editor's note input and the state files of the Options menu.

#include "tests/standalone/ShellTestSupport.h"
#include "tests/support/RealtimeWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zr5;
using namespace zr5::test;

namespace
{

// The fixture every holder test builds on: a new holder, its settings and its fake device for each
// test. Callbacks run on the test's own thread through runCallback(), so a test may read the
// processor's records between them without locking.
class HolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The holder keeps working with this fixture's settings, so a test can prepare or check
        // stored values through `settings` directly.
        holder = std::make_unique<StandalonePluginHolder> (fakeDeviceOptions (&settings));
        device = fakeDeviceOf (*holder);
        ASSERT_NE (device, nullptr);
        // Whatever the construction posted is delivered now, so that it cannot arrive later in the
        // middle of a test's own steps.
        pumpMessages();
    }

    // Plays one device callback of any length, also longer than the device's declared buffer size,
    // with both input channels at a constant level.
    void runCallback (int numSamples, float inputLevel = 0.0f)
    {
        // The last argument keeps memory that is already large enough, so repeating a callback of
        // the same length does not reallocate these two buffers.
        input.setSize (2, numSamples, false, false, true);
        output.setSize (2, numSamples, false, false, true);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (input.getWritePointer (channel), inputLevel,
                                               numSamples);
        // Cleared, so that a sample the callback leaves unwritten reads as 0 and not as the
        // previous callback's value.
        output.clear();
        device->process (input, output);
    }

    // Declared before the holder, which has a pointer to it: members go in reverse order, so the
    // settings outlive the holder.
    juce::PropertySet settings;
    std::unique_ptr<StandalonePluginHolder> holder;
    // Not owned: it belongs to the holder's device manager. After a test replaces the holder,
    // neither this pointer nor runCallback() may be used.
    FakeAudioDevice* device = nullptr;
    juce::AudioBuffer<float> input, output;
};

TEST_F (HolderTest, ProcessorIsPreparedWithTheDevicesBufferSize)
{
    auto& processor = testProcessorOf (*holder);
    EXPECT_EQ (processor.preparedBlockSize, device->getCurrentBufferSizeSamples());
    EXPECT_EQ (processor.preparedRate, device->getCurrentSampleRate());
    EXPECT_TRUE (holder->getProcessorHasPotentialFeedbackLoop());
}

TEST_F (HolderTest, LongCallbacksReachTheProcessorAsContiguousChunksWithoutAllocating)
{
    auto& processor = testProcessorOf (*holder);
    const auto declared = device->getCurrentBufferSizeSamples();
    ASSERT_GT (declared, 0);

    // Three whole chunks and a partial one: with a declared size of 256 this is 805 samples,
    // expected as 256, 256, 256 and 37. The expected list needs a declared size of at least 37.
    const auto length = 3 * declared + 37;
    runCallback (length); // the device manager's scratch grows once to the longer callback
    // Only the second callback is to be judged. Clearing the vector keeps its capacity, so
    // recording block sizes needs no memory under the watch, and a counter back at 0 makes each
    // output sample equal its index.
    processor.blockSizes.clear();
    processor.samplesProcessed = 0;

    RealtimeReport report;
    {
        // The watch covers the callback alone and is finished before the expectations, whose
        // vectors and messages allocate memory themselves.
        RealtimeWatch watch;
        runCallback (length);
        report = watch.finish();
    }

    EXPECT_EQ (processor.blockSizes, (std::vector<int> { declared, declared, declared, 37 }));

    // The input level is 0 here, so sample i is the processor's bare counter. A chunk that is
    // skipped, repeated or written at the wrong offset shows at the first index where the two
    // differ.
    for (int i = 0; i < length; ++i)
        ASSERT_EQ (output.getSample (1, i), (float) i) << "sample " << i;

    // The chunk checks above hold without the watch; only the allocation count depends on it.
    if (RealtimeWatch::isAvailable())
    {
        EXPECT_EQ (report.allocations, 0) << report.describe();
    }
}

TEST_F (HolderTest, InputIsMutedUntilSwitchedOnAndFollowsTheSwitchFromTheNextCallback)
{
    auto& processor = testProcessorOf (*holder);
    const auto block = device->getCurrentBufferSizeSamples();

    // With empty settings the input starts muted: the device delivers 0.5 and the processor must
    // see 0.
    EXPECT_TRUE (holder->isInputMuted());
    runCallback (block, 0.5f);
    EXPECT_EQ (processor.inputPeak, 0.0f);

    // A juce::Value tells its listeners through a posted message, so the messages are pumped
    // before the callback that should follow the switch.
    holder->getMuteInputValue() = false;
    pumpMessages();
    runCallback (block, 0.5f);
    EXPECT_FLOAT_EQ (processor.inputPeak, 0.5f);

    holder->getMuteInputValue() = true;
    pumpMessages();
    // The recorded peak only ever rises, so the 0.5 from the unmuted callback has to be removed
    // before a mute can be seen.
    processor.inputPeak = 0.0f;
    processor.samplesProcessed = 0;
    runCallback (block, 0.5f);
    EXPECT_EQ (processor.inputPeak, 0.0f);
    // The mute silences the input, not the processor: sample 3 is the counter 3 plus input 0. With
    // the input let through it would be 3.5.
    EXPECT_EQ (output.getSample (0, 3), 3.0f);
}

TEST_F (HolderTest, NotesFromTheEditorReachTheProcessorWithTheNextBlock)
{
    auto& processor = testProcessorOf (*holder);
    auto noteOn = juce::MidiMessage::noteOn (1, 48, (juce::uint8) 127);
    noteOn.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    processor.sendNoteFromEditor (noteOn);
    // This note has no time stamp, unlike the first one; both must arrive, and in the order they
    // were sent.
    processor.sendNoteFromEditor (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127));
    processor.sendNoteFromEditor (juce::MidiMessage (0xfe)); // active sensing is dropped

    runCallback (device->getCurrentBufferSizeSamples());
    // The check passes whichever of the two blocks carries a note, but a note lost, doubled or out
    // of order fails it.
    runCallback (device->getCurrentBufferSizeSamples());
    EXPECT_EQ (processor.notesOn, (std::vector<int> { 48, 60 }));
}

// A declared size of 0 is the edge case of chunking: a loop that advances by the declared size
// would never reach the end of the callback.
TEST (HolderDevice, ADeviceDeclaringNoBufferSizeIsSilentInsteadOfHanging)
{
    juce::PropertySet settings;
    StandalonePluginHolder holder (fakeDeviceOptions (&settings, 0));
    auto* device = fakeDeviceOf (holder);
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->getCurrentBufferSizeSamples(), 0);

    juce::AudioBuffer<float> input (2, 300), output (2, 300);
    input.clear();
    // The output starts at full level, so the silence measured below can only have been written by
    // the callback.
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (output.getWritePointer (channel), 1.0f, 300);

    device->process (input, output);
    EXPECT_EQ (output.getMagnitude (0, 300), 0.0f);
    EXPECT_TRUE (testProcessorOf (holder).blockSizes.empty());
}

TEST (HolderDevice, WithoutAnyDeviceTheProcessorIsCreatedAt128SamplesAndNothingPlays)
{
    juce::PropertySet settings;
    const juce::String stored ("stored sound");
    // The state goes in as JUCE's own MemoryBlock text, which starts with the block's size and is
    // not standard Base64.
    settings.setValue (
        "filterState",
        juce::MemoryBlock (stored.toRawUTF8(), stored.getNumBytesAsUTF8()).toBase64Encoding());

    {
        StandalonePluginHolder holder (noDeviceOptions (&settings));
        EXPECT_EQ (holder.getDeviceManager().getCurrentAudioDevice(), nullptr);
        ASSERT_NE (holder.getProcessor(), nullptr);
        // Block size and rate are set on the processor at its creation, without a call of
        // prepareToPlay(): the recorded prepared size below is still 0.
        EXPECT_EQ (holder.getProcessor()->getBlockSize(), 128);
        EXPECT_EQ (holder.getProcessor()->getSampleRate(), 44100.0);

        auto& processor = testProcessorOf (holder);
        processor.sendNoteFromEditor (juce::MidiMessage::noteOn (1, 48, 1.0f));
        EXPECT_TRUE (processor.blockSizes.empty());

        // Nothing prepares it, so it completes its first start once, after its state came back.
        EXPECT_EQ (processor.preparedBlockSize, 0);
        EXPECT_EQ (processor.stateText, stored);
        // One entry means one call, and its value 1 means that one state had been loaded by then.
        // Completing the first start before the restore would give { 0 }, completing it twice { 1,
        // 1 }.
        EXPECT_EQ (processor.firstStarts, std::vector<int> { 1 });

        // A new processor (a reset) completes its own.
        holder.deletePlugin();
        // The three steps go in this order. The new processor has loaded no state when it
        // completes its first start, hence the 0.
        holder.createPlugin();
        holder.startPlaying();
        EXPECT_EQ (testProcessorOf (holder).firstStarts, std::vector<int> { 0 });
    }

    // The fallback is false, so true proves that the holder stored the mute itself.
    EXPECT_TRUE (settings.getBoolValue ("shouldMuteInput", false));
}

TEST (HolderDevice, AJackServerThatRunsIsPreferredUnlessASetupIsStored)
{
    // Opens a holder on its own new settings and returns the type of the device it chose, or
    // "none" if nothing opened.
    const auto openType = [] (bool jackRuns, const juce::String& storedSetup)
    {
        juce::PropertySet settings;
        if (storedSetup.isNotEmpty())
            settings.setValue ("audioSetup", storedSetup);

        auto options = fakeDeviceOptions (&settings);
        options.prepareDeviceManager = [jackRuns] (juce::AudioDeviceManager& manager)
        {
            // ALSA is registered first, so a JACK result cannot come from the order of the types.
            // A server that does not run is a JACK type that is registered but lists no device.
            manager.addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (-1, "ALSA"));
            if (jackRuns)
                manager.addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (-1, "JACK"));
            else
                manager.addAudioDeviceType (std::make_unique<NoAudioDeviceType> (-1, "JACK"));
        };
        StandalonePluginHolder holder (std::move (options));
        auto* device = holder.getDeviceManager().getCurrentAudioDevice();
        return device != nullptr ? device->getTypeName() : juce::String ("none");
    };

    // The form in which JUCE's device manager stores a setup. It names the type, and this must win
    // even while JACK has devices.
    const auto storedAlsa = juce::String ("<DEVICESETUP deviceType=\"ALSA\" "
                                          "audioOutputDeviceName=\"Fake device\" "
                                          "audioInputDeviceName=\"Fake device\"/>");
    EXPECT_EQ (openType (true, {}), "JACK");
    EXPECT_EQ (openType (false, {}), "ALSA");
    EXPECT_EQ (openType (true, storedAlsa), "ALSA");
}

/** A JACK-like device type: its devices are the running server's, found only by a scan, and a
    server that stops closes the open device under the app, as JACK's shutdown callback does. */
struct ServerDeviceType : FakeAudioDeviceType
{
    ServerDeviceType()
        : FakeAudioDeviceType (-1, "JACK")
    {
    }

    void scanForDevices() override
    {
        // The list changes only here. After `serverRuns` is switched, getDeviceNames() goes on
        // returning the old names until the next scan.
        names.clear();
        if (serverRuns)
            names = { "Fake device", "Other device" };
    }
    juce::StringArray getDeviceNames (bool) const override { return names; }
    int getDefaultDeviceIndex (bool) const override { return names.isEmpty() ? -1 : 0; }

    juce::AudioIODevice* createDevice (const juce::String& outputName,
                                       const juce::String& inputName) override
    {
        const auto name = outputName.isNotEmpty() ? outputName : inputName;
        // Both conditions count: a stale name does not open while the server is away, and after
        // its return nothing opens until a scan has listed the names again.
        return serverRuns && names.contains (name) ? new FakeAudioDevice (name, -1, "JACK")
                                                   : nullptr;
    }

    bool serverRuns = true;
    juce::StringArray names;
};

TEST (HolderDevice, ADeviceLostWithItsServerComesBackWithTheServer)
{
    juce::PropertySet settings;
    // Set while the holder is constructed, when the lambda runs. The device manager then owns the
    // type, so the pointer is good for as long as the holder lives.
    ServerDeviceType* server = nullptr;
    auto options = fakeDeviceOptions (&settings);
    options.prepareDeviceManager = [&server] (juce::AudioDeviceManager& manager)
    {
        auto type = std::make_unique<ServerDeviceType>();
        server = type.get();
        manager.addAudioDeviceType (std::move (type));
    };
    StandalonePluginHolder holder (std::move (options));
    auto& manager = holder.getDeviceManager();
    ASSERT_NE (server, nullptr);

    // The second of the server's devices, chosen by the user.
    auto setup = manager.getAudioDeviceSetup();
    // Deliberately not the default, which is index 0, "Fake device": a revival that merely opened
    // the default would fail the name check below.
    setup.outputDeviceName = setup.inputDeviceName = "Other device";
    // An empty string is success. The `true` marks the setup as the user's own choice.
    ASSERT_TRUE (manager.setAudioDeviceSetup (setup, true).isEmpty());
    ASSERT_NE (fakeDeviceOf (holder), nullptr);

    // The server stops: the device closes under the app, and nothing opens while it is away.
    server->serverRuns = false;
    // Closed on the device itself, so the manager is not asked to close anything. That is what
    // sets a lost device apart from the closeAudioDevice() at the end.
    fakeDeviceOf (holder)->close();
    for (int tick = 0; tick < 3; ++tick)
        holder.reviveLostDevice();
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);
    // The two names can only have gone through a scan, so this shows that the holder scans while
    // the server is away.
    EXPECT_TRUE (server->getDeviceNames (false).isEmpty());

    // Back: the list is the server's again and the same device plays, for the processor too.
    server->serverRuns = true;
    // One call has to do both steps in order, scan and then open, because createDevice() refuses a
    // name that is not listed.
    holder.reviveLostDevice();
    EXPECT_EQ (server->getDeviceNames (false), juce::StringArray ("Fake device", "Other device"));
    auto* device = fakeDeviceOf (holder);
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "Other device");
    ASSERT_TRUE (device->isPlaying());
    // The counter has been running on since the first device, so the check is on its growth: one
    // callback of 256 samples adds exactly 256.
    const auto before = testProcessorOf (holder).samplesProcessed;
    juce::AudioBuffer<float> input (2, 256), output (2, 256);
    input.clear();
    device->process (input, output);
    EXPECT_EQ (testProcessorOf (holder).samplesProcessed, before + 256) << "the processor plays";

    // A device the user closes stays closed.
    manager.closeAudioDevice();
    holder.reviveLostDevice();
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);
}

//==============================================================================
class StateFileTest : public HolderTest
{
protected:
    // A home folder of the test's own, without a documents folder until a test makes one.
    StateFileTest() { ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1); }
    // This body runs before the base class's members go, so the holder is destroyed with the
    // previous HOME already back and the test's home folder deleted.
    ~StateFileTest() override
    {
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    // The order of these members matters: the home folder's name derives from the scratch file,
    // and the previous HOME is read before the constructor's body replaces it. SetUp() creates the
    // holder later still, so it sees the test's home.
    juce::TemporaryFile scratch;
    const juce::String previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const juce::File home =
        scratch.getFile().getSiblingFile (scratch.getFile().getFileName() + "-home");
    // A member only so that the folder is made during construction; a test that needs the folder
    // asserts it.
    const bool homeMade = home.createDirectory().wasOk();
};

TEST_F (StateFileTest, SavedStateLoadsBackAndRemembersTheFile)
{
    auto& processor = testProcessorOf (*holder);
    const auto file = scratch.getFile();
    processor.stateText = "saved sound";

    // An empty optional means success; an error would hold the title and message for the user.
    EXPECT_FALSE (holder->saveStateToFile (file).has_value());
    EXPECT_EQ (file.loadFileAsString(), "saved sound");
    EXPECT_EQ (settings.getValue ("lastStateFile"), file.getFullPathName());
    EXPECT_EQ (holder->getLastFile(), file);

    // Changed in between, so that the saved text can only come back through the load.
    processor.stateText = "changed";
    EXPECT_FALSE (holder->loadStateFromFile (file).has_value());
    EXPECT_EQ (processor.stateText, "saved sound");
}

TEST_F (StateFileTest, ASaveOffersTheProductsNameAndLoadingTakesFilesWithoutIt)
{
    auto options = fakeDeviceOptions (&settings);
    options.productName = "ZR-5";
    // The new holder is complete before the assignment destroys the one from SetUp(). From here on
    // `device` points to a device that is gone, so this test plays nothing.
    holder = std::make_unique<StandalonePluginHolder> (std::move (options));
    ASSERT_TRUE (homeMade);

    // Both choosers open in a folder that exists: the documents folder, else the home folder.
    EXPECT_EQ (holder->getStateFileSuffix(), ".zr5state");
    EXPECT_EQ (holder->getStateFileToOffer(), home.getChildFile ("ZR-5.zr5state"));
    EXPECT_EQ (holder->getLastFile(), home);
    const auto documents = home.getChildFile ("Documents");
    ASSERT_TRUE (documents.createDirectory());
    // The same holder now answers differently: the folder is looked up at each call and not
    // remembered from the first.
    EXPECT_EQ (holder->getStateFileToOffer(), documents.getChildFile ("ZR-5.zr5state"));
    EXPECT_EQ (holder->getLastFile(), documents);

    // A last file whose folder has gone (a removed drive) gives way to them too.
    settings.setValue ("lastStateFile", home.getFullPathName() + "/gone/Old.zr5state");
    EXPECT_EQ (holder->getStateFileToOffer(), documents.getChildFile ("ZR-5.zr5state"));
    EXPECT_EQ (holder->getLastFile(), documents);

    // A state file of an older run has no extension: it still loads, and is offered next.
    const auto older = scratch.getFile().withFileExtension ("");
    ASSERT_TRUE (older.replaceWithText ("older sound"));
    EXPECT_FALSE (holder->loadStateFromFile (older).has_value());
    EXPECT_EQ (testProcessorOf (*holder).stateText, "older sound");
    EXPECT_EQ (holder->getStateFileToOffer(), older);
    older.deleteFile();
}

TEST_F (StateFileTest, ADismissedChooserChangesNothing)
{
    auto& processor = testProcessorOf (*holder);

    // A default-constructed file stands for a chooser closed without a choice. It is neither an
    // error nor a file to remember.
    EXPECT_FALSE (holder->saveStateToFile ({}).has_value());
    EXPECT_FALSE (holder->loadStateFromFile ({}).has_value());
    EXPECT_FALSE (settings.containsKey ("lastStateFile"));
    EXPECT_EQ (processor.stateLoads, 0);
    EXPECT_EQ (holder->getLastFile(), home);
}

TEST_F (StateFileTest, FailuresAreReportedAndLeaveTheProcessorAlone)
{
    auto& processor = testProcessorOf (*holder);
    const auto folder = scratch.getFile().getSiblingFile (scratch.getFile().getFileName() + "-dir");
    ASSERT_TRUE (folder.createDirectory());
    const auto missing = folder.getChildFile ("missing/state");
    // Both texts are compared exactly, since they are what the user gets to read.
    const auto loadError = [] (const std::optional<StateFileError>& error)
    {
        return error.has_value() && error->title == "Error whilst loading"
            && error->message == "Couldn't read from the specified file!";
    };

    EXPECT_TRUE (loadError (holder->loadStateFromFile (folder)));
    EXPECT_TRUE (loadError (holder->loadStateFromFile (missing)));
    EXPECT_EQ (processor.stateLoads, 0);
    // A load that fails still records its path: the last file is that of the second attempt,
    // although nothing was read from it.
    EXPECT_EQ (settings.getValue ("lastStateFile"), missing.getFullPathName());

    // Writing into a folder, or where a file stands in for a folder, fails.
    const auto blocker = folder.getChildFile ("plain");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    for (const auto& target : { folder, blocker.getChildFile ("state") })
    {
        const auto error = holder->saveStateToFile (target);
        // Has to stop the test here, because reading the title of an empty optional is undefined.
        ASSERT_TRUE (error.has_value()) << target.getFullPathName();
        EXPECT_EQ (error->title, "Error whilst saving");
        EXPECT_EQ (error->message, "Couldn't write to the specified file!");
    }

    // An empty file is read completely: the processor gets an empty state, as it was saved.
    ASSERT_TRUE (blocker.replaceWithText (""));
    EXPECT_FALSE (holder->loadStateFromFile (blocker).has_value());
    // The count goes from 0 to 1, so the empty file reached the processor and none of the failures
    // before it did.
    EXPECT_EQ (processor.stateLoads, 1);
    folder.deleteRecursively();
}

TEST_F (StateFileTest, AFileShorterThanItsReportedSizeIsRefused)
{
    // Kernel attribute files report a page as their size and hold a line.
    const juce::File attribute ("/sys/kernel/mm/transparent_hugepage/enabled");
    // Such a file may report 4096 bytes and read as the 23 of "always [madvise] never" with its
    // line end. Where it is absent or reports its true length, the case cannot be made and the
    // test is skipped.
    if (! attribute.existsAsFile() || attribute.loadFileAsString().length() >= attribute.getSize())
        GTEST_SKIP() << "no file here reads shorter than its size";

    const auto error = holder->loadStateFromFile (attribute);
    ASSERT_TRUE (error.has_value());
    EXPECT_EQ (error->title, "Error whilst loading");
    // The part that could be read must not reach the processor as if it were a whole state.
    EXPECT_EQ (testProcessorOf (*holder).stateLoads, 0);
}

TEST_F (StateFileTest, AFileTooLargeForTheProcessorIsRefusedWhole)
{
    // A sparse file just over what one state block can hold: refused before anything is read.
    const auto file = scratch.getFile();
    {
        // The inner scope closes the stream, so that everything is written before the size is
        // checked.
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        // One byte written at position 2147483647 makes the file 2147483648 bytes long, one more
        // than the int size that setStateInformation() takes can express. The gap before it needs
        // hardly any disk space where the file system supports holes.
        ASSERT_TRUE (stream.setPosition ((juce::int64) std::numeric_limits<int>::max()));
        stream.writeByte (1);
    }
    ASSERT_GT (file.getSize(), (juce::int64) std::numeric_limits<int>::max());

    const auto error = holder->loadStateFromFile (file);
    ASSERT_TRUE (error.has_value());
    EXPECT_EQ (error->title, "Error whilst loading");
    EXPECT_EQ (testProcessorOf (*holder).stateLoads, 0);
}

} // namespace
