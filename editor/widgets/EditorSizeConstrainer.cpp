/*
 * Keeps an editor at sizes whose height is the one its width gives. checkBounds fits a requested
 * resize to that rule beforehand, while editorResized notices a size that breaks it and queues a
 * correction, made later by handleAsyncUpdate. Both paths rely on sizeForWidth, so they agree on
 * the result.
 */
#include "editor/widgets/EditorSizeConstrainer.h"

namespace zr5
{

EditorSizeConstrainer::EditorSizeConstrainer (juce::Component& editorToKeep, int designWidth,
                                              int designHeight, int minWidth, int minHeight)
    : editor (editorToKeep)
{
    // Divided in single precision and only then widened, so the cast in ratio() gives back exactly
    // the same float. The design size is also the upper limit.
    setFixedAspectRatio ((double) ((float) designWidth / (float) designHeight));
    setSizeLimits (minWidth, minHeight, designWidth, designHeight);
}

EditorSizeConstrainer::~EditorSizeConstrainer()
{
    // Drops a queued correction, which would otherwise resize an editor that is being destroyed.
    cancelPendingUpdate();
}

void EditorSizeConstrainer::editorResized()
{
    // The correction's own setSize may lead back here; by then the size matches, so nothing more
    // is queued.
    if (sizeForWidth (editor.getWidth())
        != juce::Point<int> (editor.getWidth(), editor.getHeight()))
        triggerAsyncUpdate();
}

void EditorSizeConstrainer::handleAsyncUpdate()
{
    // The width is read again here, since it may have changed after the correction was queued.
    const auto size = sizeForWidth (editor.getWidth());
    editor.setSize (size.x, size.y);
}

juce::Point<int> EditorSizeConstrainer::sizeForWidth (int width) const noexcept
{
    const auto limited = juce::jlimit (getMinimumWidth(), getMaximumWidth(), width);
    return { limited,
             editorHeightForWidth (limited, ratio(), getMinimumHeight(), getMaximumHeight()) };
}

void EditorSizeConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                         const juce::Rectangle<int>& previousBounds,
                                         const juce::Rectangle<int>& limits, bool isStretchingTop,
                                         bool isStretchingLeft, bool isStretchingBottom,
                                         bool isStretchingRight)
{
    // Copied first because the base class changes bounds in place.
    const auto requested = bounds;
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                   isStretchingLeft, isStretchingBottom,
                                                   isStretchingRight);

    // A size given whole (no edge dragged) is a box to fit in, which the ratio's rounding may
    // not widen: an editor fitting a window into a screen keeps it inside.
    if (! (isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight))
        bounds.setSize (juce::jmin (bounds.getWidth(), requested.getWidth()),
                        juce::jmin (bounds.getHeight(), requested.getHeight()));

    // The widest size of the rules no larger than that.
    auto width = bounds.getWidth();
    // With a ratio of 2 and a box of 502 x 250, widths 502 and 501 both need height 251, so the
    // loop stops at 500 x 250. At the minimum width it stops even if the height still does not
    // fit.
    while (width > getMinimumWidth() && sizeForWidth (width).y > bounds.getHeight())
        --width;

    const auto size = sizeForWidth (width);
    // A dragged left or top edge takes up the change itself, so the opposite edge stays where it
    // was.
    if (isStretchingLeft)
        bounds.setLeft (bounds.getRight() - size.x);
    else
        bounds.setWidth (size.x);

    if (isStretchingTop)
        bounds.setTop (bounds.getBottom() - size.y);
    else
        bounds.setHeight (size.y);
}

} // namespace zr5
