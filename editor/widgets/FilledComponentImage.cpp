/*
 * Keeps a component's drawing in an image and redraws it only when it is stale or its physical
 * size has changed. paint() works out that size, calls drawFillingImage() if needed and stretches
 * the result back over the local bounds. Invalidation only clears a flag, so the redraw waits for
 * the next paint().
 */
#include "editor/widgets/FilledComponentImage.h"

namespace zr5
{

juce::Image drawFillingImage (juce::Component& component, juce::Rectangle<int> imageBounds)
{
    const auto bounds = component.getLocalBounds();
    const bool opaque = component.isOpaque();
    juce::Image drawing (opaque ? juce::Image::RGB : juce::Image::ARGB,
                         juce::jmax (1, imageBounds.getWidth()),
                         juce::jmax (1, imageBounds.getHeight()), ! opaque);
    juce::Graphics imageGraphics (drawing);
    auto& context = imageGraphics.getInternalContext();
    // Each axis has its own factor: a 100 by 51 component in a 150 by 77 image is scaled by 1.5
    // across and about 1.51 down.
    context.addTransform (juce::AffineTransform::scale (
        (float) drawing.getWidth() / (float) juce::jmax (1, bounds.getWidth()),
        (float) drawing.getHeight() / (float) juce::jmax (1, bounds.getHeight())));
    if (! opaque)
    {
        context.setFill (juce::Colours::transparentBlack);
        context.fillRect (bounds, true);
        // Restores the default black fill, or the component's drawing would start with a
        // transparent one.
        context.setFill (juce::Colours::black);
    }
    // Ignores the component's alpha here, because paint() applies it when drawing the image;
    // otherwise it would count twice.
    component.paintEntireComponent (imageGraphics, true);
    return drawing;
}

FilledComponentImage::FilledComponentImage (juce::Component& component)
    : owner (component)
{
}

void FilledComponentImage::paint (juce::Graphics& g)
{
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * g.getInternalContext().getPhysicalPixelScaleFactor();

    // The minimum of 1 matches drawFillingImage(); without it an empty component would be redrawn
    // at every paint.
    if (! current || image.getWidth() != juce::jmax (1, imageBounds.getWidth())
        || image.getHeight() != juce::jmax (1, imageBounds.getHeight()))
    {
        image = drawFillingImage (owner, imageBounds);
        current = true;
    }

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    g.drawImageTransformed (
        image,
        juce::AffineTransform::scale ((float) bounds.getWidth() / (float) image.getWidth(),
                                      (float) bounds.getHeight() / (float) image.getHeight()),
        false);
}

bool FilledComponentImage::invalidateAll()
{
    current = false;
    return true;
}

bool FilledComponentImage::invalidate (const juce::Rectangle<int>&)
{
    current = false;
    return true;
}

void FilledComponentImage::releaseResources()
{
    image = {};
    current = false;
}

} // namespace zr5
