/*
 * Draws and places the small controls of a browser row: text buttons, the menu icon, the eye and
 * the colour swatches. The two classes derived straight from juce::Button keep a hovered flag of
 * their own: entering and leaving set it and ask for a repaint, and paintButton reads it in place
 * of the states JUCE passes. The two panels set up and place their children but give them no click
 * handlers.
 */
#include "editor/browser/BrowserRowParts.h"

#include "editor/browser/FilterByColourPanel.h"
#include "presets/ColourTags.h"

namespace zr5
{

RenImExDelButton::RenImExDelButton (const juce::String& caption)
    : juce::Button ({})
    , text (caption)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RenImExDelButton::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    repaint();
    // The base class follows the mouse for its own button state, so the event has to be passed on.
    juce::Button::mouseEnter (e);
}

void RenImExDelButton::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    repaint();
    juce::Button::mouseExit (e);
}

void RenImExDelButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto* look = PresetManagerLookAndFeel::of (*this);
    // The text colour comes from this look-and-feel's palette, so without it nothing is drawn, the
    // hover fill included.
    if (look == nullptr)
        return;

    if (hovered)
    {
        g.fillAll (juce::Colour (0xff808080));
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (look->palette[2]);
    }
    g.setFont (browserFont().withHeight (21.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

EditBtnsPanel::EditBtnsPanel()
{
    for (auto* button : { &rename, &image, &exportPack, &deletePack })
        addAndMakeVisible (*button);
}

void EditBtnsPanel::resized()
{
    int i = 0;
    // The order of this list is the order on screen: tops at 36, 62, 88 and 114, each button 25
    // high with one pixel between.
    for (auto* button : { &rename, &image, &exportPack, &deletePack })
        button->setBounds (44, 36 + 26 * i++, 139, 25);
}

IconMenuButton::IconMenuButton()
    : BrowserIconButton (
        BrowserArt::menuLines,
        [] (const PresetManagerLookAndFeel& look, bool over)
        { return look.palette[over ? 14 : 13]; },
        true, false)
{
}

EyeOfTheTiger::EyeOfTheTiger()
    : juce::Button ({})
    , hideIcon (BrowserArt::makeEye (false))
    , showIcon (BrowserArt::makeEye (true))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void EyeOfTheTiger::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    repaint();
    juce::Button::mouseEnter (e);
}

void EyeOfTheTiger::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    repaint();
    juce::Button::mouseExit (e);
}

void EyeOfTheTiger::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xcc));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    auto& icon = on ? *showIcon : *hideIcon;
    const auto colour = hovered || on ? juce::Colours::white : juce::Colour (idleColour);
    // The drawing is kept in white, and white is what gets swapped for the current colour. The
    // swap is undone after drawing; otherwise the next paint would find no white left to replace
    // and the eye would stay in its old colour.
    icon.replaceColour (juce::Colours::white, colour);
    icon.drawWithin (g,
                     { 6.0f, 7.0f, (float) juce::jmax (getWidth() - 12, 0),
                       (float) juce::jmax (getHeight() - 12, 0) },
                     juce::RectanglePlacement::centred, 1.0f);
    icon.replaceColour (colour, juce::Colours::white);
}

ColorSelectionPanel::ColorSelectionPanel()
{
    // Colour and letter are paired by index, and resized picks swatches by index too, so a change
    // of order in ColourTags::swatches must be followed there.
    for (size_t i = 0; i < swatches.size(); ++i)
    {
        swatches[i].colour = juce::Colour (ColourTags::swatches[i].colour);
        swatches[i].setComponentID (ColourTags::swatches[i].letter);
        addAndMakeVisible (swatches[i]);
    }
}

void ColorSelectionPanel::paint (juce::Graphics& g)
{
    FilterByColourPanel::paintSwatchBox (g, *this, 13);
}

void ColorSelectionPanel::resized()
{
    // The white swatch (index 1) is never placed.
    FilterByColourPanel::placeSwatches (*this,
                                        { &swatches[0], &swatches[2], &swatches[3], &swatches[4] });
}

} // namespace zr5
