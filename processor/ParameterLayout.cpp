// The 45 host parameters, in the order hosts and preset files see them. The display names are
// part of the preset file format (a preset entry is matched on its name cut to 15 characters).

#include "processor/ChorusSwitch.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

namespace
{
// The 1 is the framework's version hint, which Audio Unit builds use to keep parameter order
// stable when later releases add some.
juce::ParameterID idOf (const char* id)
{
    return { id, 1 };
}

// defaultIndex counts from 0 within choices, so reordering or inserting choices changes what a
// default means.
void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices,
                int defaultIndex)
{
    layout.add (
        std::make_unique<juce::AudioParameterChoice> (idOf (id), name, choices, defaultIndex));
}

// An interval of 0 leaves the value continuous. A skew below 1 gives more of the travel to the low
// end, one above 1 to the high end. With symmetricSkew the curve runs outwards from the middle
// instead; at skew 1 the flag changes nothing.
void addFloat (Layout& layout, const char* id, const char* name, float start, float end,
               float interval, float skew, float defaultValue, bool symmetricSkew = false)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        idOf (id), name, juce::NormalisableRange<float> (start, end, interval, skew, symmetricSkew),
        defaultValue));
}

// The float kind's short form: interval 0.01, skew 1.
void addSimpleFloat (Layout& layout, const char* id, const char* name, float start, float end,
                     float defaultValue)
{
    layout.add (
        std::make_unique<juce::AudioParameterFloat> (idOf (id), name, start, end, defaultValue));
}
} // namespace

// Values are also matched by position when a preset loads, so the order here must agree with the
// processor's parameter list. A new display name must differ from the others within its first 15
// characters, as "Delay Time Sync" and "Delay Time Free" do.
juce::AudioProcessorValueTreeState::ParameterLayout TestSynthAudioProcessor::createParameterLayout()
{
    const juce::StringArray offOn { "Off", "On" };
    const juce::StringArray feet { "32", "16", "8", "4" };

    // The layout owns the parameters until the value tree built from it takes them over.
    Layout layout;
    // Index 3 is "Saw"; the second oscillator's list differs only in its first choice and starts
    // on "Square".
    addChoice (layout, "OSC1WAVETYPE", "OSC1 Wave", { "PWM", "Pulse", "Square", "Saw", "Tri" }, 3);
    addChoice (layout, "OSC2WAVETYPE", "OSC2 Wave", { "Noise", "Pulse", "Square", "Saw", "Tri" },
               2);
    addFloat (layout, "OSCMIX", "XFade", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    addChoice (layout, "DETUNERANGE", "Mode Pitch", { "+/-1 semitone", "+/-1 oct" }, 0);
    addChoice (layout, "FEET", "OSC1 Oct", feet, 2);
    addChoice (layout, "FEET2", "OSC2 Oct", feet, 2);
    addChoice (layout, "MODDEST", "Target LFO", { "Filter", "OSC1" }, 0);
    addFloat (layout, "GLIDEMOD", "Gliss", 0.0f, 1.0f, 0.0f, 0.33f, 0.0f);
    addSimpleFloat (layout, "PITCHBEND", "OSC1 Pitch", -1.0f, 1.0f, 0.0f);
    addFloat (layout, "LFOFREQ", "LFO SPD", 0.3f, 4.0f, 0.0f, 0.33f, 0.3f);
    addFloat (layout, "LFOMOD", "LFO Depth", 0.0f, 1.0f, 0.0f, 0.4f, 0.0f);
    addFloat (layout, "PWMMOD", "SPD PWM", 0.2f, 4.5f, 0.0f, 0.333f, 0.2f);
    // Snaps to twelfths between -1 and 1, so 0.3 becomes 4/12. DETUNE2 below covers the same range
    // without steps.
    addFloat (layout, "DETUNE", "OSC2 Pitch", -1.0f, 1.0f, 1.0f / 12.0f, 1.0f, 0.0f, true);
    addFloat (layout, "FM", "FM", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, true);
    addFloat (layout, "ATTACK", "Attack", 0.015f, 3.2f, 0.0f, 0.4f, 0.015f);
    addFloat (layout, "DECAY", "Decay", 0.02f, 18.0f, 0.0f, 0.333f, 0.02f);
    addFloat (layout, "SUSTAIN", "Sustain", 0.00001f, 1.0f, 0.0f, 1.3f, 1.0f);
    addFloat (layout, "RELEASE", "Release", 0.034f, 10.0f, 0.0f, 0.333f, 0.034f);
    addChoice (layout, "SNAP", "Attack Sync", offOn, 0);
    addFloat (layout, "DRIVE", "Drive Amount", 1.0f, 30.0f, 0.0f, 1.125f, 1.0f);
    // The high skew spreads out the top of the range: half travel is about -12.6, and the default
    // 0 sits at about 0.83.
    addFloat (layout, "VOLUME", "Output", -192.0f, 4.765f, 0.0f, 7.5f, 0.0f);
    addChoice (layout, "MONOPOLYSLIDER", "Mono/Poly", { "Mono", "Poly" }, 1);
    // Half travel gives about 1307, not the 9030 of a straight line, which leaves fine control
    // over low values.
    addFloat (layout, "FILTERFREQ", "Filter Cutoff", 60.0f, 18000.0f, 0.0f, 0.26f, 18000.0f);
    addFloat (layout, "FILTERRES", "Filter Resonance", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    addSimpleFloat (layout, "FILTEREG", "Filter EG Depth", 0.0f, 1.0f, 0.0f);
    addChoice (layout, "SLOPE", "Key Follow", offOn, 0);
    addFloat (layout, "VCFZ", "Sidechain Amount", 0.0f, 1.0f, 0.0f, 1.25f, 0.0f);
    addChoice (layout, "TIMINGZ", "Sidechain Routing", { "Post", "Pre" }, 1);
    // With this skew the default 1 falls almost exactly at half travel, though the range runs from
    // 0.1 to 10.
    addFloat (layout, "BASSBOOST", "Dark", 0.1f, 10.0f, 0.0f, 0.29f, 1.0f);
    addFloat (layout, "HIGHBOOST", "Bright", 0.1f, 10.0f, 0.0f, 0.29f, 1.0f);
    // Skew 12 is extreme: half travel already gives about 0.94, and small values crowd into the
    // very start.
    addFloat (layout, "DRIFTAMNT", "Battery", 0.0f, 1.0f, 0.0f, 12.0f, 1.0f);
    addFloat (layout, "FXAMNT", "Delay Amount", 0.0f, 0.4f, 0.0f, 1.0f, 0.0f);
    addFloat (layout, "REVAMNT", "Reverb Amount", 0.0f, 0.8f, 0.0f, 1.0f, 0.0f);
    addChoice (layout, "CONVAMNT", "Speaker", offOn, 0);
    addChoice (layout, "DRIVEONOFF", "Mode Drive", { "OD", "Circuit" }, 1);
    // Not a plain choice, because a change here must also call onSwitched. It starts at index 0,
    // so a first setting to "Off" calls nothing.
    layout.add (std::make_unique<ChorusSwitch> (idOf ("CHORUS"), "Chorus", offOn, 0));
    addChoice (layout, "DELAYSYNC", "Delay Sync", offOn, 0);
    // Interval 1 allows whole numbers only, here 1 to 8; RATES and ATTACKS below step the same
    // way.
    addFloat (layout, "DELAYTIME", "Delay Time Sync'd", 1.0f, 8.0f, 1.0f, 1.0f, 1.0f, true);
    addFloat (layout, "DELAYTIMEC", "Delay Time Free", 0.05f, 1.0f, 0.0f, 1.0f, 0.05f, true);
    // The one range here whose symmetric skew bends the curve: it is finest around the middle,
    // 0.625, and three quarters of the travel gives about 0.756 instead of 0.8125.
    addFloat (layout, "REVTIME", "Reverb Length", 0.25f, 1.0f, 0.0f, 0.66f, 0.25f, true);
    addFloat (layout, "DETUNE2", "Pitch OSC2", -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, true);
    addFloat (layout, "RATES", "LFO Rate Sync'd", 1.0f, 6.0f, 1.0f, 1.0f, 1.0f, true);
    addChoice (layout, "SYNCLFO", "LFO Sync", offOn, 0);
    addChoice (layout, "XFADEMOD", "xFade Modulation", offOn, 0);
    addFloat (layout, "ATTACKS", "Attack Sync'd", 1.0f, 10.0f, 1.0f, 1.0f, 1.0f, true);
    return layout;
}

} // namespace zr5
