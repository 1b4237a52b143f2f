// Marlit's artwork read as drawn: the print is legible over the surface under every label, each
// label is centred on its control inside its readout box, and the pictures have their sizes.

#include "marlit/editor/MarlitArtwork.h"
#include "marlit/editor/PanelLayout.h"

#include <gtest/gtest.h>

namespace
{
using namespace marlit;
namespace layout = marlit::PanelLayout;

double luminance (juce::Colour c)
{
    auto channel = [] (juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen())
        + 0.0722 * channel (c.getBlue());
}

/** The print of one echo variant alone, on a transparent design-sized image. */
juce::Image printOnly (bool delaySynced)
{
    juce::Image image (juce::Image::ARGB, layout::designWidth, layout::designHeight, true);
    juce::Graphics g (image);
    auto print = MarlitArtwork::labels (delaySynced);
    EXPECT_NE (print, nullptr);
    if (print != nullptr)
        print->draw (g, 1.0f);
    return image;
}

TEST (MarlitArtwork, PicturesHaveTheirDesignSizes)
{
    EXPECT_EQ (MarlitArtwork::background().getBounds(), juce::Rectangle<int> (0, 0, 1700, 414));
    EXPECT_EQ (MarlitArtwork::bypassOverlay().getBounds(), juce::Rectangle<int> (0, 0, 2174, 836));
    EXPECT_NE (MarlitArtwork::accent(), nullptr);
}

TEST (MarlitArtwork, LabelsAreLegibleCentredAndInsideTheirReadoutBoxes)
{
    const auto surface = MarlitArtwork::background();
    for (bool synced : { false, true })
    {
        const auto print = printOnly (synced);
        for (const auto& control : layout::controls())
        {
            const juce::String id (control.id);
            if (id == (synced ? "DELAYLENGTH" : "DELAYLENGTHS"))
                continue;
            SCOPED_TRACE (id + (synced ? " synced" : " free"));
            const auto box = layout::readoutBounds (control);

            // The label's ink in its row, none of it just outside the box (the neighbouring
            // boxes start 6 pixels away).
            juce::Rectangle<int> ink;
            juce::Colour inkColour;
            for (int y = box.getY() - 4; y < box.getBottom() + 4; ++y)
            {
                for (int x = box.getX() - 3; x < box.getRight() + 3; ++x)
                {
                    if (print.getPixelAt (x, y).getAlpha() < 200)
                        continue;
                    EXPECT_TRUE (box.contains (x, y)) << x << ", " << y;
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : ink.getUnion ({ x, y, 1, 1 });
                    inkColour = print.getPixelAt (x, y);
                }
            }
            ASSERT_FALSE (ink.isEmpty());

            // Legible: the ink against the surface under the label, grain averaged out.
            double surfaceLuminance = 0.0;
            for (int y = ink.getY(); y < ink.getBottom(); ++y)
                for (int x = ink.getX(); x < ink.getRight(); ++x)
                    surfaceLuminance += luminance (surface.getPixelAt (x, y));
            surfaceLuminance /= (double) (ink.getWidth() * ink.getHeight());
            EXPECT_GE ((surfaceLuminance + 0.05) / (luminance (inkColour) + 0.05), 4.5);

            const float centre = control.kind == layout::ControlKind::horizontalSwitch
                ? box.toFloat().getCentreX()
                : control.bounds.toFloat().getCentreX();
            EXPECT_NEAR (ink.toFloat().getCentreX(), centre, 1.0f);
        }
    }
}

} // namespace
