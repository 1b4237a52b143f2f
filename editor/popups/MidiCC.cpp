/*
 * Turns presses on two groups of radio buttons into controller map settings and shows those
 * settings as marks. A press writes the map and marks its group at once; changes made elsewhere
 * reach the buttons through refreshPending, which the next paint uses up. MidiCCLayout supplies
 * the positions and decides which button a setting marks, so the button array must stay in its
 * enum's order. The map is held by reference and must outlive the popup.
 */
#include "editor/popups/MidiCC.h"

#include "editor/PanelThemes.h"
#include "editor/widgets/EmbeddedFont.h"
#include "engine/midi/MidiControllerMap.h"

namespace zr5
{
namespace
{
// Indexed by button number in the constructor's loop, so it needs one text per button in the
// enum's order; a shorter list would be read past its end.
const char* const hoverTexts[] { "MIDI CC: OFF", "MIDI CC: DEFAULT", "MIDI CC: CUSTOM",
                                 "MIDI LEARN: OFF", "MIDI LEARN: ON" };
}

MidiCC::MidiCC (DisplaySlot slot, MidiControllerMap& controllerMap)
    : displaySlot (slot)
    , font (EmbeddedFont::withHeight (20.0f))
    , controllers (controllerMap)
{
    using namespace MidiCCLayout;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i] = std::make_unique<CircularBtn> (slot);
        buttons[i]->hoverText = hoverTexts[i];
        addAndMakeVisible (*buttons[i]);
    }
    buttons[ccOff]->onClick = [this] { selectMode (MidiControllerMap::off); };
    buttons[ccDefault]->onClick = [this] { selectMode (MidiControllerMap::defaultMap); };
    buttons[ccCustom]->onClick = [this] { selectMode (MidiControllerMap::customMap); };
    buttons[learnOff]->onClick = [this] { selectLearning (false); };
    buttons[learnOn]->onClick = [this] { selectLearning (true); };
}

void MidiCC::refreshFromEngine()
{
    // Several calls before the next paint cost only one read of the map. The repaint is what
    // brings that read about.
    refreshPending = true;
    repaint();
}

void MidiCC::selectMode (int newMode)
{
    controllers.setMode (newMode);
    markMode (newMode);
}

void MidiCC::selectLearning (bool shouldLearn)
{
    controllers.setLearning (shouldLearn);
    markLearning (shouldLearn);
}

void MidiCC::markMode (int mode)
{
    // A mode from an odd state marks nothing and leaves the marks as they are.
    const int marked = MidiCCLayout::buttonForMode (mode);
    if (marked < 0)
        return;
    // Sets the chosen button and clears the others in one pass, so one mode is marked at a time.
    // Mode 1 gives button 1: ccDefault lights, ccOff and ccCustom go dark. The loop needs the mode
    // buttons to stay next to each other in the enum.
    for (int i = MidiCCLayout::ccOff; i <= MidiCCLayout::ccCustom; ++i)
    {
        buttons[(size_t) i]->active = i == marked;
        buttons[(size_t) i]->repaint();
    }
}

void MidiCC::markLearning (bool learning)
{
    const int marked = MidiCCLayout::buttonForLearning (learning);
    for (int i = MidiCCLayout::learnOff; i <= MidiCCLayout::learnOn; ++i)
    {
        buttons[(size_t) i]->active = i == marked;
        buttons[(size_t) i]->repaint();
    }
}

void MidiCC::paint (juce::Graphics& g)
{
    // Done in the parent's paint because JUCE paints children after it, so the new marks already
    // show in this pass.
    if (refreshPending)
    {
        markMode (controllers.getMode());
        markLearning (controllers.isLearning());
    }

    const int w = getWidth();
    const int h = getHeight();
    // A theme outside the valid ones sets no colour, and the box is filled with whatever colour
    // the graphics context holds.
    if (PanelThemes::isValid (theme))
        g.setColour (PanelThemes::accentColour (theme));
    const auto frame = MidiCCLayout::frame (w, h);
    g.fillRoundedRectangle (frame, w * 0.033f);
    g.setColour (juce::Colour (0xffd2d2d2));
    g.drawRoundedRectangle (frame, 12.0f, w * 0.005f);

    // The text height follows the popup: 47 pixels high gives about 20.4. The captions below use
    // the same font and the same white.
    g.setFont (font.withHeight (h / 2.3f));
    g.setColour (juce::Colours::white);
    g.drawText (controlChangeTitle, MidiCCLayout::controlChangeTitle (w, h),
                juce::Justification::centred, true);
    g.drawText (learnTitle, MidiCCLayout::learnTitle (w, h), juce::Justification::centred, true);
    for (const auto& caption : MidiCCLayout::captions (w, h))
        g.drawText (caption.text, caption.box, juce::Justification::centred, false);

    refreshPending = false;
}

// Drawn after the children so that no button can cover the divider. At 440 x 47 it stands at x
// 278.7, from about y 1.4 to 43.7.
void MidiCC::paintOverChildren (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float x = MidiCCLayout::dividerX (w);
    g.setColour (juce::Colour (0xffe6e6e6));
    g.drawLine (x, h * 0.03f, x, h * 0.93f, w * 0.004f);
}

void MidiCC::resized()
{
    const auto bounds = MidiCCLayout::buttonBounds (getWidth(), getHeight());
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (bounds[i]);
}

void MidiCC::visibilityChanged()
{
    // A state restored while the editor was open may have changed the settings since the last
    // paint: every opening shows them as they are.
    if (isVisible())
        refreshFromEngine();
}

void MidiCC::mouseEnter (const juce::MouseEvent&)
{
    DisplaySlotAccess::showReadout (displaySlot, "MIDI CC");
}

void MidiCC::mouseExit (const juce::MouseEvent&)
{
    DisplaySlotAccess::hideReadout (displaySlot);
}

} // namespace zr5
