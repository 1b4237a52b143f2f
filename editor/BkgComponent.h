#pragma once

#include "editor/BackgroundPictures.h"
#include "editor/WaveScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zr5
{

/** The panel's background: the theme's picture, the controls' printed labels, the section names
    and the striped logo, recoloured per theme. Entering bare background empties the readout;
    clicking it calls `onClick` (the panel closes its popups there).

    It is buffered like a component drawn to an image of itself, but the image is shared through
    BackgroundPictures: an editor opened again with the same theme, labels and size draws the
    picture an earlier one made. Its paint therefore depends on nothing but `theme`, `labels`,
    `pitchOverlayOn` and the size it is drawn at.
*/
class BkgComponent : public juce::Component
{
public:
    explicit BkgComponent (WaveScope** displaySlot);
    ~BkgComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    /** The embedded labels variant for the three sync switches (each off or on), shared: every
        background of the process holds the same document for a variant.
    */
    static std::shared_ptr<const juce::XmlElement> labelVariant (bool syncLfo, bool delaySync,
                                                                 bool snap);

    /** Colour-theme index, written by the panel. */
    int theme = 0;

    std::function<void()> onClick;

    /** The printed labels of the controls; the panel swaps in the variant for the sync switches. */
    std::shared_ptr<const juce::XmlElement> labels;

    /** While set, the octave scale replaces the fine scale beside the second oscillator's tune. */
    bool pitchOverlayOn = false;

private:
    class SharedDrawing;

    /** What the drawing at this size and scale is found by; its theme is -1 (nothing shared)
        for an index outside the five themes, whose paint keeps the previous paint's colours.
    */
    BackgroundPictures::Key drawingKey (juce::Rectangle<int> bounds, float scale) const;

    /** The drawing values of a valid theme (colours and opacities), as a paint sets them; a
        drawing found shared sets them too, so a later paint for an odd index keeps them.
    */
    void takeThemeValues();

    std::shared_ptr<const juce::XmlElement> headersDocument, logoDocument;
    std::unique_ptr<juce::Drawable> labelsDrawable, headersDrawable, logoDrawable, pitchOverlay;
    juce::Image logoMask;

    juce::Colour labelsColour { 0xffffffff }, headersColour { 0xffffffff },
        logoColour { 0xffffffff };
    float labelsOpacity = 1.0f, logoOpacity = 1.0f, headersOpacity = 1.0f;

    WaveScope** display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BkgComponent)
};

} // namespace zr5
