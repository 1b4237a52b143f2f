#pragma once

#include "editor/WaveScope.h"
#include "engine/fx/ScopeRing.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XvfbAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace test
{

/** A ring whose newest 256 samples are firstHalf for the older 128 and secondHalf for the newer. */
inline void fillRing (zr5::ScopeRing& ring, float firstHalf, float secondHalf)
{
    std::vector<float> block (256);
    std::fill (block.begin(), block.begin() + 128, firstHalf);
    std::fill (block.begin() + 128, block.end(), secondHalf);
    ring.append (block.data(), (int) block.size());
}

/** A window on screen that holds one component over its whole area. */
struct TestWindow : juce::Component
{
    explicit TestWindow (juce::Component& content, int width, int height)
    {
        prepareBareXServer();
        setOpaque (true);
        addAndMakeVisible (content);
        setBounds (40, 40, width, height);
        content.setBounds (getLocalBounds());
        addToDesktop (0);
        setVisible (true);
    }

    ~TestWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

/** The display's next GL frame, read back; invalid if none came within the time. */
inline juce::Image captureWave (zr5::WaveScope& scope)
{
    scope.requestWaveCapture();
    juce::Image frame;
    pumpUntil (
        [&]
        {
            frame = scope.takeWaveCapture();
            return frame.isValid();
        });
    return frame;
}

/** The row (from the top) of the brightest pixel of a column. */
inline int brightestRow (const juce::Image& image, int x)
{
    int best = -1;
    float bestBrightness = -1.0f;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto c = image.getPixelAt (x, y);
        const float brightness = c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue();
        if (brightness > bestBrightness)
        {
            bestBrightness = brightness;
            best = y;
        }
    }
    return best;
}

} // namespace test
