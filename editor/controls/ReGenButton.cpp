/*
 * Swaps one current drawable between three icons as the mouse and a timer report changes, and lays
 * it over a backdrop while a press shows. IconButton's paint reaches the current drawable through
 * prepareIcon. The timer runs for the button's whole life: a press only raises clicked, and the
 * next tick lowers it.
 */
#include "editor/controls/ReGenButton.h"

#include "ZR5Art.h"

namespace zr5
{

namespace
{
constexpr int pressTickMs = 333;
} // namespace

ReGenButton::ReGenButton (DisplaySlot slot)
    : IconButton (slot, "RE-GEN", { 1.0f, 0.65f, juce::RectanglePlacement::stretchToFit })
    , idleIcon (ZR5Art::ZR5_ReGen_Idle_svg, ZR5Art::ZR5_ReGen_Idle_svgSize)
    , hoverIcon (ZR5Art::ZR5_ReGen_Hover_svg, ZR5Art::ZR5_ReGen_Hover_svgSize)
    , pressedIcon (ZR5Art::ZR5_ReGen_Pressed_svg, ZR5Art::ZR5_ReGen_Pressed_svgSize)
    , backdrop (SvgIcon (ZR5Art::ZR5_ReGen_Backdrop_svg, ZR5Art::ZR5_ReGen_Backdrop_svgSize)
                    .createDrawable())
{
    current = idleIcon.createDrawable();
    // The backdrop gets its colour here once, because prepareIcon recolours only current.
    for (auto* drawable : { current.get(), backdrop.get() })
        if (drawable != nullptr)
            drawable->replaceColour (juce::Colours::black, juce::Colours::white);
    setBufferedToImage (true);
    // Not restarted by a press, so the pressed look varies in length: a press 300 ms after a tick
    // shows for about 33 ms.
    startTimer (pressTickMs);
}

ReGenButton::~ReGenButton()
{
    stopTimer();
}

void ReGenButton::show (const SvgIcon& icon)
{
    current = icon.createDrawable();
    repaint();
}

void ReGenButton::entered()
{
    show (hoverIcon);
}

void ReGenButton::mouseExit (const juce::MouseEvent& e)
{
    show (idleIcon);
    IconButton::mouseExit (e);
}

void ReGenButton::mouseDown (const juce::MouseEvent& e)
{
    show (pressedIcon);
    IconButton::mouseDown (e);
    clicked = true;
}

void ReGenButton::timerCallback()
{
    if (! clicked)
        return;
    clicked = false;
    // The mouse may have left since the press, so the hover flag picks the icon.
    show (isHovered() ? hoverIcon : idleIcon);
}

juce::Drawable* ReGenButton::prepareIcon()
{
    // As the other white icons: a drawing blackened before the theme came is whitened again.
    if (current != nullptr)
        showWhiteIconAs (*current, whiteIcon != 0);
    return current.get();
}

void ReGenButton::paint (juce::Graphics& g)
{
    if (clicked)
        drawIconFitted (g, backdrop.get(), getLocalBounds(), juce::RectanglePlacement::stretchToFit,
                        1.0f);
    IconButton::paint (g);
}

} // namespace zr5
