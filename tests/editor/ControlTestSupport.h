#pragma once

#include "editor/WaveScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace test
{

/** A mouse event at the middle of a component, for calling its handlers directly. */
inline juce::MouseEvent mouseEventOn (juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             centre,
             juce::ModifierKeys(),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             now,
             centre,
             now,
             1,
             false };
}

/** The component painted over black, as the panel shows it. */
inline juce::Image paintOverBlack (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    c.paintEntireComponent (g, true);
    return image;
}

/** The brightest channel value over the whole image: an icon's opacity times 255. */
inline int brightest (const juce::Image& image)
{
    int best = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            best = std::max ({ best, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue() });
        }
    return best;
}

/** Whether two images hold the same pixels. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** A display in a slot, as the panel holds it. */
struct DisplayInSlot
{
    std::atomic<bool> introPending { false };
    zr5::WaveScope display { nullptr, &introPending };
    zr5::WaveScope* slotContent = &display;
    zr5::WaveScope** slot = &slotContent;
};

/** A fixture whose controls write into a display in a slot. */
struct WithDisplay : ::testing::Test
{
    DisplayInSlot display;
    zr5::WaveScope& scope = display.display;
};

} // namespace test
