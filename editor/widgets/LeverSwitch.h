#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zr5
{

/** The two-position switches of both products' panels: a lever picture that slides to the far
    end of a rounded window or back to its start. A sideways lever sits at the right when on, an
    upright one at the top when on. The subclasses bring the picture and paint through
    paintLever().
*/
class LeverSwitch : public juce::ToggleButton
{
public:
    enum class Travel
    {
        sideways,
        upright,
    };

    /** The window the lever shows through, from the component's top left. */
    struct Window
    {
        float width, height, cornerRadius;
    };

    /** @param buttonName   the button's name and text (may be empty)
        @param componentId  its component ID, the parameter it switches */
    LeverSwitch (const juce::String& buttonName, const juce::String& componentId, Travel travel,
                 Window window);

    /** Where a lever leaves room - lever of the room along its travel: at the far end (room -
        lever) or at the start (0). */
    static int leverOffset (int room, int lever, bool atFarEnd) noexcept
    {
        return (room - lever) * (atFarEnd ? 1 : 0);
    }

    /** The lever's left (sideways) or top (upright) edge for a state, for a picture this long
        along the travel. */
    int leverOffsetFor (int leverLength, bool on) const noexcept;

protected:
    /** Clips to the window and draws the lever where the current state puts it. */
    void paintLever (juce::Graphics& g, const juce::Image& lever) const;

private:
    Travel travel;
    Window window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LeverSwitch)
};

} // namespace zr5
