/*
 * Draws a lever switch, picking its picture again at each paint so that a repaint brings in the
 * current theme.
 */
#include "editor/PanelSwitch.h"

namespace zr5
{

PanelSwitch::PanelSwitch (const juce::String& name, ZR5SlidersLookAndFeel* lookAndFeel,
                          ZR5SlidersLookAndFeel::Picture lever, Travel travel, Window window)
    : LeverSwitch (name, name, travel, window)
    , look (lookAndFeel)
    , leverPicture (lever)
{
    setLookAndFeel (lookAndFeel);
}

PanelSwitch::~PanelSwitch()
{
    // JUCE requires a component to let go of a custom look-and-feel before that object is deleted.
    setLookAndFeel (nullptr);
}

void PanelSwitch::paint (juce::Graphics& g)
{
    ZR5SlidersLookAndFeel::pickPicture (look, leverPicture, switchImage);
    paintLever (g, switchImage);
}

} // namespace zr5
