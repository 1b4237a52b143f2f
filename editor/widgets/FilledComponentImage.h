#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** A component drawn whole into a new image of this size in physical pixels, its drawing
    stretched on each axis to fill the image. A context scaled unevenly (an editor whose height
    is rounded apart from its width) names one pixel scale; at that scale on both axes the
    drawing would leave the image's last row or column part empty, a dim line at its edge.
*/
juce::Image drawFillingImage (juce::Component& component, juce::Rectangle<int> imageBounds);

/** The framework's buffered drawing (setBufferedToImage) at the context's pixel scale, drawn by
    drawFillingImage(): the whole component again after any repaint of it. For components that
    cover a scaled panel, whose edges are the editor's.
*/
class FilledComponentImage : public juce::CachedComponentImage
{
public:
    explicit FilledComponentImage (juce::Component& owner);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& owner;
    juce::Image image;
    bool current = false;
};

} // namespace zr5
