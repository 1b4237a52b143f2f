/*
 * Builds the effect's panel at its fixed design size and connects its controls to the processor's
 * parameters. Attachments carry values between controls and parameters, while a timer looks up
 * what is under the mouse and fills the readout box. The background is composed once per sync
 * state and then only copied when painting. The sync switch swaps two echo length faders that
 * share one place. The side buttons engage the bypass and raise the overlay, and dismissing the
 * overlay releases it.
 */
#include "marlit/editor/TopLevelComponent.h"

#include "editor/ReadoutFormat.h"
#include "marlit/editor/MarlitArtwork.h"

#include "marlit/ParameterIDs.h"
#include "marlit/ZR5MarlitAudioProcessor.h"

namespace marlit
{

namespace ids = ParameterIDs;

namespace
{
// About twelve checks a second.
constexpr int readoutPeriodMs = 83;
}

TopLevelComponent::TopLevelComponent (ZR5MarlitAudioProcessor& p,
                                      juce::AudioProcessorValueTreeState&)
    : processor (p)
    , backgroundBitmap (MarlitArtwork::background())
    , cutoff (ids::cutoff)
    , resonance (ids::resonance)
    , dark (ids::dark)
    , bright (ids::bright)
    , driveAmount (ids::driveAmount)
    , delayAmount (ids::delayAmount)
    , delayLength (ids::delayLength)
    , delayLengthSteps (ids::delayLengthSteps)
    , reverbAmount (ids::reverbAmount)
    , reverbLength (ids::reverbLength)
    , chorus (ids::chorus)
    , mix (ids::mix)
    , volume (ids::volume)
    , speaker (ids::speaker)
    , driveMode (ids::driveMode)
    , delaySync (ids::delaySync)
{
    // This calls resized() at once, which places the controls through their component IDs; they
    // already exist as members, though they aren't children yet.
    setSize (PanelLayout::designWidth, PanelLayout::designHeight);
    accentDrawing = MarlitArtwork::accent();

    for (auto* fader : { &cutoff, &resonance, &dark, &bright, &driveAmount, &delayAmount })
        addAndMakeVisible (fader);
    // Both echo length faders start hidden; updateDelaySyncView() shows the one that fits the
    // switch.
    addChildComponent (delayLength);
    addChildComponent (delayLengthSteps);
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { &reverbAmount, &reverbLength, &chorus, &mix,
                                                   &volume, &speaker, &driveMode, &delaySync })
        addAndMakeVisible (c);
    addChildComponent (readoutBox);
    readoutBox.fontHeightRatio = 0.9f;
    readoutBox.font = MarlitArtwork::font();

    // A control whose parameter is missing still moves, it just changes nothing.
    auto& tree = processor.parameters;
    // The component ID doubles as the parameter ID, and creating the attachment moves the control
    // to the parameter's current value.
    auto attachFader = [&] (VerticalCustomSlider& fader)
    {
        if (tree.getParameter (fader.getComponentID()) != nullptr)
            sliderAttachments.push_back (
                std::make_unique<SliderAttachment> (tree, fader.getComponentID(), fader));
    };
    auto attachSwitch = [&] (juce::ToggleButton& button)
    {
        if (tree.getParameter (button.getComponentID()) != nullptr)
            buttonAttachments.push_back (
                std::make_unique<ButtonAttachment> (tree, button.getComponentID(), button));
    };
    for (auto* fader : { &cutoff, &resonance, &dark, &bright, &driveAmount })
        attachFader (*fader);
    attachSwitch (driveMode);
    for (auto* fader : { &delayAmount, &delayLength, &delayLengthSteps })
        attachFader (*fader);
    attachSwitch (delaySync);
    for (auto* fader : { &reverbAmount, &reverbLength, &chorus, &mix, &volume })
        attachFader (*fader);
    attachSwitch (speaker);

    // The switch follows the parameter through its attachment, so this runs on clicks and on
    // automation alike, after the new state is in the button.
    delaySync.onClick = [this] { updateDelaySyncView(); };
    // The attachment set the switch before onClick existed, so the view is brought in line once
    // here. As composedBackground is still null, this call also builds the first background,
    // whichever state the switch has.
    updateDelaySyncView();

    startTimer (readoutPeriodMs);
    // Placeholder bounds: showReadoutFor() sets the real ones before it shows the box.
    readoutBox.setBounds (0, 0, 300, 300);

    // A new panel starts with the overlay hidden, so the effect must not stay bypassed.
    if (processor.isBypassed())
        processor.toggleBypass();

    // toggleBypass() flips the state and doesn't set it, so each engaging press needs one matching
    // dismissal.
    for (auto* button : { &leftBypass, &rightBypass })
    {
        addAndMakeVisible (button);
        button->onClick = [this]
        {
            processor.toggleBypass();
            overlay.setVisible (true);
        };
    }
    // Added last, the overlay lies in front of the side buttons and covers them, so a second press
    // reaches the overlay and not a button.
    addChildComponent (overlay);
    overlay.onDismiss = [this] { processor.toggleBypass(); };
}

// The timer and the sync callback stop first, so neither runs during teardown. The attachments
// refer to the faders and buttons and must go while those still exist.
TopLevelComponent::~TopLevelComponent()
{
    stopTimer();
    delaySync.onClick = nullptr;
    sliderAttachments.clear();
    buttonAttachments.clear();
}

//==============================================================================
void TopLevelComponent::rebuildBackground (bool delaySynced)
{
    // Flattens the layers into one picture so that paint() needn't draw the vector art each time.
    // The order matters: panel, then labels, then accents on top. A drawing that failed to load is
    // left out.
    backgroundDrawing = MarlitArtwork::labels (delaySynced);

    composedBackground =
        juce::Image (juce::Image::RGB, PanelLayout::designWidth, PanelLayout::designHeight, false);
    juce::Graphics g (composedBackground);
    g.drawImageAt (backgroundBitmap, 0, 0);
    if (backgroundDrawing != nullptr)
        backgroundDrawing->draw (g, 1.0f);
    if (accentDrawing != nullptr)
        accentDrawing->draw (g, 1.0f);
}

void TopLevelComponent::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty())
        return;

    g.drawImageAt (composedBackground, 0, 0);

    // The readout takes the place of the control's printed label: the plain surface under it.
    if (readoutBox.isVisible())
    {
        const auto box = readoutBox.getBounds();
        // Source and target rectangles are equal, so the plain surface is copied at the same place
        // and size. For cutoff that is 60 x 26 pixels from (612, 340). The box's text follows,
        // since children paint after their parent.
        g.drawImage (backgroundBitmap, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                     box.getX(), box.getY(), box.getWidth(), box.getHeight());
    }
}

void TopLevelComponent::resized()
{
    // Hidden controls are placed too, so the echo length faders can swap without a new layout.
    for (const auto& control : PanelLayout::controls())
        if (auto* component = controlFor (control))
            component->setBounds (control.bounds);

    leftBypass.setBounds (PanelLayout::leftBypassBounds);
    rightBypass.setBounds (PanelLayout::rightBypassBounds);
    overlay.setBounds (getLocalBounds());
}

//==============================================================================
juce::Component* TopLevelComponent::controlFor (const PanelLayout::Control& control)
{
    // Finds the member by component ID, visible or not; an ID that no control carries gives
    // nullptr, which resized() skips.
    const juce::String id (control.id);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &cutoff, &resonance, &dark, &bright, &driveAmount, &delayAmount, &delayLength,
             &delayLengthSteps, &reverbAmount, &reverbLength, &chorus, &mix, &volume, &speaker,
             &driveMode, &delaySync })
        if (c->getComponentID() == id)
            return c;

    return nullptr;
}

VerticalCustomSlider& TopLevelComponent::getFader (const juce::String& id)
{
    for (auto* fader :
         { &cutoff, &resonance, &dark, &bright, &driveAmount, &delayAmount, &delayLength,
           &delayLengthSteps, &reverbAmount, &reverbLength, &chorus, &mix, &volume })
        if (fader->getComponentID() == id)
            return *fader;

    // A reference has to be returned, so an unknown ID asserts in debug builds and falls back to
    // the cutoff fader.
    jassertfalse;
    return cutoff;
}

juce::ToggleButton& TopLevelComponent::getSwitch (const juce::String& id)
{
    if (id == ids::speaker)
        return speaker;
    // Any ID other than speaker or delaySync yields the drive mode switch, without an assertion.
    return id == ids::delaySync ? static_cast<juce::ToggleButton&> (delaySync) : driveMode;
}

juce::String TopLevelComponent::readoutFor (const PanelLayout::Control& control,
                                            juce::Component& component)
{
    // The table's kind decides the cast below, so it must agree with the component's real type.
    if (control.kind != PanelLayout::ControlKind::fader)
    {
        auto& button = static_cast<juce::ToggleButton&> (component);
        return PanelLayout::readoutText (control, 0.0, 0.0, button.getToggleState());
    }

    auto& fader = static_cast<VerticalCustomSlider&> (component);
    const double value = fader.getValue();
    // The slider converts its own value to a position, so the readout follows the cap's travel
    // whatever the parameter's range is.
    return PanelLayout::readoutText (control, fader.valueToProportionOfLength (value), value,
                                     false);
}

// Finds the control under the mouse, updates the readout box from it, and repaints the panel only
// if something changed. It runs on each timer tick, so a value that moves under a resting pointer
// is followed too.
void TopLevelComponent::showReadoutFor (juce::Component* underMouse)
{
    // Only the identity of our own children counts: another editor in this process may carry
    // the same component IDs.
    const PanelLayout::Control* match = nullptr;
    for (const auto& control : PanelLayout::controls())
    {
        auto* component = controlFor (control);
        if (component != underMouse)
            continue;
        // Over a fader but off its track, the search ends without a match and the box is hidden.
        if (control.kind == PanelLayout::ControlKind::fader
            && ! static_cast<VerticalCustomSlider*> (component)->isPointerOverTrack())
            break;
        match = &control;
        break;
    }

    // The bounds are compared as well as the text: moving between two controls that both read "50"
    // must still restore the first one's printed label.
    const auto oldText = readoutBox.text;
    const bool wasVisible = readoutBox.isVisible();
    const auto oldBounds = readoutBox.getBounds();

    if (match != nullptr)
    {
        readoutBox.text = readoutFor (*match, *underMouse);
        readoutBox.setBounds (PanelLayout::readoutBounds (*match));
        readoutBox.setVisible (true);
    }
    else
    {
        readoutBox.setVisible (false);
        readoutBox.text = {};
    }

    // The faders and switches repaint themselves; the panel only when the box changed.
    if (readoutBox.text != oldText || readoutBox.isVisible() != wasVisible
        || readoutBox.getBounds() != oldBounds)
        repaint();
}

void TopLevelComponent::timerCallback()
{
    // While the overlay is up it lies under the mouse in place of the controls, so no readout
    // appears.
    showReadoutFor (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

void TopLevelComponent::updateDelaySyncView()
{
    const bool synced = delaySync.getToggleState();
    // Exactly one of the two faders is visible afterwards.
    delayLengthSteps.setVisible (synced);
    delayLength.setVisible (! synced);
    // Composing is costly, so it is done only for a new state or when no background exists yet.
    if (synced != delaySyncViewShown || composedBackground.isNull())
    {
        delaySyncViewShown = synced;
        rebuildBackground (synced);
        repaint();
    }
}

// Sets the text alone, without showing the box or repainting; the next timer tick replaces it. The
// two methods below work the same way.
void TopLevelComponent::showTwoDigitReadout (int n)
{
    readoutBox.text = zr5::ReadoutFormat::twoDigits (n);
}

void TopLevelComponent::showPlusReadout (int n)
{
    readoutBox.text = PanelLayout::plusText (n);
}

void TopLevelComponent::showSignedReadout (int n)
{
    readoutBox.text = PanelLayout::signedText (n);
}

} // namespace marlit
