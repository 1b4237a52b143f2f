#pragma once

#include "editor/controls/DisplaySlot.h"

#include <atomic>
#include <functional>

namespace zr5
{

/** A switch of one plain processor setting that is not a host parameter (an int the audio
    thread reads once per block). Exactly 1 is on; a press sets the other valid value (1 from
    anything else, 0 from 1), so a setting restored out of range reads and toggles like off.
    Entering and pressing write the setting's text into the display, leaving hides it.
*/
class SettingButton : public juce::Component
{
public:
    SettingButton (DisplaySlot displaySlot, std::atomic<int>* setting,
                   std::function<juce::String (int)> textFor);

    /** Called after a press; the panel sets none. */
    std::function<void()> onClick;

    bool isOn() const noexcept { return setting != nullptr && setting->load() == 1; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void showText();

    DisplaySlot displaySlot;
    std::atomic<int>* setting;
    std::function<juce::String (int)> textFor;
};

} // namespace zr5
