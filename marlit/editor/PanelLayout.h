#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace marlit::PanelLayout
{

/** The panel's fixed design in pixels; the editor scales it as a whole. */
inline constexpr int designWidth = 1700;
inline constexpr int designHeight = 414;

/** The editor's scale limits relative to the design, and the scale of a new processor. */
inline constexpr float minimumScale = 0.5f;
inline constexpr float maximumScale = 1.0f;
inline constexpr float defaultScale = 0.7f;

/** A stored scale brought inside the editor's limits; NaN (a damaged state) gives the default. */
float clampScale (float scale) noexcept;

/** The design's ratio as the editor and hosts use it (single precision), and the smallest
    height. */
inline float designRatio() noexcept
{
    return (float) designWidth / (float) designHeight;
}
inline int minimumHeight() noexcept
{
    return (int) ((float) designHeight * minimumScale);
}

/** The editor size for a scale: the nearest whole width to 1700 x scale inside 850 .. 1700, and
    the height that goes with that width (zr5::editorHeightForWidth()), so that an editor reopened
    from the scale it stored has exactly the size it was closed at.
*/
juce::Point<int> editorSizeForScale (float scale) noexcept;

/** The scale the processor stores after the editor was resized to this width. */
float scaleForWidth (int editorWidth) noexcept;

//==============================================================================
/** How a control's readout turns its state into text. */
enum class Readout
{
    twoDigit,      // round (p x scaling), 00 .. 99 (100 for MIX at its top)
    plus,          // round (p x 99) with a plus sign, +00 .. +99
    signedCentred, // round (p x 198) around 99, -99 .. 00 .. +99
    delaySteps,    // the fader's value 1 .. 8 as a note length
    onOff,         // a switch: "on" / "off"
    driveMode      // a switch: "circuit" / "od"
};

enum class ControlKind
{
    fader,
    verticalSwitch,
    horizontalSwitch
};

/** One control of the panel: its parameter ID, bounds on the design, and its readout. */
struct Control
{
    const char* id;
    ControlKind kind;
    juce::Rectangle<int> bounds;
    Readout readout;
    int scaling; // multiplier of the proportion for the numeric readouts
    int readoutX;
};

inline constexpr int controlCount = 16;

/** The sixteen controls in the order the readout timer compares them. */
const std::array<Control, controlCount>& controls() noexcept;

/** The control with this parameter ID, or nullptr. */
const Control* findControl (const juce::String& id) noexcept;

/** A fader's track: the pointer counts as over it down to this y (inclusive) from its top. */
inline constexpr int faderTrackHeight = 240;

/** Where the readout box of a control sits on the design. */
juce::Rectangle<int> readoutBounds (const Control& control) noexcept;

/** The side bypass buttons on the design. */
inline const juce::Rectangle<int> leftBypassBounds { 35, 152, 13, 105 };
inline const juce::Rectangle<int> rightBypassBounds { 1655, 152, 13, 105 };

//==============================================================================
/** "+0" + n below 10, else "+" + n: +00 .. +99. */
juce::String plusText (int n);

/** n around the centre 99: 00 at 99, -01 .. -99 below it, +01 .. +99 above it. */
juce::String signedText (int n);

/** The synced echo length of a step 1 .. 8 ("1/16" .. "1/2"); empty outside. */
juce::String delayStepText (int step);

/** The readout of a control: proportion is the fader's 0..1 position, value its value (used for
    the stepped echo length), on the switch state.
*/
juce::String readoutText (const Control& control, double proportion, double value, bool on);

} // namespace marlit::PanelLayout
