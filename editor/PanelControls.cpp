/*
 * Owns the panel's buttons, colour swatches and volume knob and handles them as a group. The
 * constructor names them and binds the mono/poly button to its parameter, addTo() makes them
 * children of the panel, layOut() places them and applyTheme() refreshes them for a theme. Some
 * controls are built with references or pointers into the processor, which has to outlive this
 * object.
 */
#include "editor/PanelControls.h"

#include "editor/PanelArt.h"
#include "editor/PanelLayout.h"
#include "editor/PanelThemes.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{
namespace
{
/** The swatches in the panel's order, by theme index. */
constexpr int swatchThemes[] = { 0, 2, 3, 1, 4 };
} // namespace

PanelControls::PanelControls (TestSynthAudioProcessor& processor, DisplaySlot slot)
    : resetButton (slot)
    , bypassButton1 (slot)
    , bypassButton2 (slot)
    , midiCCButton (slot)
    , arpButton (slot)
    , monoPolyButton (slot)
    , velocityButton (slot, &processor.velocitySensitive)
    , sidechainButton (slot, &processor.sidechainMode)
    , volumeKnob (processor.parameters, slot)
    , regenButton (slot)
{
    for (size_t i = 0; i < swatches.size(); ++i)
    {
        // The position on the panel differs from the theme index: the second swatch (i = 1) stands
        // for theme 2 and the fourth for theme 1. The table needs an entry for every swatch.
        const int theme = swatchThemes[i];
        swatches[i] = std::make_unique<SquaredButton> (PanelThemes::swatchColour (theme), slot);
        // layOut() uses this name to find the swatch's place, so a renamed swatch needs a matching
        // entry in PanelLayout.
        swatches[i]->setName (PanelThemes::swatchName (theme));
        swatches[i]->setComponentID (PanelThemes::swatchName (theme));
    }

    resetButton.setComponentID ("RES");
    bypassButton1.setComponentID ("BYPASS");
    // Both bypass buttons carry the same ID, so a search by ID alone cannot tell them apart.
    bypassButton2.setComponentID ("BYPASS");
    midiCCButton.setComponentID ("CC");
    monoPolyButton.setComponentID ("MONOPOLYSLIDER");
    velocityButton.setComponentID ("VEL");
    volumeKnob.setName ("volume");

    // Without the parameter the attachment stays null and the button is simply not bound to
    // anything.
    if (processor.parameters.getParameter ("MONOPOLYSLIDER") != nullptr)
        monoPolyAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                processor.parameters, "MONOPOLYSLIDER", monoPolyButton);
}

PanelControls::~PanelControls()
{
    // The attachment refers to the button, so it is released here while the button still exists,
    // whatever the order of the members.
    monoPolyAttachment.reset();
}

// The panel does not take ownership. Children added later lie in front of earlier ones, so the
// order matters wherever controls overlap.
void PanelControls::addTo (juce::Component& panel)
{
    panel.addAndMakeVisible (volumeKnob);
    panel.addAndMakeVisible (regenButton);
    for (auto& swatch : swatches)
        panel.addAndMakeVisible (*swatch);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &arpButton, &bypassButton1, &bypassButton2, &monoPolyButton, &midiCCButton,
             &velocityButton, &resetButton, &sidechainButton })
        panel.addAndMakeVisible (c);
}

void PanelControls::layOut()
{
    volumeKnob.setBounds (PanelLayout::place ("volumeKnob"));
    regenButton.setBounds (PanelLayout::place ("regenButton"));
    for (auto& swatch : swatches)
        swatch->setBounds (PanelLayout::place (swatch->getName()));
    arpButton.setBounds (PanelLayout::place ("arpButton"));
    bypassButton1.setBounds (PanelLayout::place ("bypassButton1"));
    bypassButton2.setBounds (PanelLayout::place ("bypassButton2"));
    monoPolyButton.setBounds (PanelLayout::place ("monoPolyButton"));
    midiCCButton.setBounds (PanelLayout::place ("midiCCButton"));
    velocityButton.setBounds (PanelLayout::place ("velocityButton"));
    resetButton.setBounds (PanelLayout::place ("resetButton"));
    sidechainButton.setBounds (PanelLayout::place ("sidechainButton"));
    sidechainButton.setAlpha (1.0f);
}

juce::Image PanelControls::knobPicture (int theme)
{
    // An index outside the themes gives a null image here, not the first theme's picture as a
    // look-up through lookupIndex() may do.
    return PanelThemes::isValid (theme) ? PanelArt::picture (PanelThemes::volumeKnobImage (theme))
                                        : juce::Image();
}

void PanelControls::applyTheme (int theme)
{
    // For an invalid index the knob keeps the picture it has.
    if (PanelThemes::isValid (theme))
        volumeKnob.setKnobPicture (knobPicture (theme));
    // Called directly because a new picture leaves the bounds as they were, and the framework
    // calls resized() only when the size changes.
    volumeKnob.resized();
    volumeKnob.repaint();

    // The casts give the list a single element type, so one loop serves buttons of different
    // classes.
    for (WhiteIconButton* button :
         { (WhiteIconButton*) &resetButton, (WhiteIconButton*) &bypassButton1,
           (WhiteIconButton*) &bypassButton2 })
    {
        button->whiteIcon = 1;
        button->repaint();
    }
    monoPolyButton.whiteIcon = 1;
    monoPolyButton.repaint();
    regenButton.whiteIcon = 1;
    regenButton.repaint();
}

} // namespace zr5
