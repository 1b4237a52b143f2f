/*
 * Holds the panel's geometry and the rules that turn a control's state into readout text. One
 * table ties each parameter ID to its bounds, its kind and its readout, and the editor uses it
 * both to place the controls and to label them. The scale functions convert between a stored scale
 * and a window size within the same limits. Nothing here keeps changing state.
 */
#include "marlit/editor/PanelLayout.h"

#include "editor/ReadoutFormat.h"
#include "editor/widgets/EditorSizeConstrainer.h"
#include "marlit/ParameterIDs.h"

#include <cmath>

namespace marlit::PanelLayout
{

float clampScale (float scale) noexcept
{
    // A NaN fails the comparisons inside jlimit and would come out unchanged, so it is caught
    // first.
    if (std::isnan (scale))
        return defaultScale;

    return juce::jlimit (minimumScale, maximumScale, scale);
}

juce::Point<int> editorSizeForScale (float scale) noexcept
{
    // Brought inside the limits before the conversion, so no huge or infinite scale overflows;
    // the stored scale is a width over the design's, so the nearest whole width is that width.
    const float safeScale = std::isnan (scale) ? defaultScale : scale;
    // A scale of 0.7 gives 1190, 3 stops at 1700 and 0.1 stops at 850.
    const float width = juce::jlimit ((float) designWidth * minimumScale, (float) designWidth,
                                      (float) designWidth * safeScale);
    // Rounding matters on the way back from scaleForWidth(): a product a hair under a whole width
    // would lose a pixel if it were truncated.
    const int wholeWidth = juce::roundToInt (width);
    return { wholeWidth,
             zr5::editorHeightForWidth (wholeWidth, designRatio(), minimumHeight(), designHeight) };
}

float scaleForWidth (int editorWidth) noexcept
{
    return (float) editorWidth / (float) designWidth;
}

const std::array<Control, controlCount>& controls() noexcept
{
    namespace ids = ParameterIDs;
    using K = ControlKind;
    using R = Readout;
    constexpr int top = 90, faderW = 30, faderH = 262;

    // The free and the stepped echo length share one place, so only one of them may be visible at
    // a time. A scaling of 0 marks the readouts that don't use the proportion.
    static const std::array<Control, controlCount> table { {
        { ids::cutoff, K::fader, { 625, top, faderW, faderH }, R::twoDigit, 99, 612 },
        { ids::resonance, K::fader, { 693, top, faderW, faderH }, R::twoDigit, 99, 680 },
        { ids::dark, K::fader, { 806, top, faderW, faderH }, R::signedCentred, 198, 792 },
        { ids::bright, K::fader, { 873, top, faderW, faderH }, R::signedCentred, 198, 859 },
        { ids::driveAmount, K::fader, { 471, top, faderW, faderH }, R::twoDigit, 99, 458 },
        { ids::driveMode, K::verticalSwitch, { 538, 180, 28, 66 }, R::driveMode, 0, 521 },
        { ids::delayAmount, K::fader, { 976, top, faderW, faderH }, R::twoDigit, 99, 963 },
        { ids::delayLength, K::fader, { 1042, top, faderW, faderH }, R::twoDigit, 99, 1029 },
        { ids::delayLengthSteps, K::fader, { 1042, top, faderW, faderH }, R::delaySteps, 0, 1031 },
        { ids::delaySync, K::verticalSwitch, { 1110, 180, 28, 66 }, R::onOff, 0, 1097 },
        { ids::reverbAmount, K::fader, { 1188, top, faderW, faderH }, R::twoDigit, 99, 1175 },
        { ids::reverbLength, K::fader, { 1256, top, faderW, faderH }, R::twoDigit, 99, 1243 },
        { ids::chorus, K::fader, { 1370, top, faderW, faderH }, R::plus, 99, 1357 },
        { ids::mix, K::fader, { 1484, top, faderW, faderH }, R::twoDigit, 100, 1470 },
        { ids::volume, K::fader, { 1552, top, faderW, faderH }, R::twoDigit, 99, 1539 },
        { ids::speaker, K::horizontalSwitch, { 320, 342, 70, 28 }, R::onOff, 0, 245 },
    } };
    return table;
}

const Control* findControl (const juce::String& id) noexcept
{
    for (const auto& control : controls())
        if (id == control.id)
            return &control;

    return nullptr;
}

juce::Rectangle<int> readoutBounds (const Control& control) noexcept
{
    // The sideways switch gets a slightly wider box; all boxes share the same top and height.
    const int width = control.kind == ControlKind::horizontalSwitch ? 65 : 60;
    return { control.readoutX, 340, width, 26 };
}

//==============================================================================
juce::String plusText (int n)
{
    return "+" + zr5::ReadoutFormat::twoDigits (n);
}

juce::String signedText (int n)
{
    // The input runs from 0 to 198, so 0 gives -99 and 198 gives +99.
    return zr5::ReadoutFormat::signedTwoDigits (n - 99);
}

juce::String delayStepText (int step)
{
    static const char* const names[] {
        "1/16", "1/8t", "1/8", "1/8D", "1/4t", "1/4", "1/4D", "1/2"
    };
    // Steps count from 1 and the array from 0: step 5 reads names[4], "1/4t". The range test must
    // come before the read.
    return step >= 1 && step <= 8 ? juce::String (names[step - 1]) : juce::String();
}

juce::String readoutText (const Control& control, double proportion, double value, bool on)
{
    // For cutoff at half travel, 0.5 x 99 = 49.5 becomes 50. For dark at a quarter, 0.25 x 198 =
    // 49.5 becomes 50, which signedText() shows as -49.
    const int n = zr5::ReadoutFormat::roundHalfAway (proportion * control.scaling);
    switch (control.readout)
    {
        case Readout::twoDigit: return zr5::ReadoutFormat::twoDigits (n);
        case Readout::plus: return plusText (n);
        case Readout::signedCentred: return signedText (n);
        // Uses the fader's value, not n, because the text names a step and not a position.
        case Readout::delaySteps: return delayStepText (zr5::ReadoutFormat::roundHalfAway (value));
        case Readout::onOff: return on ? "on" : "off";
        case Readout::driveMode: return on ? "circuit" : "od";
    }
    return {};
}

} // namespace marlit::PanelLayout
