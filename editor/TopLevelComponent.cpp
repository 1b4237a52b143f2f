/*
 * Builds the synthesizer's panel at its fixed design size, binds its controls to the parameters
 * and keeps the parts that depend on one another in step. The constructor makes the children from
 * bottom to top, creates the attachments, which bring the switches to their parameters' states,
 * and then derives from those states which faders show. The theme waits for the first paint. The
 * flags firstPaintPending and nudgePending are shared with the editor's timer and order the start:
 * first paint, size nudge, then the display's intro. The destructor undoes the links to the
 * processor before the children go.
 */
#include "editor/TopLevelComponent.h"

#include "editor/PanelArt.h"
#include "editor/PanelLayout.h"
#include "editor/PanelReadouts.h"
#include "editor/PanelThemes.h"
#include "editor/widgets/EmbeddedFont.h"
#include "processor/PresetLoading.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

namespace
{
// Each ID becomes the fader's component ID, by which slider() finds it and resized() looks up its
// place. Several are also used by name without a null check, among them DETUNE, PWMMOD, CHORUS and
// the pairs in updateSharedPlaces(), so these must stay in the list.
const char* const sliderIds[] {
    "GLIDEMOD",  "PITCHBEND", "FEET",    "PWMMOD",    "OSC1WAVETYPE", "OSCMIX",    "OSC2WAVETYPE",
    "FEET2",     "DETUNE",    "DETUNE2", "FM",        "FILTERFREQ",   "FILTERRES", "FILTEREG",
    "ATTACK",    "ATTACKS",   "DECAY",   "SUSTAIN",   "RELEASE",      "DRIFTAMNT", "CHORUS",
    "REVAMNT",   "REVTIME",   "FXAMNT",  "DELAYTIME", "DELAYTIMEC",   "DRIVE",     "BASSBOOST",
    "HIGHBOOST", "VCFZ",      "LFOMOD",  "LFOFREQ",   "RATES"
};

// updateSharedPlaces() needs DETUNERANGE, SNAP and DELAYSYNC to be here. SYNCLFO and CONVAMNT are
// missing on purpose of lookup: their buttons are separate members that makeAttachments() picks by
// name.
const char* const switchIds[] { "DETUNERANGE", "SLOPE",   "SNAP",   "DELAYSYNC",
                                "DRIVEONOFF",  "TIMINGZ", "MODDEST" };

/** The attachments in the order they are made: faders by slider attachment, switches and the
    LFO sync key by button attachment, CHORUS by the one-way attachment.
*/
const char* const attachmentOrder[] {
    "GLIDEMOD",     "PITCHBEND", "FEET",      "PWMMOD",    "OSC1WAVETYPE", "OSCMIX",
    "OSC2WAVETYPE", "FEET2",     "DETUNE",    "DETUNE2",   "DETUNERANGE",  "FM",
    "FILTERFREQ",   "FILTERRES", "FILTEREG",  "SLOPE",     "ATTACK",       "ATTACKS",
    "SNAP",         "DECAY",     "SUSTAIN",   "RELEASE",   "DRIFTAMNT",    "CHORUS",
    "REVAMNT",      "REVTIME",   "DELAYSYNC", "FXAMNT",    "DELAYTIME",    "DELAYTIMEC",
    "DRIVEONOFF",   "DRIVE",     "BASSBOOST", "HIGHBOOST", "TIMINGZ",      "VCFZ",
    "MODDEST",      "LFOMOD",    "LFOFREQ",   "RATES",     "SYNCLFO",      "CONVAMNT"
};

// Gives the normalised value, 0..1. An ID the tree does not know reads as 0, the same as a switch
// that is off.
float parameterValue (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* parameter = tree.getParameter (id);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}
} // namespace

// Each shared setting may be null: the theme then reads as 0, and the chorus and LFO fade amounts
// come from the processor's own members. The MIDI panel and the two popups get the address of
// waveSlot rather than its value, because the display it points to is made only later, in the
// body.
TopLevelComponent::TopLevelComponent (TestSynthAudioProcessor& p, std::atomic<float>*,
                                      std::atomic<int>* theme, std::atomic<float>* chorus,
                                      std::atomic<float>* lfoFade)
    : processor (p)
    , colourTheme (theme)
    , chorusAmount (chorus)
    , lfoFadeAmount (lfoFade)
    , openingTheme (PanelArt::prefetchTheme (theme != nullptr ? theme->load() : 0))
    , arpStrip (p.arpeggiator)
    , midiCcPanel (&waveSlot, p.engine.getMidiMap())
    , lfoFadePanel (lfoFade != nullptr ? *lfoFade : p.lfoFadeAmount, &waveSlot, arpStrip)
    , chaosPanel (p.chaosAmount, &waveSlot, arpStrip)
    , computerKeyboard ([] (juce::juce_wchar c)
                        { return juce::KeyPress::isKeyCurrentlyDown ((int) c); })
    , presetBar (p, libraryFolders())
    , randomiser (p.parameters, chorus != nullptr ? *chorus : p.chorusAmount,
                  juce::Random::getSystemRandom().nextInt64())
{
    // Children added later lie in front of earlier ones, so the order of these calls is the order
    // of the layers, with this one at the bottom.
    addAndMakeVisible (blackMuco);

    for (auto* id : sliderIds)
        sliders.push_back (std::make_unique<VerticalCustomSlider> (id, &slidersLook));
    // The placeholder and its shield have empty IDs and stay out of the sliders list, so slider()
    // cannot find them and no attachment is made for them.
    pwmPlaceholder = std::make_unique<VerticalCustomSlider> ("", &slidersLook);
    pwmShield = std::make_unique<VerticalCustomSlider> ("", &slidersLook);
    for (auto* id : switchIds)
        switches.push_back (std::make_unique<VerticalCustomSwitch> (id, &slidersLook));

    // Needs the DRIFTAMNT fader, so it comes after the loop that makes the faders. It is added
    // before the background and therefore lies behind it.
    battery = std::make_unique<BatteryGradientComponent> (slider ("DRIFTAMNT"));
    addAndMakeVisible (*battery);
    background.setName ("background");
    addAndMakeVisible (background);

    slider ("DETUNE")->stepped = true;
    pwmPlaceholder->dimmed = true;
    // An alpha of 0 makes the shield invisible but still lets it receive the mouse. Lying in front
    // of the placeholder with the same bounds, it keeps the placeholder from being dragged.
    pwmShield->setAlpha (0.0f);
    for (auto& s : sliders)
        addAndMakeVisible (*s);
    addAndMakeVisible (*pwmPlaceholder);
    addAndMakeVisible (*pwmShield);
    for (auto& s : switches)
        addAndMakeVisible (*s);
    addAndMakeVisible (convSwitch);

    syncLfoToggle.setComponentID ("SYNCLFO");
    syncLfoToggle.setAlpha (0.0f);
    syncLfoToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (syncLfoToggle);
    // Also invisible but still hit by the mouse: where it overlaps the toggle, it takes the click,
    // being added later.
    syncLfoShield.setAlpha (0.0f);
    syncLfoShield.setMouseCursor (juce::MouseCursor::NormalCursor);
    addAndMakeVisible (syncLfoShield);
    smallControls.addTo (*this);

    // The panel owns the display but does not add it as a child; the editor does that, so it stays
    // outside the panel's scaling. waveSlot is the pointer the rest of the panel uses to reach it.
    waveScope = std::make_unique<WaveScope> (&p.scopeFeed.getRing(), &p.introPending);
    // Paired with removeWatcher() in the destructor.
    p.scopeFeed.addWatcher();
    waveSlot = waveScope.get();
    waveScope->setName ("oscilloscope");
    waveScope->setVisible (true);

    arpStrip.setName ("arpStrip");
    lfoFadePanel.setName ("lfoFadePanel");
    chaosPanel.setName ("chaosPanel");
    // addChildComponent() adds without showing, so the strip, the popups and the bypass overlay
    // start hidden.
    addChildComponent (arpStrip);
    midiCcPanel.setName ("midi");
    midiCcPanel.setComponentID ("CC");
    addChildComponent (midiCcPanel);
    addChildComponent (lfoFadePanel);
    addChildComponent (chaosPanel);
    addChildComponent (bypassOverlay);
    bypassOverlay.onClick = [this] { releaseBypass(); };
    background.onClick = [this] { closePopups(); };
    for (auto* opener : { &lfoFadeToggle, &chaosToggle })
    {
        // The openers are invisible click areas; alpha 0 does not stop them from receiving clicks.
        opener->setAlpha (0.0f);
        opener->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*opener);
    }
    lfoFadeToggle.onClick = [this] { toggleLfoFadePopup(); };
    chaosToggle.onClick = [this] { toggleChaosPopup(); };
    for (auto* dot : { &lfoFadeDot, &chaosDot })
    {
        addAndMakeVisible (*dot);
    }
    // The preset bar, and its browser above every control; its help texts go to the display.
    presetBar.setName ("manager");
    addAndMakeVisible (presetBar);
    presetBar.setLookAndFeelColours();
    presetBar.attachBrowserTo (*this);
    presetBar.showHelpText = [this] (const juce::String& text) { showReadout (text); };
    presetBar.hideHelpText = [this]
    {
        if (waveSlot != nullptr)
            waveSlot->hideReadout();
    };
    bypassOverlay.toFront (false); // the overlay stays the top layer
    arpStrip.setCaptionFont (EmbeddedFont::withHeight (20.0f));
    for (auto* popup : std::initializer_list<AmountPopup*> { &lfoFadePanel, &chaosPanel })
        popup->caption.setFont (EmbeddedFont::withHeight (20.0f));

    // The computer keyboard plays only where the app takes notes from the editor (the
    // standalone); in a plug-in the keys are left to the host.
    if (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone
        || p.isEditorNoteInputConnected())
    {
        computerKeyboard.setSink ([&p] (const juce::MidiMessage& m) { p.sendNoteFromEditor (m); });
        addKeyListener (this);
        setWantsKeyboardFocus (true);
    }

    // The attachments must come first: their initial updates set the toggle states from which
    // updateSharedPlaces() chooses the visible faders.
    makeAttachments();
    updateSharedPlaces();
    bypassed = false;
    p.bypassRequested = false;
    // Holds back the theme and label choice until paint(), and the editor's size nudge with them.
    firstPaintPending = true;

    // The readouts, and the work that rides on them: the shared places and the background's
    // overlay, the chorus amount, the battery bars.
    installPanelReadouts (*this);

    nudgePending = true;
    // Hands out a pointer to this panel, which the destructor takes back. By now the children,
    // attachments and readouts exist.
    processor.editorPushes.setTarget (this);

    // The small controls' commands.
    auto& controls = smallControls;
    for (auto& swatch : controls.swatches)
    {
        // The index is worked out once here and copied into the handler, so a click does not look
        // at the swatch's name again.
        const auto index = PanelPopupState::themeIndexForSwatch (swatch->getName());
        swatch->onClick = [this, index] { selectColourTheme (index); };
    }
    controls.resetButton.onClick = [this] { resetAllParameters(); };
    controls.bypassButton1.onClick = [this] { toggleBypass(); };
    controls.bypassButton2.onClick = [this] { toggleBypass(); };
    controls.midiCCButton.onClick = [this] { toggleMidiCcPanel(); };
    controls.arpButton.onClick = [this] { toggleArpeggiatorStrip(); };
    controls.regenButton.onClick = [this] { regenerate(); };
    // The fader shows the amount that plays, whatever the switch says.
    showChorusAmount (currentChorusAmount());
}

TopLevelComponent::~TopLevelComponent()
{
    // The processor's links to the panel are undone first, then held notes are released while the
    // keyboard's sink can still be used. The attachments go before the controls they refer to.
    processor.scopeFeed.removeWatcher();
    processor.editorPushes.setTarget (nullptr);
    computerKeyboard.releaseAll();
    removeKeyListener (this);
    releaseAttachments();
    removePanelReadouts (*this);
}

// Sends each ID down one of three ways: CHORUS to the one-way attachment, an ID found by slider()
// to a slider attachment, and the rest to a button attachment. CHORUS is tested first because it
// is in the fader list too and would otherwise get a two-way attachment.
void TopLevelComponent::makeAttachments()
{
    auto& tree = processor.parameters;
    for (auto* id : attachmentOrder)
    {
        const juce::String name (id);
        // An ID without a parameter is skipped, leaving its control on the panel but unbound.
        if (tree.getParameter (name) == nullptr)
            continue;
        if (name == "CHORUS")
        {
            // The switch's changes reach the amount through the processor; the fader shows
            // the amount, also for the attachment's first update, whenever that arrives.
            chorusAttachment = std::make_unique<SliderRuzorParameterAttachment> (
                *tree.getParameter (name), *slider (name), tree.undoManager,
                [this] { showChorusAmount (currentChorusAmount()); });
        }
        else if (auto* fader = slider (name))
        {
            sliderAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, name,
                                                                                        *fader));
        }
        else
        {
            // For SYNCLFO and CONVAMNT verticalSwitch() finds nothing, so the two names below
            // choose their member buttons. An ID that matches none of these stays null and gets no
            // attachment.
            juce::Button* button = verticalSwitch (name);
            if (name == "SYNCLFO")
                button = &syncLfoToggle;
            else if (name == "CONVAMNT")
                button = &convSwitch;
            if (button != nullptr)
                buttonAttachments.push_back (
                    std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                        tree, name, *button));
        }
    }
}

// The attachments refer to the controls and take themselves off as listeners when destroyed, so
// this must run while the controls still exist.
void TopLevelComponent::releaseAttachments()
{
    chorusAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
}

// Compares component IDs one by one and returns null when none matches. The panel keeps ownership
// of the fader.
VerticalCustomSlider* TopLevelComponent::slider (const juce::String& id) const
{
    for (auto& s : sliders)
        if (s->getComponentID() == id)
            return s.get();
    return nullptr;
}

VerticalCustomSwitch* TopLevelComponent::verticalSwitch (const juce::String& id) const
{
    for (auto& s : switches)
        if (s->getComponentID() == id)
            return s.get();
    return nullptr;
}

// Chooses which fader of each pair is visible from the state of its switch: with SNAP on, ATTACKS
// shows and ATTACK hides. It reads the buttons rather than the parameters, so the buttons must be
// up to date when it is called.
void TopLevelComponent::updateSharedPlaces()
{
    auto showOneOf = [this] (const char* onId, const char* offId, bool on)
    {
        slider (onId)->setVisible (on);
        slider (offId)->setVisible (! on);
    };
    showOneOf ("DETUNE", "DETUNE2", verticalSwitch ("DETUNERANGE")->getToggleState());
    showOneOf ("ATTACKS", "ATTACK", verticalSwitch ("SNAP")->getToggleState());
    showOneOf ("DELAYTIME", "DELAYTIMEC", verticalSwitch ("DELAYSYNC")->getToggleState());
    showOneOf ("RATES", "LFOFREQ", syncLfoToggle.getToggleState());

    // Only the first wave type has the normalised value 0. For every other one the PWMMOD fader
    // gives way to the dimmed placeholder and its shield.
    const bool pwm = parameterValue (processor.parameters, "OSC1WAVETYPE") == 0.0f;
    slider ("PWMMOD")->setVisible (pwm);
    pwmPlaceholder->setVisible (! pwm);
    pwmShield->setVisible (! pwm);
    // The placeholder has no parameter behind it and is held at 0.
    pwmPlaceholder->setValue (0.0, juce::sendNotificationAsync);
}

// Picks the label drawing that matches three switches, one of eight combinations, and turns the
// pitch overlay on or off.
void TopLevelComponent::chooseSyncOverlay()
{
    auto& tree = processor.parameters;
    const float syncLfo = parameterValue (tree, "SYNCLFO");
    const float delaySync = parameterValue (tree, "DELAYSYNC");
    const float snap = parameterValue (tree, "SNAP");
    auto isBinary = [] (float v) { return v == 0.0f || v == 1.0f; };
    // Unless all three values are exactly 0 or 1, the labels stay as they are: a SNAP of 0.5
    // changes nothing here, while the pitch overlay below is still updated.
    if (isBinary (syncLfo) && isBinary (delaySync) && isBinary (snap))
    {
        // A null result also keeps the labels already shown.
        if (auto document =
                BkgComponent::labelVariant (syncLfo == 1.0f, delaySync == 1.0f, snap == 1.0f))
            background.labels = std::move (document);
    }
    // Any value other than 0 counts as on, unlike the exact test for the labels.
    background.pitchOverlayOn = parameterValue (tree, "DETUNERANGE") != 0.0f;
    background.repaint();
}

// Hands one theme index to each themed child and asks for repaints, so that the background,
// popups, dots and small controls change together. The faders' look is not set here but in
// paint().
void TopLevelComponent::applyTheme()
{
    // A theme index from an odd state is clamped to the first theme: every themed child then
    // has pictures and colours to draw.
    const int t = PanelThemes::lookupIndex (colourTheme != nullptr ? colourTheme->load() : 0);
    background.theme = t;
    midiCcPanel.theme = t;
    midiCcPanel.repaint();
    background.repaint();
    arpStrip.look.fillColour = PanelThemes::accentColour (t);
    arpStrip.look.themeIndex = t;
    arpStrip.repaint();
    for (auto* popup : std::initializer_list<AmountPopup*> { &lfoFadePanel, &chaosPanel })
    {
        popup->fillColour = PanelThemes::accentColour (t);
        popup->theme = t;
        popup->repaint();
    }
    lfoFadeDot.setTheme (t);
    chaosDot.setTheme (t);
    smallControls.applyTheme (t);
    if (waveSlot != nullptr)
        waveSlot->theme = t;
}

void TopLevelComponent::showReadout (const juce::String& text)
{
    if (waveSlot != nullptr)
        waveSlot->showReadout (text);
}

void TopLevelComponent::paint (juce::Graphics&)
{
    // Runs once, on the first paint. Clearing the flag at the end lets the editor's timer go on to
    // the size nudge.
    if (firstPaintPending)
    {
        applyTheme();
        const int t = PanelThemes::lookupIndex (colourTheme != nullptr ? colourTheme->load() : 0);
        if (waveSlot != nullptr)
            waveSlot->theme = t;
        // applyTheme() does not reach the look shared by the faders and switches, so it gets its
        // theme here.
        slidersLook.theme = t;
        chooseSyncOverlay();
        firstPaintPending = false;
    }

    if (waveSlot != nullptr)
    {
        // The display lies above the whole panel as the editor's child, so the overlay cannot
        // cover it by layer order; this flag tells it instead.
        waveSlot->coveredByOverlay = bypassOverlay.isVisible();
        // Until the nudge is done introRunning is left alone. After that it needs both the
        // processor's pending flag and the display's own introArmed.
        if (! nudgePending)
            waveSlot->introRunning = processor.introPending.load() && waveSlot->introArmed;
    }

    // The computer keyboard needs the focus, but only while the app's own window is the
    // active one: taking it from another program's window would steal that window's keys.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && isShowing()
        && ! hasKeyboardFocus (true) && getPeer() != nullptr && getPeer()->isFocused())
        grabKeyboardFocus();
}

void TopLevelComponent::paintOverChildren (juce::Graphics&) {}

// Places everything in design coordinates; the editor's transform does the scaling, so nothing
// here depends on the window's size.
void TopLevelComponent::resized()
{
    using namespace PanelLayout;
    for (auto& s : sliders)
        if (auto* c = findControl (s->getComponentID()))
            s->setBounds (c->bounds);
    // PWMMOD, like CONVAMNT below, is used without a null check and must have a layout entry.
    // Sharing the fader's bounds lets the placeholder and shield take its exact place.
    pwmPlaceholder->setBounds (findControl ("PWMMOD")->bounds);
    pwmShield->setBounds (findControl ("PWMMOD")->bounds);
    for (auto& s : switches)
        if (auto* c = findControl (s->getComponentID()))
            s->setBounds (c->bounds);

    syncLfoToggle.setBounds (place ("syncLfoToggle"));
    syncLfoShield.setBounds (place ("syncLfoShield"));
    convSwitch.setBounds (findControl ("CONVAMNT")->bounds);
    // Uses the design size even if the panel's own bounds differ, so the full-size layers cover
    // the whole design.
    const auto all = getLocalBounds().withSize (designWidth, designHeight);
    blackMuco.setBounds (all);
    battery->setBounds (place ("battery"));
    background.setBounds (all);
    bypassOverlay.setBounds (all);
    arpStrip.setBounds (place ("arpStrip"));
    midiCcPanel.setBounds (place ("midiCCPopup"));
    lfoFadeToggle.setBounds (place ("lfoFadeToggle"));
    chaosToggle.setBounds (place ("chaosToggle"));
    lfoFadeDot.setBounds (place ("lfoFadeDot"));
    chaosDot.setBounds (place ("chaosDot"));
    lfoFadePanel.setBounds (place ("lfoFadePanel"));
    chaosPanel.setBounds (place ("chaosPanel"));
    smallControls.layOut();
    presetBar.setBounds (place ("presetBar"));
    presetBar.browser.setBounds (place ("presetBrowser"));

    // Applies only between the first paint and the end of the nudge; the editor's timer then sets
    // skipRender back to false.
    if (waveSlot != nullptr && ! firstPaintPending && nudgePending)
        waveSlot->skipRender = true;
}

// Passes the typed character to the keyboard and returns false, so the key press stays available
// to other handlers.
bool TopLevelComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    computerKeyboard.keyPressed (key.getTextCharacter());
    return false;
}

bool TopLevelComponent::keyStateChanged (bool isKeyDown, juce::Component*)
{
    // No key is passed on: a release does not name one, and the keyboard was given a function at
    // construction that asks whether a given key is down.
    computerKeyboard.keyStateChanged();
    // Key-down changes are reported as handled, releases are not.
    return isKeyDown;
}

void TopLevelComponent::focusLost (FocusChangeType)
{
    // Once the focus is gone, key releases no longer arrive here, so notes still held would go on
    // sounding.
    computerKeyboard.releaseAll();
}

} // namespace zr5
