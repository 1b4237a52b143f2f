/*
 * Holds the panel's geometry as fixed tables in design units and answers look-ups in them. Two
 * small helpers fix the size of faders and vertical switches, so their rows give an ID, a position
 * and the texts; section frames and the other children have tables of their own. The tables are
 * function-local statics, built on first use and constant afterwards, so references and pointers
 * into them stay good while the program runs. Label places are not stored but worked out from a
 * control's bounds.
 */
#include "editor/PanelLayout.h"

#include <map>

namespace zr5::PanelLayout
{

namespace
{
// Top edges of the faders and vertical switches in the two rows. labelBox repeats the fader
// bottoms as numbers, 138 + 276 = 414 and 517 + 276 = 793, so moving a row means changing them
// there too.
constexpr int row1Fader = 138;
constexpr int row1Switch = 229;
constexpr int row2Fader = 517;
constexpr int row2Switch = 607;

// The texts are kept as bare pointers, so pass literals or strings that outlive the table. offText
// and onText stay null for a fader.
Control fader (const char* id, int x, int y, const char* label)
{
    return { id, ControlKind::fader, { x, y, 34, 276 }, label };
}

Control vSwitch (const char* id, int x, int y, const char* label, const char* off, const char* on)
{
    return { id, ControlKind::verticalSwitch, { x, y, 34, 84 }, label, off, on };
}
} // namespace

// Alternatives for one place are separate rows with equal bounds and label, as DETUNE and DETUNE2
// at x 1220, so move or rename such a pair together. IDs must stay unique, because findControl
// stops at the first match.
const std::vector<Control>& controls()
{
    static const std::vector<Control> table {
        // Row 1: glide, oscillators, FM, filter, envelope.
        fader ("GLIDEMOD", 586, row1Fader, "TIME"),
        fader ("PITCHBEND", 680, row1Fader, "PITCH"),
        fader ("FEET", 747, row1Fader, "OCT"),
        fader ("PWMMOD", 814, row1Fader, "PWM"),
        fader ("OSC1WAVETYPE", 881, row1Fader, "WAVE"),
        fader ("OSCMIX", 983, row1Fader, "1 / 2"),
        fader ("OSC2WAVETYPE", 1085, row1Fader, "WAVE"),
        fader ("FEET2", 1153, row1Fader, "OCT"),
        fader ("DETUNE", 1220, row1Fader, "TUNE"),
        fader ("DETUNE2", 1220, row1Fader, "TUNE"),
        vSwitch ("DETUNERANGE", 1287, row1Switch, "RANGE", "SEMI", "OCT"),
        fader ("FM", 1402, row1Fader, "DEPTH"),
        fader ("FILTERFREQ", 1517, row1Fader, "CUTOFF"),
        fader ("FILTERRES", 1584, row1Fader, "RES"),
        fader ("FILTEREG", 1652, row1Fader, "ENV"),
        vSwitch ("SLOPE", 1720, row1Switch, "KEY", "OFF", "ON"),
        vSwitch ("SNAP", 1825, row1Switch, "SYNC", "OFF", "ON"),
        fader ("ATTACK", 1892, row1Fader, "A"),
        fader ("ATTACKS", 1892, row1Fader, "A"),
        fader ("DECAY", 1960, row1Fader, "D"),
        fader ("SUSTAIN", 2026, row1Fader, "S"),
        fader ("RELEASE", 2093, row1Fader, "R"),

        // Row 2: LFO, sidechain, tone, drive, echo, reverb, chorus, battery.
        fader ("DRIFTAMNT", 1847, row2Fader, "DRAIN"),
        fader ("CHORUS", 1690, row2Fader, "AMT"),
        fader ("REVAMNT", 1519, row2Fader, "AMT"),
        fader ("REVTIME", 1586, row2Fader, "TIME"),
        vSwitch ("DELAYSYNC", 1441, row2Switch, "SYNC", "OFF", "ON"),
        fader ("FXAMNT", 1306, row2Fader, "AMT"),
        fader ("DELAYTIME", 1374, row2Fader, "TIME"),
        fader ("DELAYTIMEC", 1374, row2Fader, "TIME"),
        vSwitch ("DRIVEONOFF", 1226, row2Switch, "MODE", "OD", "CIRC"),
        fader ("DRIVE", 1159, row2Fader, "GAIN"),
        fader ("HIGHBOOST", 1058, row2Fader, "BRIGHT"),
        fader ("BASSBOOST", 990, row2Fader, "DARK"),
        vSwitch ("TIMINGZ", 875, row2Switch, "", "POST", "PRE"),
        fader ("VCFZ", 809, row2Fader, "DEPTH"),
        vSwitch ("MODDEST", 700, row2Switch, "DEST", "VCF", "OSC"),
        fader ("LFOMOD", 634, row2Fader, "DEPTH"),
        fader ("LFOFREQ", 566, row2Fader, "RATE"),
        fader ("RATES", 566, row2Fader, "RATE"),

        { "CONVAMNT", ControlKind::horizontalSwitch, { 410, 764, 76, 32 }, "SPEAKER", "OFF", "ON" },
    };
    return table;
}

// Frames of one row share top and height, and their bottoms clear the label boxes: 84 + 354 = 438
// against 414 + 4 + 19 = 437 above, 478 + 348 = 826 against 816 below.
const std::vector<Section>& sections()
{
    static const std::vector<Section> table {
        { "GLIDE", { 560, 84, 86, 354 } },       { "OSCILLATOR 1", { 656, 84, 295, 354 } },
        { "MIX", { 960, 84, 80, 354 } },         { "OSCILLATOR 2", { 1050, 84, 300, 354 } },
        { "FM", { 1360, 84, 118, 354 } },        { "FILTER", { 1488, 84, 282, 354 } },
        { "ENVELOPE", { 1780, 84, 372, 354 } },  { "LFO", { 540, 478, 220, 348 } },
        { "SIDECHAIN", { 770, 478, 180, 348 } }, { "TONE", { 960, 478, 148, 348 } },
        { "DRIVE", { 1118, 478, 164, 348 } },    { "ECHO", { 1292, 478, 202, 348 } },
        { "REVERB", { 1504, 478, 132, 348 } },   { "CHORUS", { 1646, 478, 122, 348 } },
        { "BATTERY", { 1778, 478, 162, 348 } },  { "OUTPUT", { 1950, 478, 202, 348 } },
    };
    return table;
}

// A linear search that compares text, not pointers. The result points into the static table, so
// the caller may keep it but must not delete it.
const Control* findControl (const juce::String& id)
{
    for (auto& control : controls())
        if (id == control.id)
            return &control;
    return nullptr;
}

// Knows just the names in its own table, not the control IDs: "CHORUS" gives an empty rectangle
// here, while findControl finds it.
juce::Rectangle<int> place (const juce::String& name)
{
    static const std::map<juce::String, juce::Rectangle<int>> places {
        { "waveDisplay", { 78, 137, 378, 245 } },
        // The LFO sync key is the pill drawn round the LFO rate's name; the inert shield beside
        // it takes the presses between the key and the depth fader's name.
        { "syncLfoToggle", { 544, 796, 66, 21 } },
        { "syncLfoShield", { 610, 796, 70, 21 } },
        { "lfoFadeToggle", { 516, 430, 40, 40 } },
        { "lfoFadeDot", { 524, 445, 6, 6 } },
        { "lfoFadePanel", { 560, 423, 160, 47 } },
        { "chaosToggle", { 1766, 430, 40, 40 } },
        { "chaosDot", { 1783, 445, 6, 6 } },
        { "chaosPanel", { 1810, 423, 160, 47 } },
        { "battery", { 1827, 554, 78, 215 } },
        { "volumeKnob", { 1963, 532, 184, 184 } },
        { "BLACK", { 48, 26, 21, 20 } },
        { "DARK", { 77, 26, 20, 20 } },
        { "PURPLE", { 105, 26, 20, 20 } },
        { "ORANGE", { 133, 26, 20, 20 } },
        { "BLUE", { 161, 26, 20, 20 } },
        { "arpStrip", { 1559, 12, 376, 47 } },
        { "arpButton", { 1938, 22, 38, 29 } },
        { "bypassButton1", { 330, 30, 176, 18 } },
        { "bypassButton2", { 1658, 30, 176, 18 } },
        { "monoPolyButton", { 2065, 22, 29, 29 } },
        { "midiCCButton", { 1974, 22, 38, 29 } },
        { "midiCCPopup", { 1532, 12, 440, 47 } },
        { "velocityButton", { 2024, 22, 29, 29 } },
        { "resetButton", { 2103, 22, 29, 29 } },
        { "sidechainButton", { 870, 785, 68, 19 } },
        { "regenButton", { 2002, 738, 95, 38 } },
        { "presetBar", { 720, 16, 730, 44 } },
        { "presetBrowser", { 0, 68, 2174, 768 } },
        { "logo", { 70, 470, 400, 230 } },
    };
    auto found = places.find (name);
    return found != places.end() ? found->second : juce::Rectangle<int>();
}

juce::Rectangle<int> labelBox (const Control& control)
{
    const auto& b = control.bounds;
    // The name goes to the left of the switch: for CONVAMNT at x 410 the box runs from 300 to 404,
    // leaving a gap of 6.
    if (control.kind == ControlKind::horizontalSwitch)
        return { b.getX() - 110, b.getY(), 104, b.getHeight() };

    // Uses the bottom of the row's faders, not of the control, so names under the shorter switches
    // line up with the rest. SLOPE ends at 229 + 84 = 313, yet its box starts at y 418; its centre
    // x of 1737 puts the left edge at 1697.
    const int rowBottom = b.getY() < 400 ? 414 : 793;
    return { b.getCentreX() - 40, rowBottom + 4, 80, 19 };
}

} // namespace zr5::PanelLayout
