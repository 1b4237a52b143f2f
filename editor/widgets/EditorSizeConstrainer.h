#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace zr5
{

/** The height that goes with a width in an editor that scales a fixed design as a whole and
    stores only its width (as a scale): the height a host's size check gives that width (the
    framework's VST3 wrapper: the width over the ratio in single precision, rounded up), inside
    the height limits. An editor made again from its stored width then has exactly the size it
    was closed at, and a host that checks that size leaves it as it is; any second rounding trims
    it a pixel on every reopening.
*/
inline int editorHeightForWidth (int width, float ratio, int minHeight, int maxHeight) noexcept
{
    return juce::jlimit (minHeight, maxHeight, (int) std::ceil ((float) width / ratio));
}

/** Such an editor's resize rules: the design's ratio and the size limits, which hosts read from
    it, and a resize as the framework's ratio keeping makes it (a size given whole no larger than
    it was given), then the widest size of the rules that is no larger (so a window fitted into a
    screen stays inside it).

    A host's own size check keeps two heights for some widths (the framework's wrapper rounds up
    one way and the other): a size with the other height is corrected once the host's resize is
    over (inside it the wrapper passes no change of the editor on to the host's window), so that
    the size an editor closes at is always the one it opens at again.
*/
class EditorSizeConstrainer
    : public juce::ComponentBoundsConstrainer
    , private juce::AsyncUpdater
{
public:
    /** The rules of this editor, which owns them. */
    EditorSizeConstrainer (juce::Component& editor, int designWidth, int designHeight, int minWidth,
                           int minHeight);
    ~EditorSizeConstrainer() override;

    /** From the editor's resized(): a size the rules give another height is corrected later. */
    void editorResized();

    /** Width over height in single precision, as hosts take it. */
    float ratio() const noexcept { return (float) getFixedAspectRatio(); }

    /** The size of an editor this wide, the width brought inside the limits. */
    juce::Point<int> sizeForWidth (int width) const noexcept;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop,
                      bool isStretchingLeft, bool isStretchingBottom,
                      bool isStretchingRight) override;

private:
    void handleAsyncUpdate() override;

    juce::Component& editor;
};

} // namespace zr5
