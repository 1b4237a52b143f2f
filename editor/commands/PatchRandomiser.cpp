/*
 * Rolls a random patch by writing normalised values to the host parameters. randomisePatch() draws
 * v and b first; v picks the wild or the normal recipe, and both numbers are reused inside it, so
 * several settings move together. Flags kept between calls alternate zero attack and zero release.
 * Some writes are read back to decide later ones, so their order matters.
 */
#include "editor/commands/PatchRandomiser.h"

namespace zr5
{

PatchRandomiser::PatchRandomiser (juce::AudioProcessorValueTreeState& tree,
                                  std::atomic<float>& chorus, juce::int64 seed)
    : parameters (tree)
    , chorusAmount (chorus)
    , random (seed)
{
}

const juce::StringArray& PatchRandomiser::untouchedParameterIds()
{
    // No write() here uses one of these ids, and nothing checks that: a new write has to be kept
    // off this list by hand.
    static const juce::StringArray ids { "VOLUME", "MONOPOLYSLIDER", "CHORUS",   "DELAYTIMEC",
                                         "RATES",  "SYNCLFO",        "XFADEMOD", "ATTACKS" };
    return ids;
}

void PatchRandomiser::write (const char* id, float normalised)
{
    if (auto* parameter = parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
        parameter->endChangeGesture();
    }
}

float PatchRandomiser::read (const char* id) const
{
    if (auto* parameter = parameters.getParameter (id))
        return parameter->getValue();
    return 0.0f;
}

PatchRandomiser::Roll PatchRandomiser::randomisePatch()
{
    if (randomising)
    {
        randomising = false;
        return Roll::none;
    }

    randomising = true;
    const auto v = draw();
    const auto b = draw();

    const auto roll = v > 0.975f ? Roll::wild : Roll::normal;
    if (roll == Roll::wild)
        writeWild (v, b);
    else
        writeNormal (v, b);

    // Flipped after a wild roll too, which writes no envelope, so a wild roll uses up one turn of
    // the alternation.
    zeroAttackNext = ! zeroAttackNext;
    zeroReleaseNext = ! zeroReleaseNext;
    randomising = false;
    return roll;
}

void PatchRandomiser::writeWild (float v, float b)
{
    write ("GLIDEMOD", b);
    write ("PITCHBEND", draw());
    write ("FEET", draw());
    write ("FEET2", draw());
    write ("OSC1WAVETYPE", draw());
    // Tested on the parameter, not the draw, because the parameter may snap a small draw to its
    // first step.
    if (read ("OSC1WAVETYPE") == 0.0f)
        write ("PWMMOD", b * 0.7f);

    write ("OSC2WAVETYPE", draw());
    write ("OSCMIX", draw());
    write ("DETUNERANGE", 1.0f);
    // Named locals fix the order of the two draws; inside one expression C++ leaves it open, and a
    // seed could give different patches.
    const auto up = draw();
    const auto down = draw();
    write ("DETUNE", up * 0.03f + 0.5f - down * 0.01f);
    write ("FM", draw());

    if (v >= 0.999f)
        write ("FILTERFREQ", draw());

    write ("FILTEREG", draw());
    write ("SLOPE", draw());
    write ("CONVAMNT", 1.0f);
    // The chorus amount stays as it is (the click then leaves the chorus fader alone).
}

void PatchRandomiser::writeNormal (float v, float b)
{
    write ("GLIDEMOD", b * 0.5f);
    write ("PITCHBEND", b * 0.03f + 0.5f - draw() * 0.01f);

    if (b > 0.8f)
    {
        write ("DETUNERANGE", 1.0f);
        float detune = 0.0f;
        if (draw() > 0.75f)
            detune = 1.0f;
        else if (draw() < 0.5f && draw() > 0.25f)
            detune = 0.7f;
        write ("DETUNE", detune);
    }
    else
    {
        write ("DETUNERANGE", 0.0f);
        const auto up = draw();
        const auto down = draw();
        write ("DETUNE2", up * 0.03f + 0.5f - down * 0.01f);
    }

    const auto g = draw();
    if (g < 0.3f && draw() > 0.9f)
        write ("FEET", g);
    else
        write ("FEET", draw());
    // g = 0.8 gives 0.4, g = 0.4 gives 0.8, and g = 0.5 wraps to 0.
    write ("FEET2", g > 0.5f ? g * 0.5f : std::fmod (g * 2.0f, 1.0f));

    write ("OSC1WAVETYPE", draw());
    if (read ("OSC1WAVETYPE") == 0.0f)
        write ("PWMMOD", b * 0.5f);
    write ("OSCMIX", draw());

    const auto k = draw();
    if (k >= 0.12f)
        write ("OSC2WAVETYPE", k);
    write ("FM", k >= 0.75f ? k * 0.8f : (k <= 0.25f ? k * 0.6f : 0.5f));

    const auto m = draw();
    if (m >= 0.45f)
        write ("FILTERFREQ", m);
    const auto e = draw();
    if (e <= 0.65f)
        write ("FILTEREG", e);

    const auto q = draw();
    if (q <= 0.45f)
    {
        write ("FILTERRES", q);
    }
    else
    {
        // This branch overrules the FILTERFREQ and FILTEREG writes above: with q = 0.6 and m =
        // 0.9, FILTERFREQ goes from 0.9 to 0.7, and e is written even above 0.65.
        write ("FILTERRES", q < 0.75f ? q : 0.75f);
        write ("FILTERFREQ", (m > 0.3f && m < 0.7f) ? m : 0.7f);
        write ("FILTEREG", e);
    }

    write ("SLOPE", draw());
    writeEnvelope();
    // v also sets DRIVE and the chorus amount below: 0.6 gives 0, 0.6 and 0.06; 0.75 gives 0, 0
    // and 0.075; 0.9 gives 1, 0 and 0.09.
    write ("CONVAMNT", v < 0.78f ? 0.0f : 1.0f);
    write ("MODDEST", draw());
    write ("LFOFREQ", juce::jmin (draw(), 0.6f));
    write ("LFOMOD", draw() < 0.6f ? draw() : 0.0f);

    const auto t = draw();
    if (t > 0.67f && t < 0.86f)
        write ("VCFZ", draw() < 0.6f ? draw() : 0.0f);
    else
        write ("VCFZ", 0.0f);

    write ("TIMINGZ", draw());
    for (auto* id : { "BASSBOOST", "HIGHBOOST" })
    {
        const auto up = draw();
        const auto down = draw();
        write (id, up * 0.4f + 0.5f - down * 0.3f);
    }

    write ("DRIVEONOFF", draw());
    write ("DRIVE", v < 0.72f ? v : 0.0f);
    chorusAmount.store (v / 10.0f, std::memory_order_relaxed);

    const auto a = draw();
    write ("DRIFTAMNT", (a > 0.5f && a < 0.8f) ? a : (a > 0.86f ? 0.4f : 1.0f));
    write ("FXAMNT", draw());
    const auto c = draw();
    write ("REVAMNT", c <= 0.15f ? 0.0f : (c > 0.65f ? 0.65f : c));
    write ("DELAYSYNC", draw());
    write ("DELAYTIME", draw());
    write ("REVTIME", draw());
}

void PatchRandomiser::writeEnvelope()
{
    const auto x = draw();
    if (zeroAttackNext)
    {
        // snapNext flips only on zero-attack rolls, so every second one of them writes SNAP as 1.
        if (snapNext)
            write ("SNAP", 1.0f);
        snapNext = ! snapNext;
        write ("ATTACK", 0.0f);
    }
    else
    {
        write ("ATTACK", x <= 0.6f ? x : 0.6f);
        write ("SNAP", 0.0f);
    }

    write ("DECAY", draw());
    write ("RELEASE", zeroReleaseNext ? 0.0f : draw());
    // Reads back the ATTACK and DECAY just written, so it must follow them; a zero-attack roll
    // with DECAY at 0.2 gets SUSTAIN 1 without a draw.
    write ("SUSTAIN", (read ("ATTACK") < 0.5f && read ("DECAY") < 0.3f) ? 1.0f : draw());
}

} // namespace zr5
