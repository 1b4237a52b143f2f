/*
 * Paints a lever switch with the cap picture it was given, while the base class keeps the travel
 * and window.
 */
#include "marlit/editor/CapSwitch.h"

namespace marlit
{

CapSwitch::CapSwitch (const juce::String& parameterID, const juce::Image& cap, Travel travel,
                      Window window)
    : LeverSwitch ({}, parameterID, travel, window)
    , capImage (cap)
{
    setBufferedToImage (true);
}

void CapSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    paintLever (g, capImage);
}

} // namespace marlit
