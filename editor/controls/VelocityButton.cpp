/*
 * Adds an icon to the setting switch and lets the setting's value choose the opacity at each
 * paint.
 */
#include "editor/controls/VelocityButton.h"

#include "ZR5Art.h"
#include "editor/ReadoutFormat.h"

namespace zr5
{

VelocityButton::VelocityButton (DisplaySlot slot, std::atomic<int>* velocitySensitive)
    : SettingButton (slot, velocitySensitive, ReadoutFormat::velocity)
    , icon (SvgIcon (ZR5Art::ZR5_Velocity_svg, ZR5Art::ZR5_Velocity_svgSize).createDrawable())
{
    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, juce::Colours::white);
}

void VelocityButton::paint (juce::Graphics& g)
{
    // Remembers what this paint showed, so isLit follows a changed setting only after the next
    // repaint.
    lit = isOn();
    drawIconFitted (g, icon.get(), getLocalBounds(), juce::RectanglePlacement::stretchToFit,
                    lit ? 1.0f : 0.65f);
}

} // namespace zr5
