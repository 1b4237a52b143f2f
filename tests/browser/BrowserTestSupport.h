#pragma once

#include "LibraryFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace zr5
{

/** The component drawn into an image over an opaque background (transparent by default). */
inline juce::Image render (juce::Component& component,
                           juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                       juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

/** The pixel as opaque 0xAARRGGBB. */
inline juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

/** True when the two colours differ by at most `tolerance` in every channel. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance
        && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** How many pixels of the area have exactly this colour (alpha included). */
inline int countColour (const juce::Image& image, juce::Colour colour,
                        juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) == colour;
    return count;
}

/** A mouse event on the component, for calling its enter and exit handlers directly. */
inline juce::MouseEvent mouseEventOn (juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return { source,
             {},
             {},
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             juce::Time::getCurrentTime(),
             {},
             juce::Time::getCurrentTime(),
             1,
             false };
}

/** Writes a screenshot into ZR5_SCREENSHOT_DIR when that is set. */
inline void writeScreenshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ZR5_SCREENSHOT_DIR", {});
    if (! juce::File::isAbsolutePath (folder))
        return;

    const auto target = juce::File (folder).getChildFile (name + ".png");
    target.deleteFile();
    juce::FileOutputStream out (target);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** A PNG picture of stripes: blue, then green, then red columns, in the given size. */
inline juce::File stripedPicture (const juce::File& target, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::lime);
    const int side = juce::jmin (width, height);
    g.setColour (juce::Colours::blue);
    g.fillRect (0, 0, (width - side) / 2, height);
    g.setColour (juce::Colours::red);
    g.fillRect ((width + side) / 2, 0, width, height);

    target.getParentDirectory().createDirectory();
    target.deleteFile();
    juce::FileOutputStream out (target);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return target;
}

} // namespace zr5
