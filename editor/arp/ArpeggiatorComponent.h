#pragma once

#include "editor/arp/Arpeggiator_LookAndFeel.h"
#include "editor/arp/Arpeggiator_Slider.h"
#include "engine/midi/Arpeggiator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zr5
{

/** The arpeggiator strip: on/off and sync buttons, motion and octaves steps, the free or synced
    speed, with captions. It writes the arpeggiator's settings directly, on the message thread.

    Built from the stored settings, it shows them without changing them. Only a real change of the
    on/off state asks the arpeggiator for its note-off sweep (hovering the button does not), and a
    click on it calls the arpeggiator's reset callback.
*/
class ArpeggiatorComponent
    : public juce::Component
    , private juce::Button::Listener
{
public:
    explicit ArpeggiatorComponent (Arpeggiator& arpeggiator);
    ~ArpeggiatorComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Recolours the on/off icon and greys the sliders from the on/off button's state. */
    void refreshOnOffLook();
    /** Shows the free or the synced speed slider from the sync button's state. */
    void refreshSpeedSliders();

    /** A loaded preset's settings: the toggles without notification, isOn straight into the
        settings with the arpeggiator's notes cleared, the sliders with asynchronous notification
        so their callbacks store the rest. Message thread.
    */
    void showPushedSettings (float isOn, float speedSync, float sync, float speed, float range,
                             float pattern);

    /** Sets the captions' font (the panel's embedded one). */
    void setCaptionFont (const juce::Font& font);

    std::function<void()> onOnOffReadout, onSyncReadout, onPatternReadout, onRangeReadout,
        onSpeedReadout, onSpeedSyncReadout;

    juce::DrawableButton onOffButton { "OnOffButton", juce::DrawableButton::ImageFitted };
    juce::DrawableButton syncButton { "SyncButton", juce::DrawableButton::ImageFitted };
    Arpeggiator_Slider patternSlider { true, 3, true };
    juce::Label patternLabel;
    Arpeggiator_Slider rangeSlider { true, 3, true };
    juce::Label rangeLabel;
    juce::Label speedLabel;
    Arpeggiator_Slider speedSlider { false, 1, false };
    Arpeggiator_Slider speedSyncSlider { true, 10, false };
    Arpeggiator_LookAndFeel look;

private:
    void buttonClicked (juce::Button* button) override;
    /** Recolours the icon to lit or unlit and hands the button a copy, only when that changes:
        the button repaints on every new image, and the strip calls this from its paint.
    */
    void setIcon (juce::DrawableButton& button, juce::Drawable& icon, bool& shownLit, bool lit);
    static void call (const std::function<void()>& callback);

    Arpeggiator& arpeggiator;
    std::unique_ptr<juce::Drawable> onOffIcon, syncIcon;
    bool shownOn = false;
    /** Whether each button's image is the lit one; both start unlit. */
    bool onOffIconLit = false, syncIconLit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpeggiatorComponent)
};

} // namespace zr5
