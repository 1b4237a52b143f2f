/*
  ==============================================================================

   This file is part of the JUCE library.
   Copyright (c) 2022 - Raw Material Software Limited

   JUCE is an open source library subject to commercial or open-source
   licensing.

   By using JUCE, you agree to the terms of both the JUCE 7 End-User License
   Agreement and JUCE Privacy Policy.

   End User License Agreement: www.juce.com/juce-7-licence
   Privacy Policy: www.juce.com/juce-privacy-policy

   Or: You may also use this code under the terms of the GPL v3 (see
   www.gnu.org/licenses).

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================

   Adapted from JUCE's standalone plug-in wrapper for ZR-5 and ZR-5 Marlit by
   KIVO Audio, and distributed under the GPL v3 or later.

  ==============================================================================
*/

#include "standalone/DecoratorConstrainer.h"

#include "standalone/MainContentComponent.h"
#include "standalone/WindowPlacement.h"

namespace zr5
{

void DecoratorConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                        const juce::Rectangle<int>& previousBounds,
                                        const juce::Rectangle<int>& limits, bool isStretchingTop,
                                        bool isStretchingLeft, bool isStretchingBottom,
                                        bool isStretchingRight)
{
    auto* decorated =
        contentComponent != nullptr ? contentComponent->getEditorConstrainer() : nullptr;

    if (decorated == nullptr)
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop,
                                                 isStretchingLeft, isStretchingBottom,
                                                 isStretchingRight);
        return;
    }

    const auto border = contentComponent->computeBorder();
    const auto requestedBounds = bounds;

    border.subtractFrom (bounds);
    decorated->checkBounds (bounds, border.subtractedFrom (previousBounds), limits, isStretchingTop,
                            isStretchingLeft, isStretchingBottom, isStretchingRight);
    border.addTo (bounds);
    bounds = bounds.withPosition (requestedBounds.getPosition());

    if (isStretchingTop && ! isStretchingBottom)
        bounds = bounds.withBottomY (previousBounds.getBottom());

    if (! isStretchingTop && isStretchingBottom)
        bounds = bounds.withY (previousBounds.getY());

    if (isStretchingLeft && ! isStretchingRight)
        bounds = bounds.withRightX (previousBounds.getRight());

    if (! isStretchingLeft && isStretchingRight)
        bounds = bounds.withX (previousBounds.getX());

    // A move keeps its size and goes where it is dragged (another display included); a change
    // of size stays inside the display's user area.
    const auto stretching =
        isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight;
    if (! stretching && bounds.getWidth() == previousBounds.getWidth()
        && bounds.getHeight() == previousBounds.getHeight())
        return;

    const HeldEdges held { isStretchingRight && ! isStretchingLeft,
                           isStretchingBottom && ! isStretchingTop,
                           isStretchingLeft && ! isStretchingRight,
                           isStretchingTop && ! isStretchingBottom };
    const auto fitted =
        fitWindowIntoArea (bounds, border, decorated->getFixedAspectRatio(), limits, held);

    if (fitted.getWidth() == bounds.getWidth() && fitted.getHeight() == bounds.getHeight())
    {
        bounds = fitted;
        return;
    }

    // The smaller size, as the editor takes it, keeping the held edges.
    auto content = border.subtractedFrom (fitted);
    decorated->checkBounds (content, border.subtractedFrom (previousBounds), limits, false, false,
                            false, false);
    border.addTo (content);
    bounds = fitted.withSize (content.getWidth(), content.getHeight());

    if (held.right)
        bounds.setX (fitted.getRight() - bounds.getWidth());
    if (held.bottom)
        bounds.setY (fitted.getBottom() - bounds.getHeight());
}

} // namespace zr5
