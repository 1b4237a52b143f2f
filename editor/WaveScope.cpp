#include "editor/WaveScope.h"

#include <ZR5Art.h>

namespace zr5
{

WaveScope::WaveScope (ScopeFeed& feed, TestSynthAudioProcessor& processor)
    : scopeFeed (feed)
    , owner (processor)
    , frame (juce::ImageCache::getFromMemory (ZR5Art::ZR5_Display_Frame_png,
                                              ZR5Art::ZR5_Display_Frame_pngSize))
{
    setOpaque (true);
}

WaveScope::~WaveScope() = default;

void WaveScope::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (coveredByOverlay)
        return;
    if (frame.isValid())
        g.drawImage (frame, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

} // namespace zr5
