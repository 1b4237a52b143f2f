#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace zr5
{

/** The sound RE-GEN rolls: random but shaped values written into most host parameters.

    Every write is one complete change gesture (begin, set notifying the host, end). Long attacks,
    extreme resonance, the lowest octave and heavy reverb are capped or made rarer; one draw picks
    the variant, the speaker, the drive and the chorus amount together; attack and release
    alternate between random and zero from one press to the next. The random source takes its
    seed from the caller so a sequence of presses can be replayed. Message thread only.
*/
class PatchRandomiser
{
public:
    PatchRandomiser (juce::AudioProcessorValueTreeState& parameters,
                     std::atomic<float>& chorusAmount, juce::int64 seed);

    /** One press. A call made while a press is still running (from a listener) changes nothing. */
    void randomisePatch();

    /** The parameters a press never writes. */
    static const juce::StringArray& untouchedParameterIds();

private:
    void write (const char* id, float normalised);
    float read (const char* id) const;
    float draw() { return random.nextFloat(); }
    void writeWild (float v, float b);
    void writeNormal (float v, float b);
    void writeEnvelope();

    juce::AudioProcessorValueTreeState& parameters;
    std::atomic<float>& chorusAmount;
    juce::Random random;

    bool zeroAttackNext = false;
    bool snapNext = false;
    bool zeroReleaseNext = false;
    bool randomising = false;
};

} // namespace zr5
