/*
 * Runs the arpeggiator strip: two toggle buttons and four sliders write straight into the
 * Arpeggiator's settings, while callbacks pass readout texts out. The constructor fills the
 * controls from those settings and installs the handlers that store changes back. Values set
 * elsewhere come in through showPushedSettings, which moves the toggles silently and the sliders
 * with asynchronous notifications. A silent toggle change must be followed by refreshOnOffLook or
 * refreshSpeedSliders, which bring colours, visibility and the sync setting into line.
 */
#include "editor/arp/ArpeggiatorComponent.h"

#include "editor/arp/ArpStripMapping.h"

namespace zr5
{

namespace
{
// Pure black single-colour icons; the strip recolours them to its look.
const char* const onOffSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">
<path fill="#000000" d="M9 1h2v9H9z"/>
<path fill="#000000" d="M5.2 4.1l1.4 1.4A6 6 0 1 0 13.4 5.5l1.4-1.4A8 8 0 1 1 5.2 4.1z"/>
</svg>)";

const char* const syncSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 23 29">
<path fill="#000000" d="M11.5 3V0L16 4.5 11.5 9V6A6 6 0 0 0 6.3 15l-2.2 1.9A9 9 0 0 1 11.5 3z"/>
<path fill="#000000" d="M11.5 26v3L7 24.5 11.5 20v3a6 6 0 0 0 5.2-9l2.2-1.9A9 9 0 0 1 11.5 26z"/>
</svg>)";

// Gives the caller ownership of a recoloured icon, or null when the SVG cannot be turned into a
// drawable, so users of the icon test for null first.
std::unique_ptr<juce::Drawable> iconFrom (const char* svg, juce::Colour colour)
{
    const auto xml = juce::parseXML (svg);
    auto icon = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, colour);
    return icon;
}
} // namespace

ArpeggiatorComponent::ArpeggiatorComponent (Arpeggiator& arp)
    : arpeggiator (arp)
{
    setLookAndFeel (&look);
    const auto& settings = arpeggiator.getSettings();

    onOffIcon = iconFrom (onOffSvg, look.inactiveColour);
    syncIcon = iconFrom (syncSvg, look.inactiveColour);
    for (auto* button : { &onOffButton, &syncButton })
    {
        button->setClickingTogglesState (true);
        button->addListener (this);
        button->setColour (juce::DrawableButton::backgroundColourId,
                           juce::Colours::transparentBlack);
        button->setColour (juce::DrawableButton::backgroundOnColourId,
                           juce::Colours::transparentBlack);
        button->setComponentID (button->getName());
        addAndMakeVisible (*button);
    }
    if (onOffIcon != nullptr)
        onOffButton.setImages (onOffIcon.get());
    if (syncIcon != nullptr)
        syncButton.setImages (syncIcon.get());

    for (auto* slider : { &patternSlider, &rangeSlider, &speedSyncSlider, &speedSlider })
    {
        // The stepped sliders jump to the clicked spot; the free-rate slider is dragged from where
        // it stands.
        slider->setSliderSnapsToMousePosition (slider != &speedSlider);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        addChildComponent (*slider);
    }
    patternSlider.setVisible (true);
    rangeSlider.setVisible (true);

    const std::pair<juce::Label*, const char*> captions[] { { &patternLabel, "motion" },
                                                            { &rangeLabel, "octaves" },
                                                            { &speedLabel, "speed" } };
    for (const auto& [label, text] : captions)
    {
        label->setText (text, juce::dontSendNotification);
        label->setFont (juce::Font (20.0f));
        label->setColour (juce::Label::textColourId, look.activeColour);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // Holds the toggle state last acted on; starting it at the loaded value keeps a first hover
    // from being taken for a switch.
    shownOn = settings.isOn->load() != 0.0f;
    onOffButton.setToggleState (shownOn, juce::dontSendNotification);
    syncButton.setToggleState (settings.sync->load() != 0.0f, juce::dontSendNotification);

    onOffButton.onStateChange = [this]
    {
        if (onOffButton.isMouseOver())
            call (onOnOffReadout);

        // The state callback also runs on hover and press: only a real change of the toggle
        // asks the arpeggiator for its note-off sweep.
        const auto on = onOffButton.getToggleState();
        if (on == shownOn)
            return;
        // The flag for the new state is cleared before the setting changes: switching on resets
        // onSweepDone, switching off resets offSweepDone.
        shownOn = on;
        (on ? arpeggiator.onSweepDone : arpeggiator.offSweepDone) = false;
        arpeggiator.getSettings().isOn->store (on ? 1.0f : 0.0f);
    };
    syncButton.onStateChange = [this]
    {
        if (syncButton.isMouseOver())
            call (onSyncReadout);
        arpeggiator.getSettings().sync->store (syncButton.getToggleState() ? 1.0f : 0.0f);
    };

    refreshOnOffLook();
    refreshSpeedSliders();

    // The notification arrives later through the message loop, so it meets the handler assigned
    // just after it; the three sliders below work the same way. A value equal to the slider's
    // current one sends nothing.
    speedSlider.setValue (settings.speed->load(), juce::sendNotificationAsync);
    speedSlider.onValueChange = [this]
    {
        arpeggiator.getSettings().speed->store (ArpStripMapping::speedFor (
            speedSlider.valueToProportionOfLength (speedSlider.getValue())));
    };
    speedSyncSlider.setValue (settings.speedSync->load(), juce::sendNotificationAsync);
    speedSyncSlider.onValueChange = [this]
    {
        arpeggiator.getSettings().speedSync->store (ArpStripMapping::speedSyncFor (
            speedSyncSlider.valueToProportionOfLength (speedSyncSlider.getValue())));
    };
    patternSlider.setValue (settings.pattern->load(), juce::sendNotificationAsync);
    patternSlider.onValueChange = [this]
    {
        arpeggiator.getSettings().pattern->store (ArpStripMapping::patternFor (
            patternSlider.valueToProportionOfLength (patternSlider.getValue())));
    };
    rangeSlider.setValue (settings.range->load(), juce::sendNotificationAsync);
    rangeSlider.onValueChange = [this]
    {
        arpeggiator.getSettings().range->store (ArpStripMapping::rangeFor (
            rangeSlider.valueToProportionOfLength (rangeSlider.getValue())));
        arpeggiator.rangeChanged = true;
    };
}

ArpeggiatorComponent::~ArpeggiatorComponent()
{
    // The look is a member of the strip, and JUCE expects no component to point to a look that is
    // being destroyed.
    setLookAndFeel (nullptr);
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &patternSlider, &patternLabel, &rangeSlider, &rangeLabel, &speedLabel, &speedSlider,
             &speedSyncSlider })
        child->setLookAndFeel (nullptr);
    // The buttons hold copies of the icons, so the icons may go first; a button never gets an
    // empty image, which the framework refuses.
}

void ArpeggiatorComponent::call (const std::function<void()>& callback)
{
    if (callback)
        callback();
}

void ArpeggiatorComponent::setCaptionFont (const juce::Font& font)
{
    for (auto* label : { &patternLabel, &rangeLabel, &speedLabel })
        label->setFont (font.withHeight (20.0f));
}

// replaceColour changes only the colour it is told to find, so shownLit has to match the colour
// the icon really has; out of step, the swap would do nothing. The button keeps its own copy,
// hence setImages after recolouring. The early return matters because paint calls this: without it
// every paint would install the image again and ask for another repaint.
void ArpeggiatorComponent::setIcon (juce::DrawableButton& button, juce::Drawable& icon,
                                    bool& shownLit, bool lit)
{
    if (lit == shownLit)
        return;
    shownLit = lit;
    if (lit)
        icon.replaceColour (look.inactiveColour, look.activeColour);
    else
        icon.replaceColour (look.activeColour, look.inactiveColour);
    button.setImages (&icon);
}

// Copies the on/off toggle into the sliders' isActive flags, which paint reads for the captions,
// and relights the icon. It stores no setting.
void ArpeggiatorComponent::refreshOnOffLook()
{
    const auto on = onOffButton.getToggleState();
    if (onOffIcon != nullptr)
        setIcon (onOffButton, *onOffIcon, onOffIconLit, on);
    for (auto* slider : { &speedSlider, &speedSyncSlider, &patternSlider, &rangeSlider })
        slider->isActive = on;
    repaint();
}

// Shows the speed slider that fits the sync toggle, then runs the sync state handler by hand, so
// the setting is stored even after a silent toggle change.
void ArpeggiatorComponent::refreshSpeedSliders()
{
    const auto sync = syncButton.getToggleState();
    speedSlider.setVisible (! sync);
    speedSyncSlider.setVisible (sync);
    if (syncButton.onStateChange)
        syncButton.onStateChange();
    repaint();
}

// All six parameters are floats, so swapped arguments still compile: speedSync comes before sync,
// and range before pattern. isOn is stored before this returns, while changed sliders store their
// settings later, through their asynchronous handlers.
void ArpeggiatorComponent::showPushedSettings (float isOn, float speedSync, float sync, float speed,
                                               float range, float pattern)
{
    refreshSpeedSliders();
    // Set by hand because the silent toggle runs no handler: left stale, the next hover would look
    // like a user's switch and clear a sweep flag.
    shownOn = isOn != 0.0f;
    onOffButton.setToggleState (shownOn, juce::dontSendNotification);
    syncButton.setToggleState (sync != 0.0f, juce::dontSendNotification);
    arpeggiator.getSettings().isOn->store (isOn);
    arpeggiator.clearNotes();

    speedSlider.setValue (speed, juce::sendNotificationAsync);
    speedSyncSlider.setValue (speedSync, juce::sendNotificationAsync);
    patternSlider.setValue (pattern, juce::sendNotificationAsync);
    rangeSlider.setValue (range, juce::sendNotificationAsync);

    refreshOnOffLook();
    // The sync toggle has changed silently since the first call, so this one swaps the sliders and
    // stores the new sync value.
    refreshSpeedSliders();
}

void ArpeggiatorComponent::buttonClicked (juce::Button* button)
{
    if (button == &syncButton)
    {
        refreshSpeedSliders();
        call (onSyncReadout);
    }
    else if (button == &onOffButton)
    {
        refreshOnOffLook();
        call (onOnOffReadout);
        if (arpeggiator.onReset)
            arpeggiator.onReset();
    }
}

// Slider readouts leave from here: a repaint with the mouse over a visible slider writes its text
// again, and the visibility test keeps the hidden speed slider quiet.
void ArpeggiatorComponent::paint (juce::Graphics& g)
{
    const std::pair<Arpeggiator_Slider*, std::function<void()>*> hovers[] {
        { &patternSlider, &onPatternReadout },
        { &rangeSlider, &onRangeReadout },
        { &speedSlider, &onSpeedReadout },
        { &speedSyncSlider, &onSpeedSyncReadout },
    };
    for (const auto& [slider, readout] : hovers)
        if (slider->isVisible() && slider->isMouseOver (false))
            call (*readout);

    // refreshOnOffLook sets the four isActive flags alike, so one slider can speak for the strip.
    const auto on = rangeSlider.isActive;
    for (auto* label : { &patternLabel, &rangeLabel, &speedLabel })
        label->setColour (juce::Label::textColourId, on ? look.activeColour : look.inactiveColour);
    // The sync icon is lit only when both toggles are on. Deciding it here catches a change of
    // either one at the next repaint.
    if (syncIcon != nullptr)
        setIcon (syncButton, *syncIcon, syncIconLit, on && syncButton.getToggleState());

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (look.fillColour);
    g.fillRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 12.0f);

    const auto t = look.lineThickness;
    g.setColour (juce::Colour (0xffd2d2d2));
    g.drawRoundedRectangle (t, t, w - 2.0f * t, h - 2.0f * t, 12.0f, t);
    g.drawLine (w / 9.375f, t, w / 9.375f, h - t, t);
    g.drawLine (w * 0.5f, t, w * 0.5f, h - t, t);
}

// Sliders are placed before the captions, whose bounds are taken from them. Conversions to int
// drop the fraction: at width 375 the pattern slider starts at 50 and is 51 wide, so the range
// slider starts at 101 + 21 = 122.
void ArpeggiatorComponent::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto sliderY = (int) (h / 1.8f);
    const auto sliderH = (int) (h / 4.7f);
    const auto captionY = (int) (h / 10.0f);

    onOffButton.setBounds (12, 13, 20, 20);
    syncButton.setBounds (334, 10, (int) (w * 0.0625f), (int) (h / 1.6f));
    patternSlider.setBounds ((int) (w / 7.5f), sliderY, (int) (w / 7.26f), sliderH);
    rangeSlider.setBounds (patternSlider.getRight() + (int) (12.0f * 1.8f), sliderY,
                           (int) (w / 7.26f), sliderH);
    const juce::Rectangle<int> speed ((int) (w / 1.78f), sliderY, (int) (w / 3.63f), sliderH);
    speedSyncSlider.setBounds (speed);
    speedSlider.setBounds (speed);

    // The caption is half as wide again as its slider and shifted left to stay centred: at width
    // 375 it runs from 37 to 113, centre 75, over a slider from 50 to 101, centre 75.5.
    patternLabel.setBounds ((int) ((float) patternSlider.getX() * 0.75f), captionY,
                            (int) ((float) patternSlider.getWidth() * 1.5f),
                            patternSlider.getHeight() * 2);
    rangeLabel.setBounds ((int) ((float) rangeSlider.getX() * 0.9f), captionY,
                          (int) ((float) rangeSlider.getWidth() * 1.5f),
                          rangeSlider.getHeight() * 2);
    speedLabel.setBounds (speedSlider.getX(), captionY, speedSlider.getWidth(),
                          speedSlider.getHeight() * 2);
}

} // namespace zr5
