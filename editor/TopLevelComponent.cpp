#include "editor/TopLevelComponent.h"

#include "editor/PanelLayout.h"
#include "editor/PanelThemes.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

namespace
{
const char* const sliderIds[] {
    "GLIDEMOD",  "PITCHBEND", "FEET",    "PWMMOD",    "OSC1WAVETYPE", "OSCMIX",    "OSC2WAVETYPE",
    "FEET2",     "DETUNE",    "DETUNE2", "FM",        "FILTERFREQ",   "FILTERRES", "FILTEREG",
    "ATTACK",    "ATTACKS",   "DECAY",   "SUSTAIN",   "RELEASE",      "DRIFTAMNT", "CHORUS",
    "REVAMNT",   "REVTIME",   "FXAMNT",  "DELAYTIME", "DELAYTIMEC",   "DRIVE",     "BASSBOOST",
    "HIGHBOOST", "VCFZ",      "LFOMOD",  "LFOFREQ",   "RATES"
};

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

float parameterValue (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* parameter = tree.getParameter (id);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}
} // namespace

TopLevelComponent::TopLevelComponent (TestSynthAudioProcessor& p, std::atomic<float>*,
                                      std::atomic<int>* theme, std::atomic<float>* chorus,
                                      std::atomic<float>* lfoFade)
    : processor (p)
    , colourTheme (theme)
    , chorusAmount (chorus)
    , lfoFadeAmount (lfoFade)
{
    addAndMakeVisible (blackMuco);

    for (auto* id : sliderIds)
        sliders.push_back (std::make_unique<VerticalCustomSlider> (id, &slidersLook));
    pwmPlaceholderSlider = std::make_unique<VerticalCustomSlider> ("", &slidersLook);
    pwmCoverSlider = std::make_unique<VerticalCustomSlider> ("", &slidersLook);
    for (auto* id : switchIds)
        switches.push_back (std::make_unique<VerticalCustomSwitch> (id, &slidersLook));

    battery = std::make_unique<BatteryGradientComponent> (slider ("DRIFTAMNT"));
    addAndMakeVisible (*battery);
    background.setName ("background");
    addAndMakeVisible (background);

    slider ("DETUNE")->stepped = true;
    pwmPlaceholderSlider->dimmed = true;
    pwmCoverSlider->setAlpha (0.0f);
    for (auto& s : sliders)
        addAndMakeVisible (*s);
    addAndMakeVisible (*pwmPlaceholderSlider);
    addAndMakeVisible (*pwmCoverSlider);
    for (auto& s : switches)
        addAndMakeVisible (*s);
    addAndMakeVisible (convSwitch);

    syncLfoToggle.setComponentID ("SYNCLFO");
    syncLfoToggle.setAlpha (0.0f);
    syncLfoToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (syncLfoToggle);

    waveScope = std::make_unique<WaveScope> (p.scopeFeed, p);
    waveSlot = waveScope.get();
    waveScope->setName ("oscilloscope");
    waveScope->setVisible (true);

    addChildComponent (bypassOverlay);

    makeAttachments();
    updateSharedPlaces();
    bypassed = false;
    p.bypassRequested = false;
    firstPaintPending = true;

    // The shared places follow their switches and the first oscillator's wave; the battery bars
    // follow their fader.
    for (auto* id : { "DETUNERANGE", "SNAP", "DELAYSYNC" })
        verticalSwitch (id)->onStateChange = [this]
        {
            updateSharedPlaces();
            chooseSyncOverlay();
        };
    syncLfoToggle.onStateChange = [this]
    {
        updateSharedPlaces();
        chooseSyncOverlay();
    };
    slider ("OSC1WAVETYPE")->onValueChange = [this] { updateSharedPlaces(); };
    slider ("DRIFTAMNT")->onValueChange = [this] { battery->repaint(); };

    nudgePending = true;
    if (chorusAmount != nullptr)
        slider ("CHORUS")->setValue (chorusAmount->load(), juce::sendNotificationAsync);
}

TopLevelComponent::~TopLevelComponent()
{
    releaseAttachments();
    for (auto& s : sliders)
        s->onValueChange = nullptr;
    for (auto& s : switches)
        s->onStateChange = nullptr;
    syncLfoToggle.onStateChange = nullptr;
}

void TopLevelComponent::makeAttachments()
{
    auto& tree = processor.parameters;
    for (auto* id : attachmentOrder)
    {
        const juce::String name (id);
        if (tree.getParameter (name) == nullptr)
            continue;
        if (name == "CHORUS")
        {
            chorusAttachment = std::make_unique<SliderRuzorParameterAttachment> (
                *tree.getParameter (name), *slider (name), tree.undoManager);
        }
        else if (auto* fader = slider (name))
        {
            sliderAttachments.push_back (
                std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, name,
                                                                                        *fader));
        }
        else
        {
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

void TopLevelComponent::releaseAttachments()
{
    chorusAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
}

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

    const bool pwm = parameterValue (processor.parameters, "OSC1WAVETYPE") == 0.0f;
    slider ("PWMMOD")->setVisible (pwm);
    pwmPlaceholderSlider->setVisible (! pwm);
    pwmCoverSlider->setVisible (! pwm);
    pwmPlaceholderSlider->setValue (0.0, juce::sendNotificationAsync);
}

void TopLevelComponent::chooseSyncOverlay()
{
    auto& tree = processor.parameters;
    const float syncLfo = parameterValue (tree, "SYNCLFO");
    const float delaySync = parameterValue (tree, "DELAYSYNC");
    const float snap = parameterValue (tree, "SNAP");
    auto isBinary = [] (float v) { return v == 0.0f || v == 1.0f; };
    if (isBinary (syncLfo) && isBinary (delaySync) && isBinary (snap))
    {
        if (auto document =
                BkgComponent::labelVariant (syncLfo == 1.0f, delaySync == 1.0f, snap == 1.0f))
            background.labels = std::move (document);
    }
    background.pitchOverlayOn = parameterValue (tree, "DETUNERANGE") != 0.0f;
    background.repaint();
}

void TopLevelComponent::applyTheme()
{
    // A theme index from an odd state is clamped to the first theme: every themed child then
    // has pictures and colours to draw.
    const int t = PanelThemes::lookupIndex (colourTheme != nullptr ? colourTheme->load() : 0);
    background.theme = t;
    background.repaint();
    if (waveSlot != nullptr)
        waveSlot->theme = t;
}

void TopLevelComponent::paint (juce::Graphics&)
{
    if (firstPaintPending)
    {
        applyTheme();
        const int t = PanelThemes::lookupIndex (colourTheme != nullptr ? colourTheme->load() : 0);
        if (waveSlot != nullptr)
            waveSlot->theme = t;
        slidersLook.theme = t;
        chooseSyncOverlay();
        firstPaintPending = false;
    }

    if (waveSlot != nullptr)
    {
        waveSlot->coveredByOverlay = bypassOverlay.isVisible();
        if (! nudgePending)
            waveSlot->introRunning = processor.introPending.load() && waveSlot->introArmed;
    }

    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && isShowing()
        && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void TopLevelComponent::paintOverChildren (juce::Graphics&) {}

void TopLevelComponent::resized()
{
    using namespace PanelLayout;
    for (auto& s : sliders)
        if (auto* c = findControl (s->getComponentID()))
            s->setBounds (c->bounds);
    pwmPlaceholderSlider->setBounds (findControl ("PWMMOD")->bounds);
    pwmCoverSlider->setBounds (findControl ("PWMMOD")->bounds);
    for (auto& s : switches)
        if (auto* c = findControl (s->getComponentID()))
            s->setBounds (c->bounds);

    syncLfoToggle.setBounds (place ("syncLfoToggle"));
    convSwitch.setBounds (findControl ("CONVAMNT")->bounds);
    const auto all = getLocalBounds().withSize (designWidth, designHeight);
    blackMuco.setBounds (all);
    battery->setBounds (place ("battery"));
    background.setBounds (all);
    bypassOverlay.setBounds (all);

    if (waveSlot != nullptr && ! firstPaintPending && nudgePending)
        waveSlot->skipRender = true;
}

bool TopLevelComponent::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

bool TopLevelComponent::keyStateChanged (bool, juce::Component*)
{
    return false;
}

} // namespace zr5
