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

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace zr5
{

class StandalonePluginHolder;

/** The standalone window's content: exactly the processor's editor (or the generic editor for a
    processor without one), placed at the top left. The content follows the editor's size, the
    editor transform included, and passes its own size changes to the editor's constraints.
    An editor that grows beyond the display's user area is brought back to the size the
    window can have there.
*/
class MainContentComponent
    : public juce::Component
    , private juce::Value::Listener
    , private juce::ComponentListener
{
public:
    MainContentComponent (juce::ResizableWindow& window, StandalonePluginHolder& holder);
    ~MainContentComponent() override;

    void resized() override;

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    juce::ComponentBoundsConstrainer* getEditorConstrainer() const;

    /** The window's native frame (if any) and its own border (title bar and frame). */
    juce::BorderSize<int> computeBorder() const;

private:
    void valueChanged (juce::Value&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fitToEditor();
    /** When the window holding the editor's size would leave its display, resizes it through
        its constrainer to fit there; returns whether it did.
    */
    bool fitWindowOntoDisplay();
    juce::Rectangle<int> getSizeToContainEditor() const;

    juce::ResizableWindow& owner;
    StandalonePluginHolder& pluginHolder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Value inputMutedValue;
    bool preventResizingEditor = false;
    bool fittingOntoDisplay = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};

} // namespace zr5
