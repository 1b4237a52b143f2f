/*
 * Plays the host to a synthesiser processor and checks its answers, tempo tables, output dip and
 * note timing. The tests set parameters or the fake play head, render a block, then read the
 * processor's getters, because new values show up only once a block has run. The output dip also
 * depends on the order of timer callbacks and blocks: tests call timerCallback by hand, so no real
 * time passes, and the fade is counted in rendered samples.
 */
#include "processor/TestSynthAudioProcessor.h"

#include <gtest/gtest.h>

namespace zr5
{

namespace
{
/** A play head whose position the test sets. */
struct FakePlayHead : juce::AudioPlayHead
{
    // An empty result means the host gives no position at all. A position without a tempo is a
    // separate case, so a test can take away either one.
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        if (hasTempo)
            info.setBpm (bpm);
        info.setIsPlaying (playing);
        return info;
    }

    bool hasPosition = true, hasTempo = true, playing = false;
    double bpm = 120.0;
};

// Takes the value in the parameter's own units, such as 0.7 for DELAYTIMEC, and converts it to the
// 0 to 1 range that hosts use. The id must exist, as the pointer is used unchecked.
void setParameter (TestSynthAudioProcessor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// GoogleTest builds a new fixture for each test, so every test starts with an unprepared processor
// and an empty MIDI buffer.
class ProcessorTest : public ::testing::Test
{
protected:
    // Tests that need the unprepared state skip this call, and with it the play head.
    void prepare (double rate = 44100.0, int block = 128)
    {
        processor.setPlayHead (&playHead);
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }

    void render (int numSamples = 128)
    {
        // The last argument keeps the storage already allocated when it is large enough, so the
        // old contents remain and must be overwritten below.
        buffer.setSize (2, numSamples, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, 0.25f);
        // The input is 0.25 rather than zero so that a block left alone can be told from one the
        // processor silenced.
        processor.processBlock (buffer, midi);
    }

    TestSynthAudioProcessor processor;
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (ProcessorTest, AnswersTheHost)
{
    EXPECT_EQ (processor.getName(), "ZR-5");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");

    // These must be assertions that stop the test, since the bus pointers below are dereferenced.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST_F (ProcessorTest, BusLayoutsDependOnTheWrapper)
{
    auto layout = [] (int in, int out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (in));
        l.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (out));
        return l;
    };

    struct Case
    {
        int in, out;
        bool plugin, standalone;
    };
    // Stereo to stereo suits both wrappers, while mono input is accepted only by the standalone
    // one. No input, mono output and six inputs are refused by both.
    const Case cases[] { { 2, 2, true, true },   { 1, 2, false, true },  { 0, 2, false, false },
                         { 2, 1, false, false }, { 1, 1, false, false }, { 6, 2, false, false } };

    TestSynthAudioProcessor standalone;
    standalone.setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    TestSynthAudioProcessor standaloneProcessor;
    // The wrapper type is a static setting read when a processor is constructed, so it is put back
    // at once to keep later processors from being built as standalone.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (standaloneProcessor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    for (auto& c : cases)
    {
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.in, c.out)), c.plugin)
            << c.in << "/" << c.out;
        EXPECT_EQ (standaloneProcessor.checkBusesLayoutSupported (layout (c.in, c.out)),
                   c.standalone)
            << c.in << "/" << c.out;
    }
}

TEST_F (ProcessorTest, BlocksBeforePrepareAreLeftUntouched)
{
    render();
    EXPECT_EQ (buffer.getSample (0, 10), 0.25f);
    EXPECT_FALSE (processor.isPrepared());
}

TEST_F (ProcessorTest, FirstBlockComputesTheTempoTablesAtDefaults)
{
    prepare();
    render();
    // At 120 BPM a beat lasts 0.5 s, so 4 s is 8 beats, the first entry of the RATES table tested
    // below. The rate is its inverse, 1 / 4.
    EXPECT_FLOAT_EQ (processor.getLfoSyncPeriod(), 4.0f);
    EXPECT_FLOAT_EQ (processor.getLfoSyncRate(), 0.25f);
    EXPECT_FLOAT_EQ (processor.getEchoTimeTarget(), 0.05f);
}

TEST_F (ProcessorTest, EchoTimeFollowsTheBeatTable)
{
    // Delay lengths in beats for DELAYTIME 1 to 8. At 120 BPM, index 4 gives 0.75 * 0.5 = 0.375 s.
    const float beats[] { 0.25f, 0.41666666f, 0.5f, 0.75f, 0.8333333f, 1.0f, 1.5f, 2.0f };
    prepare();
    setParameter (processor, "DELAYSYNC", 1.0f);

    for (int index = 1; index <= 8; ++index)
    {
        setParameter (processor, "DELAYTIME", (float) index);
        render();
        EXPECT_FLOAT_EQ (processor.getEchoTimeTarget(), 0.5f * beats[index - 1]) << index;
    }

    // DELAYTIME is still 8 from the loop, so 2 beats of 1 s each give 2 s.
    playHead.bpm = 60.0;
    render();
    EXPECT_FLOAT_EQ (processor.getEchoTimeTarget(), 2.0f);

    // With sync off the echo time comes from DELAYTIMEC, directly in seconds.
    setParameter (processor, "DELAYSYNC", 0.0f);
    setParameter (processor, "DELAYTIMEC", 0.7f);
    render();
    EXPECT_NEAR (processor.getEchoTimeTarget(), 0.7f, 1.0e-6f);
}

TEST_F (ProcessorTest, LfoSyncFollowsTheRatesTableAndTempo)
{
    const double beats[] { 8, 4, 2, 1, 0.5, 0.25 };
    prepare();

    for (int index = 1; index <= 6; ++index)
    {
        setParameter (processor, "RATES", (float) index);
        render();
        EXPECT_FLOAT_EQ (processor.getLfoSyncPeriod(), (float) (0.5 * beats[index - 1])) << index;
    }

    // Entry 4 is one beat: 0.5 s at 120 BPM, hence 2 cycles per second.
    setParameter (processor, "RATES", 4.0f);
    render();
    EXPECT_FLOAT_EQ (processor.getLfoSyncRate(), 2.0f);

    playHead.bpm = 90.0;
    render();
    EXPECT_FLOAT_EQ (processor.getLfoSyncPeriod(), (float) (60.0 / 90.0));
}

TEST_F (ProcessorTest, HostTempoIsClampedAndKeptWithoutOne)
{
    prepare();

    // Tempos are held within 20 to 300. The in-range case must come last, because 133.5 is the
    // value the steps below expect to be kept.
    const std::pair<double, double> cases[] { { 10.0, 20.0 }, { 500.0, 300.0 }, { 133.5, 133.5 } };
    for (auto [given, used] : cases)
    {
        playHead.bpm = given;
        render();
        EXPECT_DOUBLE_EQ (processor.getHostTempo(), used);
    }

    playHead.hasTempo = false;
    render();
    EXPECT_DOUBLE_EQ (processor.getHostTempo(), 133.5);

    // The tempo is switched back on at 200, so only the missing position can explain why 133.5
    // stays.
    playHead.hasPosition = false;
    playHead.hasTempo = true;
    playHead.bpm = 200.0;
    render();
    EXPECT_DOUBLE_EQ (processor.getHostTempo(), 133.5);
}

TEST_F (ProcessorTest, StandaloneAlwaysRunsAt120)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    TestSynthAudioProcessor standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // At 90 BPM the default 8 beats would last about 5.33 s, so the 4 s below shows that the play
    // head's tempo is ignored.
    playHead.bpm = 90.0;
    standalone.setPlayHead (&playHead);
    standalone.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> block (2, 128);
    standalone.processBlock (block, midi);
    EXPECT_DOUBLE_EQ (standalone.getHostTempo(), 120.0);
    EXPECT_FLOAT_EQ (standalone.getLfoSyncPeriod(), 4.0f);
}

TEST_F (ProcessorTest, OutputDipFadesOutHoldsAndFadesIn)
{
    // The dip requested at construction: at 44.1 kHz the fade lasts floor (0.07 * 44100) samples.
    prepare (44100.0, 441);
    processor.timerCallback(); // starts the fade down
    EXPECT_TRUE (processor.outputDipRequested);

    // One step of 1 / 3087 per sample: 6 x 441 samples in, then one sample short of silence.
    for (int i = 0; i < 6; ++i)
        render (441);
    EXPECT_NEAR (processor.getOutputDipLevel(), 1.0f - 2646.0f / 3087.0f, 1.0e-4f);
    // That makes 3086 samples of 3087, leaving a level of about 1 / 3087, and the single sample
    // after it reaches zero.
    render (440);
    EXPECT_GT (processor.getOutputDipLevel(), 0.0f);
    render (1);
    EXPECT_EQ (processor.getOutputDipLevel(), 0.0f);

    render (441);
    EXPECT_EQ (buffer.getMagnitude (0, 441), 0.0f); // still silent, untill the timer sees it

    processor.timerCallback(); // finds the fade at 0: the request is done
    EXPECT_FALSE (processor.outputDipRequested);
    // Clearing the request does not start the fade-in. The level stays at 0 until the next timer
    // callback.
    render (441);
    EXPECT_EQ (processor.getOutputDipLevel(), 0.0f);

    processor.timerCallback(); // the fade-in starts
    render (441);
    EXPECT_GT (processor.getOutputDipLevel(), 0.0f);
    EXPECT_LT (processor.getOutputDipLevel(), 1.0f);
    // Seven blocks of 441 make the full 3087 samples, so the level is back at exactly 1.
    for (int i = 0; i < 6; ++i)
        render (441);
    EXPECT_EQ (processor.getOutputDipLevel(), 1.0f);
}

TEST_F (ProcessorTest, AnOfflineRenderPacesTheDipByAudioTime)
{
    // A bounce at about 40 times real time: the 100 ms timer ticks once per 4 s of audio. A dip
    // the editor asks for during it (RE-GEN, say) still runs, by audio time, and nothing after it
    // is lost. (The start-up dip does not run at all once the audio has started.)
    processor.setNonRealtime (true);
    prepare (48000.0, 480);

    float lowestEarly = 1.0f, lowestLater = 1.0f;
    for (int block = 0; block < 1000; ++block) // 10 s
    {
        // The first timer tick comes at block 200, yet the level must reach 0 before block 50, so
        // the dip has to run without the timer.
        if (block == 1)
            processor.outputDipRequested = true;
        if (block % 400 == 200)
            processor.timerCallback();
        render (480);

        auto& lowest = block < 50 ? lowestEarly : lowestLater;
        lowest = std::min (lowest, processor.getOutputDipLevel());
    }
    EXPECT_EQ (lowestEarly, 0.0f) << "the dip ran within the first half second";
    EXPECT_EQ (lowestLater, 1.0f) << "no audio is lost to the dip after it";

    // Back in real time the timer paces it again.
    processor.setNonRealtime (false);
    processor.outputDipRequested = true;
    // One second of audio without a tick must leave the level at 1. After a single tick, 10 blocks
    // give 4800 samples, more than the roughly 3360 that 0.07 s takes at 48 kHz.
    for (int block = 0; block < 100; ++block)
        render (480);
    EXPECT_EQ (processor.getOutputDipLevel(), 1.0f);
    processor.timerCallback();
    for (int block = 0; block < 10; ++block)
        render (480);
    EXPECT_EQ (processor.getOutputDipLevel(), 0.0f);
}

// With no audio running there is nothing to fade over, so one callback goes straight to 0 and
// clears the request, and the next goes straight back to 1.
TEST_F (ProcessorTest, OutputDipBeforePrepareJumps)
{
    processor.timerCallback();
    EXPECT_EQ (processor.getOutputDipLevel(), 0.0f);
    EXPECT_FALSE (processor.outputDipRequested);
    processor.timerCallback();
    EXPECT_EQ (processor.getOutputDipLevel(), 1.0f);
}

TEST_F (ProcessorTest, RendersFiniteSilenceInAnyBlockSize)
{
    prepare (48000.0, 64);
    // The sizes fall on both sides of the prepared 64. The 0.25 input must not leak into the
    // output either.
    for (int size : { 64, 1, 17, 300, 1000 })
    {
        render (size);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), 0.0f);
    }
}

TEST_F (ProcessorTest, ABlockLongerThanPreparedPlaysItsNotesAtTheirOffsets)
{
    // Prepared for 64, handed 1000: the block runs in chunks, each carrying its own events.
    prepare (48000.0, 64);
    // A pending dip could mute the note, so it is cancelled first.
    processor.outputDipRequested = false;
    // 700 is 10 * 64 + 60, far past the prepared length and not on a multiple of 64, so an offset
    // rounded down to such a multiple would sound too early.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 700);
    buffer.setSize (2, 1000, false, false, true);
    buffer.clear();
    processor.processBlock (buffer, midi);
    midi.clear();

    // Stays -1 if nothing sounds, which fails the first check below.
    int onset = -1;
    for (int i = 0; i < 1000 && onset < 0; ++i)
        if (buffer.getSample (0, i) != 0.0f || buffer.getSample (1, i) != 0.0f)
            onset = i;
    EXPECT_GE (onset, 700) << "nothing sounds before the note";
    EXPECT_LT (onset, 720) << "the note starts where it was sent";
}

TEST_F (ProcessorTest, SaysWhatItHeardLast)
{
    prepare();
    EXPECT_EQ (processor.voiceMode.load(), 1);
    setParameter (processor, "MONOPOLYSLIDER", 0.0f);
    render(); // the change is carried out by the next block
    EXPECT_EQ (processor.voiceMode.load(), 0);
}

} // namespace zr5
