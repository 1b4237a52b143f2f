#pragma once

#include "editor/WaveScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zr5
{

/** The panel's background: the theme's picture, the controls' printed labels, the section names
    and the striped logo, recoloured per theme. Entering bare background empties the readout;
    clicking it calls `onClick` (the panel closes its popups there).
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

    /** The embedded labels variant for the three sync switches (each off or on). */
    static std::unique_ptr<juce::XmlElement> labelVariant (bool syncLfo, bool delaySync, bool snap);

    /** Colour-theme index, written by the panel. */
    int theme = 0;

    std::function<void()> onClick;

    /** The printed labels of the controls; the panel swaps in the variant for the sync switches. */
    std::unique_ptr<juce::XmlElement> labels;

    /** While set, the octave scale replaces the fine scale beside the second oscillator's tune. */
    bool pitchOverlayOn = false;

private:
    std::unique_ptr<juce::XmlElement> headersDocument, logoDocument;
    std::unique_ptr<juce::Drawable> labelsDrawable, headersDrawable, logoDrawable, pitchOverlay;
    std::array<juce::Image, 5> backgrounds;
    juce::Image logoMask;

    juce::Colour labelsColour { 0xffffffff }, headersColour { 0xffffffff },
        logoColour { 0xffffffff };
    float labelsOpacity = 1.0f, logoOpacity = 1.0f, headersOpacity = 1.0f;

    WaveScope** display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BkgComponent)
};

} // namespace zr5
