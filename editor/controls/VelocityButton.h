#pragma once

#include "editor/controls/SettingButton.h"
#include "editor/controls/SvgIcon.h"

namespace zr5
{

/** Switches the processor's velocitySensitive: the V icon at full opacity while it is on, 0.65
    otherwise (the opacity shows the setting, not the hover). */
class VelocityButton : public SettingButton
{
public:
    VelocityButton (DisplaySlot displaySlot, std::atomic<int>* velocitySensitive);

    bool isLit() const noexcept { return lit; }

    void paint (juce::Graphics& g) override;

private:
    bool lit = false;
    std::unique_ptr<juce::Drawable> icon;
};

} // namespace zr5
