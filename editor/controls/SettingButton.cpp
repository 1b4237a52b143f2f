/*
 * Reads and writes a shared atomic setting directly and shows its text; a null setting makes a
 * press change nothing and reads as 0.
 */
#include "editor/controls/SettingButton.h"

namespace zr5
{

SettingButton::SettingButton (DisplaySlot slot, std::atomic<int>* settingToSwitch,
                              std::function<juce::String (int)> text)
    : displaySlot (slot)
    , setting (settingToSwitch)
    , textFor (std::move (text))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SettingButton::showText()
{
    // textFor must hold a function, since calling an empty std::function throws.
    DisplaySlotAccess::showReadout (displaySlot,
                                    textFor (setting != nullptr ? setting->load() : 0));
}

void SettingButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
    showText();
}

void SettingButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
    DisplaySlotAccess::hideReadout (displaySlot);
}

void SettingButton::mouseDown (const juce::MouseEvent&)
{
    if (setting != nullptr)
        setting->store (isOn() ? 0 : 1);
    repaint();
    // Follows the store so the text describes the new value; onClick comes last and sees it too.
    showText();
    if (onClick)
        onClick();
}

} // namespace zr5
