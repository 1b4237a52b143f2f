// The factory sounds, as designed: each names only the parameters it moves away from their
// defaults (saw into an open filter, organ envelope, poly, no effects), in real units.
//
// Voice notes that shaped the values: the envelope runs at twice its set speed; the filter
// envelope multiplies the cutoff by up to 2^(12 x EG depth); a resonance of 0.95 or more turns
// the filter into a sine at the cutoff (the kicks and toms); XFade 1 is oscillator 1 alone; FM
// 0.5 is no FM, above it a bright modulator, below it a low one; "Battery" below 1 lets the pitch
// sag and drift, so it stays at 1 except where that is the point.
//
// Levels: every sound is balanced so that one C4 at velocity 100 peaks between -16 and -4 dBFS
// and a full chord stays below full scale, with or without the editor applying the chorus and
// other extras (tools/PresetLevelMeter.h measures it; a processor test keeps it so). Chords of
// sustained sounds peak about 12 dB above one note, so pads and strings sit lower on sustain,
// reverb and the oscillator blend; the voice's output smoothing keeps noise and drums quiet, so
// they lean on the drive and the speaker, which also hold their chords down.

#include "presets/FactoryPresets.h"

namespace zr5
{

namespace
{
// clang-format off
    enum Pack { brassStrings, bass, pads, leads, plucksArps, keysOrgans, synthDrones, sfxPerc };
    // The order is the data: each enumerator is the choice index that lands in a Value's float,
    // from pwm at 0 to tri1 at 4, and factoryPresetSound then normalises it over the parameter's
    // range. On a range of 0 to 4, saw1 is 3 and becomes 0.75. A name inserted before others would
    // shift them and change the sounds that use them. The enum is unscoped so that its constants
    // convert to float without a cast, which a braced list allows for a constant that the float
    // holds exactly.
    enum Wave1 { pwm, pulse1, square1, saw1, tri1 };
    // A list of its own, since index 0 is noise here and pwm in Wave1, while the four waves after
    // it have the same indexes in both. These names go with OSC2WAVETYPE and those of Wave1 with
    // OSC1WAVETYPE. The compiler cannot catch a mix-up, as both end up as plain floats: pwm given
    // to OSC2WAVETYPE would be stored as 0, the index of noise. The digit at the end of a name is
    // needed because unscoped enumerators share one namespace, where a second "pulse" would clash.
    enum Wave2 { noise, pulse2, square2, saw2, tri2 };
    // Octave settings for both FEET and FEET2, from 0 for feet32 to 3 for feet4. Footage halves
    // with each octave up, as on organ stops, so one index step is one octave: "Fat Mono Bass"
    // sets FEET to feet16 (1) and FEET2 to feet32 (0), an octave apart. The order must therefore
    // stay from the longest to the shortest.
    enum Feet { feet32, feet16, feet8, feet4 };
// clang-format on

constexpr float mono = 0.0f, on = 1.0f, od = 0.0f, toOsc1 = 1.0f, octaveMode = 1.0f;
// One twelfth of an octave, for DETUNE values meant as intervals. Seven of them give 7 / 12 =
// 0.5833, a tempered fifth with a frequency ratio of 2^(7/12), about 1.498. The two sounds that
// use it, "Screaming Fifths" and "Fifth Stack", also set DETUNERANGE to octaveMode; keep the two
// entries together, since the fraction is one of an octave.
constexpr float semitone = 1.0f / 12.0f;

// Builds the extras of one sound from up to three amounts, matched by position. An amount left out
// is 0, so fx (0.3f) means chorus alone. The result goes into the table as it is, or through arp
// first when the sound also needs the arpeggiator.
PresetExtras fx (float chorus, float lfoFade = 0.0f, float chaos = 0.0f)
{
    // Starts from the initial values of PresetExtras, so the fields not set below, the
    // arpeggiator's among them, stay as in the INIT sound, whose extras are left at the same
    // initial values.
    PresetExtras extras;
    // All three amounts are assigned even when they are 0, so a table entry states them outright:
    // fx (0.0f) of "Analog Kick" asks for no chorus and does not depend on the initial value in
    // PresetExtras.
    extras.chorusAmount = chorus;
    // The sounds that pass a fade above 0 ("Slow Strings", "Warm Analog Pad", "Classic Mono Lead",
    // "Square Whistle") also set LFOMOD, which gives the fade a modulation to act on.
    extras.lfoFadeAmount = lfoFade;
    // Being third, it can be given only together with the fade: "Deep Drone" writes fx (0.8f,
    // 0.0f, 0.3f) to get chaos without one. Dropping the middle 0 would turn its 0.3 into a fade.
    extras.chaosAmount = chaos;
    return extras;
}

/** The arpeggiator on, tempo-synced: pattern 0..4, octave range 0..3, note value 1..9. */
PresetExtras arp (PresetExtras extras, float pattern, float range, float noteValue)
{
    // The extras came in by value, so this changes a copy and keeps what fx has put there: arp (fx
    // (0.3f), 0.0f, 1.0f, 7.0f) of "Arp Machine" ends with a chorus of 0.3 and the arpeggiator on.
    // Calling them the other way round is not possible, as fx starts a fresh set of extras.
    extras.arpIsOn = 1.0f;
    // Goes with arpSpeedSync below: the speed is given as a note value, which has a meaning only
    // against the host's tempo. Switches in the extras are floats like the amounts, 1 for on.
    extras.arpSync = 1.0f;
    // A choice index held as a float, so only whole numbers make sense. The table uses both ends
    // of its range: 0 in "Arp Machine" and 4 in "Random Bleeps", with 2 in "Up Down Sequence".
    extras.arpPattern = pattern;
    // Counts from 0, so 3 in "Random Bleeps" is the widest setting and not one past it.
    extras.arpRange = range;
    // Counts from 1, unlike the pattern and the range, so 0 is no valid note value. Nothing on the
    // way checks it: factoryPresetSound clamps the parameter values to their ranges but copies the
    // extras whole, and a number outside 1..9 would be handed to the preset writer unchanged.
    extras.arpSpeedSync = noteValue;
    return extras;
}
} // namespace

// Builds the whole table anew on each call and hands it over by value, so a caller that needs it
// more than once does better to keep the result. The names and IDs are pointers to string
// literals, which last as long as the program and stay valid in copies. installFactoryContent uses
// the pack as an index into its folders and the name as the file name, so a name must be fit for a
// file and unique within its pack: a second entry of the same name would find the first one's file
// and be skipped. A renamed sound is installed beside its old file.
std::vector<FactoryPreset> factoryPresets()
{
    // Each entry is pack, name, values, extras. IDs must match the host's exactly, as an unknown
    // one is ignored without a word; if one appears twice in an entry, the later value wins. Some
    // values work in pairs: DELAYSYNC on goes with DELAYTIME, otherwise the time is in DELAYTIMEC;
    // SYNCLFO on goes with RATES, otherwise the speed is in LFOFREQ. FILTERFREQ and FILTEREG need
    // tuning together: "Analog Brass Kivo" has 800 Hz and 0.25, so its envelope opens the filter
    // up to 800 x 2^3 = 6400 Hz. That entry must stay first, as the default preset.
    return {
        // clang-format off
        // 01 BRASS + STRINGS
        { brassStrings, "Analog Brass Kivo",
          { { "OSC2WAVETYPE", saw2 }, { "OSCMIX", 0.65f }, { "DETUNE2", 0.12f }, { "FILTERFREQ", 800.0f },
            { "FILTERRES", 0.15f }, { "FILTEREG", 0.25f }, { "ATTACK", 0.25f }, { "DECAY", 0.9f },
            { "SUSTAIN", 0.7f }, { "RELEASE", 0.35f }, { "BASSBOOST", 1.2f }, { "REVAMNT", 0.15f },
            { "REVTIME", 0.5f } },
          fx (0.3f) },
        { brassStrings, "Brass Section Stab",
          { { "OSC2WAVETYPE", saw2 }, { "FEET2", feet16 }, { "OSCMIX", 0.6f }, { "DETUNE2", 0.1f },
            { "FILTERFREQ", 600.0f }, { "FILTERRES", 0.2f }, { "FILTEREG", 0.32f }, { "ATTACK", 0.03f },
            { "DECAY", 0.5f }, { "SUSTAIN", 0.35f }, { "RELEASE", 0.25f }, { "DRIVE", 2.5f },
            { "REVAMNT", 0.2f }, { "REVTIME", 0.45f } },
          fx (0.2f) },
        { brassStrings, "Slow Strings",
          { { "OSC2WAVETYPE", saw2 }, { "OSCMIX", 0.5f }, { "DETUNE2", 0.15f },
            { "FILTERFREQ", 3500.0f }, { "FILTERRES", 0.05f }, { "FILTEREG", 0.05f }, { "ATTACK", 0.9f },
            { "DECAY", 1.5f }, { "SUSTAIN", 0.6f }, { "RELEASE", 1.6f }, { "MODDEST", toOsc1 },
            { "LFOFREQ", 2.5f }, { "LFOMOD", 0.08f }, { "HIGHBOOST", 0.8f }, { "REVAMNT", 0.2f },
            { "REVTIME", 0.8f } },
          fx (0.9f, 0.6f) },
        { brassStrings, "Chamber Ensemble",
          { { "FEET", feet16 }, { "OSC2WAVETYPE", saw2 }, { "OSCMIX", 0.3f }, { "DETUNE2", 0.08f },
            { "FILTERFREQ", 2500.0f }, { "ATTACK", 0.35f }, { "DECAY", 1.0f }, { "SUSTAIN", 0.9f },
            { "RELEASE", 0.9f }, { "HIGHBOOST", 1.5f }, { "REVAMNT", 0.3f }, { "REVTIME", 0.7f } },
          fx (0.7f) },
        { brassStrings, "Horn Swell",
          { { "OSCMIX", 0.9f }, { "FILTERFREQ", 400.0f }, { "FILTERRES", 0.1f }, { "FILTEREG", 0.35f },
            { "ATTACK", 0.9f }, { "DECAY", 1.2f }, { "SUSTAIN", 0.6f }, { "RELEASE", 0.5f },
            { "BASSBOOST", 1.4f }, { "REVAMNT", 0.2f }, { "REVTIME", 0.6f } },
          fx (0.7f) },

        // 02 BASS
        { bass, "Fat Mono Bass",
          { { "MONOPOLYSLIDER", mono }, { "FEET", feet16 }, { "FEET2", feet32 }, { "OSCMIX", 0.55f },
            { "FILTERFREQ", 250.0f }, { "FILTERRES", 0.35f }, { "FILTEREG", 0.35f }, { "DECAY", 0.45f },
            { "SUSTAIN", 0.3f }, { "RELEASE", 0.08f }, { "GLIDEMOD", 0.03f }, { "DRIVE", 3.0f },
            { "BASSBOOST", 1.5f } },
          fx (0.0f) },
        { bass, "Sub Square",
          { { "MONOPOLYSLIDER", mono }, { "OSC1WAVETYPE", square1 }, { "FEET", feet32 },
            { "FILTERFREQ", 800.0f }, { "FILTERRES", 0.05f }, { "DECAY", 0.3f },
            { "RELEASE", 0.06f }, { "BASSBOOST", 1.3f }, { "DRIVE", 6.0f } },
          fx (0.3f) },
        { bass, "Acid Squelch",
          { { "MONOPOLYSLIDER", mono }, { "FEET", feet16 }, { "FILTERFREQ", 180.0f },
            { "FILTERRES", 0.82f }, { "FILTEREG", 0.5f }, { "DECAY", 0.35f }, { "SUSTAIN", 0.05f },
            { "RELEASE", 0.05f }, { "GLIDEMOD", 0.08f }, { "DRIVE", 20.0f }, { "DRIVEONOFF", od },
            { "DELAYSYNC", on }, { "DELAYTIME", 4.0f }, { "FXAMNT", 0.08f } },
          fx (0.0f) },
        { bass, "Pluck Bass",
          { { "FEET", feet16 }, { "OSC2WAVETYPE", pulse2 }, { "FEET2", feet16 }, { "OSCMIX", 0.6f },
            { "FILTERFREQ", 300.0f }, { "FILTERRES", 0.2f }, { "FILTEREG", 0.4f }, { "DECAY", 0.25f },
            { "SUSTAIN", 0.1f }, { "RELEASE", 0.12f } },
          fx (0.1f) },
        { bass, "FM Growl",
          { { "MONOPOLYSLIDER", mono }, { "OSC1WAVETYPE", square1 }, { "FEET", feet16 }, { "FM", 0.8f },
            { "FILTERFREQ", 700.0f }, { "FILTERRES", 0.3f }, { "FILTEREG", 0.2f }, { "DECAY", 0.6f },
            { "SUSTAIN", 0.5f }, { "RELEASE", 0.1f }, { "DRIVE", 4.0f } },
          fx (0.0f) },

        // 03 PADS
        { pads, "Warm Analog Pad",
          { { "OSC2WAVETYPE", saw2 }, { "OSCMIX", 0.5f }, { "DETUNE2", 0.18f },
            { "FILTERFREQ", 1400.0f }, { "FILTERRES", 0.15f }, { "FILTEREG", 0.1f }, { "ATTACK", 1.2f },
            { "DECAY", 2.0f }, { "SUSTAIN", 0.55f }, { "RELEASE", 2.5f }, { "LFOFREQ", 0.5f },
            { "LFOMOD", 0.15f }, { "REVAMNT", 0.1f }, { "REVTIME", 0.85f } },
          fx (1.0f, 0.8f) },
        { pads, "Glass Pad",
          { { "OSC1WAVETYPE", tri1 }, { "OSC2WAVETYPE", pulse2 }, { "FEET2", feet4 },
            { "OSCMIX", 0.7f }, { "FILTERFREQ", 6000.0f }, { "ATTACK", 0.8f }, { "DECAY", 2.0f },
            { "SUSTAIN", 0.5f }, { "RELEASE", 3.0f }, { "HIGHBOOST", 2.0f }, { "DELAYSYNC", on },
            { "DELAYTIME", 6.0f }, { "FXAMNT", 0.12f }, { "REVAMNT", 0.35f }, { "REVTIME", 0.95f } },
          fx (0.8f) },
        { pads, "PWM Dream",
          { { "OSC1WAVETYPE", pwm }, { "PWMMOD", 0.8f }, { "FILTERFREQ", 1500.0f },
            { "FILTERRES", 0.1f }, { "ATTACK", 0.7f }, { "DECAY", 1.5f }, { "SUSTAIN", 0.4f },
            { "RELEASE", 2.0f }, { "REVAMNT", 0.4f }, { "REVTIME", 0.8f } },
          fx (1.0f) },
        { pads, "Dark Motion Pad",
          { { "OSC2WAVETYPE", saw2 }, { "FEET2", feet16 }, { "OSCMIX", 0.5f }, { "XFADEMOD", on },
            { "LFOFREQ", 0.4f }, { "LFOMOD", 0.4f }, { "FILTERFREQ", 376.0f }, { "FILTERRES", 0.3f },
            { "ATTACK", 1.5f }, { "DECAY", 3.0f }, { "SUSTAIN", 0.5f }, { "RELEASE", 3.0f },
            { "BASSBOOST", 1.5f }, { "HIGHBOOST", 0.6f }, { "REVAMNT", 0.25f },
            { "REVTIME", 0.9f }, { "SLOPE", on } },
          fx (0.6f, 0.0f, 0.3f) },
        { pads, "Sync Sweep Pad",
          { { "OSC2WAVETYPE", saw2 }, { "OSCMIX", 0.5f }, { "DETUNE2", 0.1f }, { "SYNCLFO", on },
            { "RATES", 2.0f }, { "LFOMOD", 0.35f }, { "FILTERFREQ", 900.0f }, { "FILTERRES", 0.45f },
            { "ATTACK", 0.5f }, { "DECAY", 2.0f }, { "SUSTAIN", 0.45f }, { "RELEASE", 2.0f },
            { "REVAMNT", 0.35f }, { "REVTIME", 0.75f } },
          fx (0.6f) },

        // 04 LEADS
        { leads, "Classic Mono Lead",
          { { "MONOPOLYSLIDER", mono }, { "OSCMIX", 0.6f }, { "DETUNE2", 0.1f },
            { "FILTERFREQ", 2000.0f }, { "FILTERRES", 0.25f }, { "FILTEREG", 0.2f }, { "DECAY", 0.6f },
            { "SUSTAIN", 0.7f }, { "RELEASE", 0.2f }, { "GLIDEMOD", 0.06f }, { "MODDEST", toOsc1 },
            { "LFOFREQ", 2.8f }, { "LFOMOD", 0.12f }, { "DELAYSYNC", on }, { "DELAYTIME", 4.0f },
            { "FXAMNT", 0.12f } },
          fx (0.3f, 0.7f) },
        { leads, "Screaming Fifths",
          { { "MONOPOLYSLIDER", mono }, { "OSC2WAVETYPE", saw2 }, { "OSCMIX", 0.5f },
            { "DETUNERANGE", octaveMode }, { "DETUNE", 7.0f * semitone }, { "FILTERFREQ", 3000.0f },
            { "FILTERRES", 0.5f }, { "SUSTAIN", 0.9f }, { "RELEASE", 0.15f }, { "DRIVE", 8.0f },
            { "DRIVEONOFF", od }, { "FXAMNT", 0.1f }, { "DELAYTIMEC", 0.3f }, { "REVAMNT", 0.2f } },
          fx (0.2f) },
        { leads, "Square Whistle",
          { { "MONOPOLYSLIDER", mono }, { "OSC1WAVETYPE", square1 }, { "FEET", feet4 },
            { "FILTERFREQ", 5000.0f }, { "ATTACK", 0.05f }, { "RELEASE", 0.3f }, { "GLIDEMOD", 0.04f },
            { "MODDEST", toOsc1 }, { "LFOFREQ", 3.0f }, { "LFOMOD", 0.1f }, { "REVAMNT", 0.3f },
            { "REVTIME", 0.6f } },
          fx (0.4f, 0.5f) },
        { leads, "Soft Sine Lead",
          { { "MONOPOLYSLIDER", mono }, { "OSC1WAVETYPE", tri1 }, { "FILTERFREQ", 2500.0f },
            { "ATTACK", 0.04f }, { "SUSTAIN", 0.9f }, { "RELEASE", 0.4f }, { "GLIDEMOD", 0.1f },
            { "FXAMNT", 0.15f }, { "DELAYTIMEC", 0.35f }, { "REVAMNT", 0.35f }, { "REVTIME", 0.7f } },
          fx (0.5f) },
        { leads, "FM Bell Lead",
          { { "OSC1WAVETYPE", tri1 }, { "FM", 0.85f }, { "FILTERFREQ", 8000.0f }, { "DECAY", 1.5f },
            { "SUSTAIN", 0.6f }, { "RELEASE", 0.6f }, { "REVAMNT", 0.3f }, { "REVTIME", 0.7f },
            { "DRIVE", 8.0f } },
          fx (0.5f) },

        // 05 PLUCKS + ARPS
        { plucksArps, "Crystal Pluck",
          { { "OSC2WAVETYPE", tri2 }, { "FEET2", feet4 }, { "OSCMIX", 0.6f }, { "FILTERFREQ", 400.0f },
            { "FILTERRES", 0.3f }, { "FILTEREG", 0.5f }, { "DECAY", 0.35f }, { "SUSTAIN", 0.00001f },
            { "RELEASE", 0.35f }, { "DELAYSYNC", on }, { "DELAYTIME", 4.0f }, { "FXAMNT", 0.15f },
            { "REVAMNT", 0.3f }, { "REVTIME", 0.6f }, { "DRIVE", 6.0f } },
          fx (0.5f) },
        { plucksArps, "Arp Machine",
          { { "FILTERFREQ", 700.0f }, { "FILTERRES", 0.45f }, { "FILTEREG", 0.35f }, { "DECAY", 0.25f },
            { "SUSTAIN", 0.1f }, { "RELEASE", 0.1f }, { "DELAYSYNC", on }, { "DELAYTIME", 3.0f },
            { "FXAMNT", 0.12f }, { "DRIVE", 8.0f } },
          arp (fx (0.3f), 0.0f, 1.0f, 7.0f) },
        { plucksArps, "Up Down Sequence",
          { { "OSC1WAVETYPE", pulse1 }, { "FILTERFREQ", 1200.0f }, { "FILTERRES", 0.3f },
            { "FILTEREG", 0.3f }, { "DECAY", 0.3f }, { "SUSTAIN", 0.2f }, { "RELEASE", 0.15f },
            { "REVAMNT", 0.2f } },
          arp (fx (0.5f), 2.0f, 2.0f, 4.0f) },
        { plucksArps, "Random Bleeps",
          { { "OSC1WAVETYPE", square1 }, { "FEET", feet4 }, { "OSC2WAVETYPE", tri2 }, { "OSCMIX", 0.5f },
            { "FILTERFREQ", 2500.0f }, { "DECAY", 0.15f }, { "SUSTAIN", 0.00001f }, { "RELEASE", 0.12f },
            { "DELAYSYNC", on }, { "DELAYTIME", 3.0f }, { "FXAMNT", 0.2f },
            { "REVAMNT", 0.35f }, { "DRIVE", 8.0f }, { "DRIVEONOFF", od } },
          arp (fx (0.4f), 4.0f, 3.0f, 7.0f) },
        { plucksArps, "Harp Pluck",
          { { "OSC1WAVETYPE", tri1 }, { "OSCMIX", 0.7f }, { "FILTERFREQ", 1800.0f },
            { "FILTEREG", 0.25f }, { "DECAY", 1.2f }, { "SUSTAIN", 0.00001f }, { "RELEASE", 1.0f },
            { "REVAMNT", 0.4f }, { "REVTIME", 0.75f } },
          fx (0.7f) },

        // 06 KEYS + ORGANS
        { keysOrgans, "Electric Piano",
          { { "OSC1WAVETYPE", tri1 }, { "FM", 0.62f }, { "FILTERFREQ", 4000.0f }, { "DECAY", 2.5f },
            { "SUSTAIN", 0.25f }, { "RELEASE", 0.6f }, { "REVAMNT", 0.2f }, { "REVTIME", 0.5f },
            { "DRIVE", 12.0f } },
          fx (0.6f) },
        { keysOrgans, "Drawbar Organ",
          { { "OSC1WAVETYPE", square1 }, { "FEET", feet16 }, { "OSC2WAVETYPE", square2 },
            { "OSCMIX", 0.8f }, { "FILTERFREQ", 3000.0f }, { "RELEASE", 0.05f },
            { "CONVAMNT", on }, { "REVAMNT", 0.15f }, { "SUSTAIN", 0.3f } },
          fx (1.0f) },
        { keysOrgans, "Perc Organ",
          { { "OSC1WAVETYPE", tri1 }, { "FEET2", feet4 }, { "OSCMIX", 0.85f }, { "FILTERFREQ", 2000.0f },
            { "DECAY", 0.3f }, { "SUSTAIN", 0.25f }, { "RELEASE", 0.06f },
            { "CONVAMNT", on } },
          fx (0.8f) },
        { keysOrgans, "Funky Clav",
          { { "OSC1WAVETYPE", pulse1 }, { "OSC2WAVETYPE", pulse2 }, { "FEET2", feet4 },
            { "OSCMIX", 0.85f }, { "FILTERFREQ", 900.0f }, { "FILTERRES", 0.35f }, { "FILTEREG", 0.45f },
            { "SLOPE", on }, { "DECAY", 0.3f }, { "SUSTAIN", 0.15f }, { "RELEASE", 0.05f },
            { "DRIVE", 2.0f } },
          fx (0.2f) },
        { keysOrgans, "Toy Keys",
          { { "OSC1WAVETYPE", tri1 }, { "FEET", feet4 }, { "DECAY", 0.4f }, { "SUSTAIN", 0.00001f },
            { "RELEASE", 0.3f }, { "FXAMNT", 0.1f }, { "DELAYTIMEC", 0.25f },
            { "REVAMNT", 0.25f }, { "CONVAMNT", on }, { "FILTERFREQ", 1000.0f } },
          fx (0.5f) },

        // 07 SYNTH + DRONES
        { synthDrones, "Eighties Poly",
          { { "OSC2WAVETYPE", pulse2 }, { "OSCMIX", 0.85f }, { "DETUNE2", 0.14f },
            { "FILTERFREQ", 2500.0f }, { "FILTERRES", 0.1f }, { "FILTEREG", 0.2f }, { "ATTACK", 0.02f },
            { "DECAY", 0.8f }, { "SUSTAIN", 0.3f }, { "RELEASE", 0.5f }, { "REVAMNT", 0.2f },
            { "REVTIME", 0.6f } },
          fx (1.0f) },
        { synthDrones, "Deep Drone",
          { { "FEET", feet32 }, { "OSC2WAVETYPE", saw2 }, { "FEET2", feet16 }, { "OSCMIX", 0.5f },
            { "DETUNE2", 0.25f }, { "FILTERFREQ", 350.0f }, { "FILTERRES", 0.55f }, { "LFOFREQ", 0.3f },
            { "LFOMOD", 0.25f }, { "ATTACK", 2.5f }, { "DECAY", 5.0f }, { "RELEASE", 6.0f },
            { "DRIFTAMNT", 0.9f }, { "REVAMNT", 0.45f }, { "REVTIME", 1.0f }, { "SUSTAIN", 0.7f } },
          fx (0.8f, 0.0f, 0.3f) },
        { synthDrones, "Noise Wind",
          { { "OSC2WAVETYPE", noise }, { "OSCMIX", 0.2f }, { "FILTERFREQ", 1200.0f },
            { "FILTERRES", 0.75f }, { "LFOFREQ", 0.35f }, { "LFOMOD", 0.5f }, { "ATTACK", 2.0f },
            { "RELEASE", 5.0f }, { "REVAMNT", 0.6f }, { "REVTIME", 0.9f }, { "DRIVE", 6.0f } },
          fx (0.7f, 0.0f, 0.4f) },
        { synthDrones, "Fifth Stack",
          { { "OSC2WAVETYPE", saw2 }, { "OSCMIX", 0.8f }, { "DETUNERANGE", octaveMode },
            { "DETUNE", 7.0f * semitone }, { "FILTERFREQ", 800.0f }, { "FILTEREG", 0.2f },
            { "ATTACK", 0.05f }, { "DECAY", 1.0f }, { "SUSTAIN", 0.4f }, { "RELEASE", 0.8f },
            { "REVAMNT", 0.15f }, { "SLOPE", on } },
          fx (0.6f) },
        { synthDrones, "Tidal Drone",
          { { "OSC1WAVETYPE", pwm }, { "PWMMOD", 0.3f }, { "OSC2WAVETYPE", saw2 }, { "FEET2", feet16 },
            { "OSCMIX", 0.7f }, { "XFADEMOD", on }, { "SYNCLFO", on }, { "RATES", 1.0f },
            { "LFOMOD", 0.5f }, { "FILTERFREQ", 400.0f }, { "FILTERRES", 0.4f }, { "ATTACK", 3.0f },
            { "RELEASE", 6.0f }, { "FXAMNT", 0.15f }, { "DELAYSYNC", on }, { "DELAYTIME", 8.0f },
            { "REVAMNT", 0.3f }, { "REVTIME", 1.0f }, { "SUSTAIN", 0.3f } },
          fx (0.9f, 0.0f, 0.1f) },

        // 08 SFX + PERC
        { sfxPerc, "Analog Kick",
          { { "MONOPOLYSLIDER", mono }, { "FILTERFREQ", 60.0f }, { "FILTERRES", 1.0f },
            { "FILTEREG", 0.45f }, { "DECAY", 0.25f }, { "SUSTAIN", 0.00001f }, { "RELEASE", 0.1f },
            { "DRIVE", 24.0f } },
          fx (0.0f) },
        { sfxPerc, "Tom Drop",
          { { "FILTERFREQ", 150.0f }, { "FILTERRES", 1.0f }, { "FILTEREG", 0.35f }, { "DECAY", 0.4f },
            { "SUSTAIN", 0.00001f }, { "RELEASE", 0.2f }, { "DRIVE", 24.0f }, { "REVAMNT", 0.2f } },
          fx (0.0f) },
        { sfxPerc, "Noise Snare",
          { { "OSC2WAVETYPE", noise }, { "OSCMIX", 0.15f }, { "FILTERFREQ", 3000.0f },
            { "FILTERRES", 0.2f }, { "FILTEREG", 0.3f }, { "DECAY", 0.18f }, { "SUSTAIN", 0.00001f },
            { "RELEASE", 0.15f }, { "REVAMNT", 0.25f }, { "DRIVE", 20.0f }, { "CONVAMNT", on } },
          fx (0.0f) },
        { sfxPerc, "Hi-Hat Tick",
          { { "OSC2WAVETYPE", noise }, { "OSCMIX", 0.0f }, { "FILTERFREQ", 9000.0f }, { "DECAY", 0.1f },
            { "SUSTAIN", 0.00001f }, { "RELEASE", 0.05f }, { "BASSBOOST", 0.2f },
            { "HIGHBOOST", 3.0f }, { "CONVAMNT", on }, { "DRIVE", 30.0f } },
          fx (0.0f) },
        { sfxPerc, "Laser Zap",
          { { "MONOPOLYSLIDER", mono }, { "FEET", feet4 }, { "FM", 0.95f }, { "GLIDEMOD", 0.15f },
            { "FILTERFREQ", 3000.0f }, { "FILTERRES", 0.6f }, { "FILTEREG", 0.6f }, { "DECAY", 0.25f },
            { "SUSTAIN", 0.00001f }, { "RELEASE", 0.2f }, { "DELAYSYNC", on }, { "DELAYTIME", 3.0f },
            { "FXAMNT", 0.25f }, { "DRIVE", 16.0f } },
          fx (0.2f) },
        { sfxPerc, "Sci-Fi Sweep",
          { { "OSC2WAVETYPE", noise }, { "OSCMIX", 0.5f }, { "LFOFREQ", 1.5f }, { "LFOMOD", 0.6f },
            { "FILTERFREQ", 800.0f }, { "FILTERRES", 0.85f }, { "ATTACK", 1.5f }, { "RELEASE", 3.0f },
            { "DRIFTAMNT", 0.75f }, { "FXAMNT", 0.3f }, { "DELAYTIMEC", 0.45f }, { "REVAMNT", 0.6f },
            { "REVTIME", 0.9f }, { "DRIVE", 6.0f } },
          fx (0.5f, 0.0f, 0.7f) },
        // clang-format on
    };
}

} // namespace zr5
