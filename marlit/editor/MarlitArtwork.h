#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace marlit
{

/** The panel's embedded artwork and font, as the editor's pieces draw them. Images come through
    the framework's image cache, so every fader shares one decoded cap.
*/
struct MarlitArtwork
{
    static juce::Image background();
    static juce::Image faderCap();
    static juce::Image verticalSwitchCap();
    static juce::Image horizontalSwitchCap();
    static juce::Image bypassOverlay();

    /** The printed labels of the panel for the echo in free time or in synced time. */
    static std::unique_ptr<juce::Drawable> labels (bool delaySynced);

    /** The coloured marks printed over the labels (logo, section names' rules). */
    static std::unique_ptr<juce::Drawable> accent();

    /** The products' embedded font. */
    static juce::Font font();
};

} // namespace marlit
