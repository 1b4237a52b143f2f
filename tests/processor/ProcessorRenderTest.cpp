// Renders of the whole processor: notes in, stereo audio out, as a host would drive it.

#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr5
{

namespace
{
class ProcessorRenderTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 128;

    void SetUp() override { test::prepareSeeded (processor, &playHead, rate, blockSize, 42); }

    void set (const char* id, float value) { test::setParameter (processor, id, value); }

    void noteOn (int note, float velocity = 0.8f)
    {
        pending.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);
    }
    void noteOff (int note) { pending.addEvent (juce::MidiMessage::noteOff (1, note), 0); }

    /** Renders the given number of samples in host blocks; returns the left channel. */
    std::vector<float> render (int numSamples)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int done = 0; done < numSamples; done += blockSize)
        {
            buffer.clear();
            processor.processBlock (buffer, pending);
            pending.clear();

            for (int i = 0; i < blockSize; ++i)
            {
                EXPECT_TRUE (std::isfinite (buffer.getSample (0, i))
                             && std::isfinite (buffer.getSample (1, i)));
                left.push_back (buffer.getSample (0, i));
            }
        }
        return left;
    }

    static float peakOf (const std::vector<float>& x, size_t from = 0)
    {
        float peak = 0.0f;
        for (size_t i = from; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        return peak;
    }

    /** The fundamental in Hz, from the strongest autocorrelation lag between 50 and 2000 Hz. */
    static double fundamentalOf (const std::vector<float>& x, size_t from, size_t length)
    {
        const int minLag = (int) (rate / 2000.0), maxLag = (int) (rate / 50.0);
        std::vector<double> r ((size_t) maxLag + 2, 0.0);
        for (int lag = minLag; lag <= maxLag + 1; ++lag)
            for (size_t i = from; i < from + length; ++i)
                r[(size_t) lag] += (double) x[i] * (double) x[i + (size_t) lag];

        // The first lag that comes close to the best one is the period (not a multiple of it).
        const double best = *std::max_element (r.begin() + minLag, r.end());
        int lag = minLag + 1;
        while (lag < maxLag
               && ! (r[(size_t) lag] > 0.9 * best && r[(size_t) lag] >= r[(size_t) lag - 1]
                     && r[(size_t) lag] >= r[(size_t) lag + 1]))
            ++lag;

        const double a = r[(size_t) lag - 1], b = r[(size_t) lag], c = r[(size_t) lag + 1];
        const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
        return rate / ((double) lag + offset);
    }

    TestSynthAudioProcessor processor;
    test::StoppablePlayHead playHead;
    juce::MidiBuffer pending;
};
} // namespace

TEST_F (ProcessorRenderTest, ANoteSoundsAtItsFundamental)
{
    // At 8' a voice plays its MIDI note: A4 is 440 Hz.
    struct Case
    {
        int note;
        float feet;
        double hz;
    };
    for (auto c : { Case { 69, 2.0f, 440.0 }, Case { 57, 2.0f, 220.0 }, Case { 69, 1.0f, 220.0 },
                    Case { 60, 3.0f, 523.2511 } })
    {
        set ("FEET", c.feet);
        noteOn (c.note);
        const auto out = render (24000);
        EXPECT_GT (peakOf (out, 4800), 0.05f) << c.note;
        EXPECT_NEAR (fundamentalOf (out, 4800, 9600), c.hz, c.hz * 0.003)
            << c.note << " at " << c.feet;
        noteOff (c.note);
        render (9600);
    }
}

TEST_F (ProcessorRenderTest, NoteOffDecaysToSilence)
{
    set ("RELEASE", 0.2f);
    noteOn (60);
    render (4800);
    noteOff (60);
    const auto tail = render (48000);
    EXPECT_GT (peakOf (tail), 0.01f);

    // The release falls over its set time, so after 0.2 s only a trace remains, then nothing.
    const std::vector<float> late (tail.begin() + 12000, tail.end());
    EXPECT_LT (peakOf (late), 1.0e-3f);
    EXPECT_FALSE (processor.engine.getVoice (0).isVoiceActive());
}

TEST_F (ProcessorRenderTest, MonoLegatoGlidesToTheNewNote)
{
    set ("MONOPOLYSLIDER", 0.0f);
    set ("GLIDEMOD", 0.3f);
    render (blockSize); // the pending voice mode
    ASSERT_EQ (processor.engine.activeVoiceCount.load(), 1);

    noteOn (57); // 220 Hz
    auto start = render (9600);
    EXPECT_NEAR (fundamentalOf (start, 2400, 4800), 220.0, 1.0);

    noteOn (69); // legato: 440 Hz, an octave reached after 2 * 0.301 s
    const auto glide = render (48000);
    const double early = fundamentalOf (glide, 4800, 2400);
    EXPECT_GT (early, 235.0);
    EXPECT_LT (early, 330.0);
    EXPECT_NEAR (fundamentalOf (glide, 38400, 4800), 440.0, 2.0);
    EXPECT_FALSE (processor.engine.getVoice (1).isVoiceActive());

    noteOff (69); // back to the key still held
    const auto back = render (48000);
    EXPECT_NEAR (fundamentalOf (back, 38400, 4800), 220.0, 1.0);
}

TEST_F (ProcessorRenderTest, PolyChordUsesOneVoicePerNote)
{
    for (int note : { 48, 52, 55, 59 })
        noteOn (note);
    const auto out = render (4800);
    int active = 0;
    for (int v = 0; v < SynthEngine::numVoices; ++v)
        active += processor.engine.getVoice (v).isVoiceActive() ? 1 : 0;
    EXPECT_EQ (active, 4);
    EXPECT_GT (peakOf (out), 0.05f);
}

TEST_F (ProcessorRenderTest, BypassFadesOutInFiftyMillisecondsAndResumes)
{
    processor.outputDipRequested = false; // the start-up dip is not under test here
    noteOn (60);
    render (4800);

    processor.bypassRequested = true;
    processor.timerCallback();
    int samples = 0;
    while (! processor.isSuspended() && samples < 48000)
    {
        render (blockSize);
        samples += blockSize;
        processor.timerCallback();
    }
    // 2400 steps at 48 kHz, one per sample and two more per block; the next block asks for the
    // suspension and the timer carries it out.
    EXPECT_NEAR (samples, 2400, 2 * blockSize);
    EXPECT_FALSE (processor.engine.getVoice (0).getDsp().envelope.getState()
                  == VoiceEnvelope::sustain);

    processor.timerCallback(); // still requested: stays suspended
    EXPECT_TRUE (processor.isSuspended());
    processor.bypassRequested = false;
    processor.timerCallback();
    EXPECT_FALSE (processor.isSuspended());

    noteOn (64);
    const auto out = render (9600);
    EXPECT_GT (peakOf (out, 4800), 0.05f);
    EXPECT_EQ (processor.engine.getOutputGain(), 1.0f);
}

TEST_F (ProcessorRenderTest, ResetStopsNotesWithoutLeavingTheOutputFaded)
{
    noteOn (60);
    render (4800);
    processor.reset();
    render (48000);
    EXPECT_FALSE (processor.engine.getVoice (0).isVoiceActive());

    noteOn (62);
    const auto out = render (9600);
    EXPECT_GT (peakOf (out, 4800), 0.05f);
    EXPECT_EQ (processor.engine.getOutputGain(), 1.0f);
}

TEST_F (ProcessorRenderTest, TransportStopReleasesNotesButStartDoesNot)
{
    playHead.playing = false;
    render (blockSize);
    playHead.playing = true;
    noteOn (60);
    render (4800);
    EXPECT_EQ (processor.engine.getVoice (0).getDsp().envelope.getState(), VoiceEnvelope::sustain);

    playHead.playing = false;
    render (blockSize);
    EXPECT_EQ (processor.engine.getVoice (0).getDsp().envelope.getState(), VoiceEnvelope::release);
}

TEST_F (ProcessorRenderTest, VelocitySwitchTakesEffectInTheNextBlock)
{
    processor.chorusAmount = 0.0f; // the chorus's moving delays would blur the peak comparison
    noteOn (60, 0.25f);
    const auto soft = render (9600);
    noteOff (60);
    render (48000);

    processor.velocitySensitive = 0;
    noteOn (60, 0.25f);
    const auto fixed = render (9600);
    EXPECT_NEAR (peakOf (soft, 4800) * 4.0f, peakOf (fixed, 4800), peakOf (fixed, 4800) * 0.1f);
}

TEST_F (ProcessorRenderTest, SwitchingToMonoReleasesEveryNote)
{
    for (int note : { 48, 52, 55 })
        noteOn (note);
    render (4800);
    set ("MONOPOLYSLIDER", 0.0f);
    render (64); // the next block carries the change out
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ (processor.engine.getVoice (v).getDsp().envelope.getState(),
                   VoiceEnvelope::release)
            << v;
    EXPECT_EQ (processor.engine.activeVoiceCount.load(), 1);
    EXPECT_TRUE (processor.engine.getSynth().isMonophonic.load());
}

} // namespace zr5

namespace zr5
{

TEST (ProcessorRender, ExtremeSoundsStayFiniteAtEveryRate)
{
    // The highest pitches the controls reach (4', an octave of detune, a high key, the pitch
    // wheel up), full resonance and FM, at the common rates.
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        TestSynthAudioProcessor processor;
        processor.engine.setRandomSeed (3);
        processor.setRateAndBufferSizeDetails (rate, 256);
        processor.prepareToPlay (rate, 256);

        auto set = [&processor] (const char* id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        };
        set ("FEET", 3.0f);
        set ("FEET2", 3.0f);
        set ("OSC2WAVETYPE", 4.0f); // Tri
        set ("OSC1WAVETYPE", 0.0f); // PWM
        set ("OSCMIX", 0.5f);
        set ("DETUNERANGE", 1.0f);
        set ("DETUNE", 1.0f);
        set ("FILTERRES", 1.0f);
        set ("FILTEREG", 1.0f);
        set ("FM", 1.0f);
        set ("DRIFTAMNT", 0.0f);
        set ("LFOMOD", 1.0f);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
        for (int note : { 127, 120, 100, 30 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);

        juce::AudioBuffer<float> buffer (2, 256);
        float peak = 0.0f;
        for (int block = 0; block < (int) rate / 256; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << rate;
                    peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                }
        }
        EXPECT_GT (peak, 0.0f) << rate;
        EXPECT_LT (peak, 20.0f) << rate;
    }
}

} // namespace zr5
