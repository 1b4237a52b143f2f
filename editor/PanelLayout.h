#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace zr5
{

/** Where everything sits on the synthesizer's panel, in design units of the 2174 x 836 canvas.

    One table serves the panel's layout, the art generator (which prints every label under the
    control it names) and the tests; it needs no display.
*/
namespace PanelLayout
{
constexpr int designWidth = 2174;
constexpr int designHeight = 836;

enum class ControlKind
{
    fader,
    verticalSwitch,
    horizontalSwitch
};

/** One fader or switch: its parameter ID, kind, place and printed name. For a switch the two
    position names (off below or left, on above or right) are printed beside it.
*/
struct Control
{
    const char* id;
    ControlKind kind;
    juce::Rectangle<int> bounds;
    const char* label;
    const char* offText = nullptr;
    const char* onText = nullptr;
};

/** A named section of the panel: a recessed frame with its name printed at the top. */
struct Section
{
    const char* name;
    juce::Rectangle<int> frame;
};

/** The 40 faders and switches of the panel, row 1 then row 2 then the speaker switch. Controls
    that share one place (PWMMOD, DETUNE/DETUNE2, ATTACK/ATTACKS, DELAYTIME/DELAYTIMEC,
    LFOFREQ/RATES) each have their own row with the same bounds.
*/
const std::vector<Control>& controls();

/** The sections of the panel in reading order. */
const std::vector<Section>& sections();

/** The control of the given ID, or nullptr. */
const Control* findControl (const juce::String& id);

/** The bounds of the other children of the panel, by name:
    "waveDisplay", "syncLfoToggle", "lfoFadeToggle", "lfoFadeDot", "lfoFadePanel",
    "chaosToggle", "chaosDot", "chaosPanel", "battery", "volumeKnob", the swatches "BLACK",
    "DARK", "PURPLE", "ORANGE", "BLUE", "arpStrip", "arpButton", "bypassButton1",
    "bypassButton2", "monoPolyButton", "midiCCButton", "midiCCPopup", "velocityButton",
    "resetButton", "sidechainButton", "regenButton", "presetBar", "presetBrowser",
    "logo". An unknown name gives an empty rectangle.
*/
juce::Rectangle<int> place (const juce::String& name);

/** Label row under a control: the rectangle in which its printed name is centred. */
juce::Rectangle<int> labelBox (const Control& control);

/** The cut-out beside the DETUNE fader that the octave overlay replaces. */
inline juce::Rectangle<int> pitchOverlayCutout()
{
    return { 1252, 146, 26, 248 };
}

/** The size of a fader cap, vertical switch and horizontal switch picture. */
inline juce::Point<int> faderCapSize()
{
    return { 34, 82 };
}
inline juce::Point<int> verticalSwitchSize()
{
    return { 34, 60 };
}
inline juce::Point<int> horizontalSwitchSize()
{
    return { 54, 36 };
}
} // namespace PanelLayout

} // namespace zr5
