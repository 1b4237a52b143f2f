/*
 * Hosts the panel at its fixed design size and fits it to the editor with a transform alone. The
 * constructor turns the stored scale into a size, and setSize then leads to resized(), which
 * scales the panel and stores the scale again.
 */
#include "marlit/editor/ZR5MarlitAudioProcessorEditor.h"

#include "marlit/editor/PanelLayout.h"

#include "marlit/ZR5MarlitAudioProcessor.h"

namespace marlit
{

ZR5MarlitAudioProcessorEditor::ZR5MarlitAudioProcessorEditor (
    ZR5MarlitAudioProcessor& p, juce::AudioProcessorValueTreeState& parameters,
    std::atomic<float>* scale)
    : juce::AudioProcessorEditor (p)
    , sizeRules (*this, PanelLayout::designWidth, PanelLayout::designHeight,
                 (int) ((float) PanelLayout::designWidth * PanelLayout::minimumScale),
                 PanelLayout::minimumHeight())
    , processor (p)
    , guiScale (scale)
    , panel (p, parameters)
{
    using namespace PanelLayout;

    addAndMakeVisible (panel);
    panel.setBounds (0, 0, designWidth, designHeight);

    // A stored scale from an older or damaged session is brought inside the limits first.
    const auto size = editorSizeForScale (clampScale (guiScale->load()));

    setConstrainer (&sizeRules);
    setResizable (true, true);
    // resized() runs inside this call and overwrites guiScale, so the stored value has to be read
    // before it.
    setSize (size.x, size.y);
}

ZR5MarlitAudioProcessorEditor::~ZR5MarlitAudioProcessorEditor() = default;

void ZR5MarlitAudioProcessorEditor::resized()
{
    sizeRules.editorResized();

    using namespace PanelLayout;
    // Each axis has its own factor, so a height rounded to whole pixels is still filled to the
    // edge; 850 x 207 gives 0.5 on both.
    panel.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth,
                                                      (float) getHeight() / (float) designHeight));
    guiScale->store (scaleForWidth (getWidth()));
}

} // namespace marlit
