#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** Holder of the faders' and switches' pictures, one set per colour theme. It draws nothing
    itself: the controls pick their picture here by `theme` at every paint.
*/
class ZR5SlidersLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum class Picture
    {
        faderCap,
        verticalSwitch,
        horizontalSwitch
    };

    ZR5SlidersLookAndFeel();

    /** The picture of the kind for the current theme (theme 0's for an index outside 0..4). */
    juce::Image picture (Picture kind) const;

    /** A control's current picture made to follow the theme, as its paint does first: replaced
        when the theme's picture differs, released when there is none (or no look).
    */
    static void pickPicture (const ZR5SlidersLookAndFeel* look, Picture kind, juce::Image& current);

    /** Colour-theme index 0..4, written by the panel. */
    int theme = 0;

private:
    /** The pictures fetched so far, by kind and theme (shared with every editor, PanelArt). */
    mutable std::array<std::array<juce::Image, 5>, 3> pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZR5SlidersLookAndFeel)
};

} // namespace zr5
