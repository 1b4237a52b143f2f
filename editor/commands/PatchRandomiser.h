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

    /** What a press rolled: nothing (a call made while a press is still running, from a
        listener), the normal variant (which leaves a tenth of its chorus amount in the chorus
        setting), or the rare wild one (which leaves the chorus setting alone).
    */
    enum class Roll
    {
        none,
        normal,
        wild
    };

    /** One press. */
    Roll randomisePatch();

    /** Starts the random source again from a seed (a sequence of presses can then be replayed). */
    void reseed (juce::int64 seed) { random.setSeed (seed); }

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
