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

#include "standalone/MainContentComponent.h"

#include "standalone/StandalonePluginHolder.h"

namespace zr5
{

namespace
{
juce::AudioProcessorEditor* createEditorFor (juce::AudioProcessor& processor)
{
    if (processor.hasEditor())
        return processor.createEditorIfNeeded();

    return new juce::GenericAudioProcessorEditor (processor);
}
} // namespace

MainContentComponent::MainContentComponent (juce::ResizableWindow& window,
                                            StandalonePluginHolder& holder)
    : owner (window)
    , pluginHolder (holder)
{
    // Every button drawn with the default look, the message boxes' included, is black.
    juce::LookAndFeel::getDefaultLookAndFeel().setColour (juce::TextButton::buttonColourId,
                                                          juce::Colours::black);

    if (auto* processor = pluginHolder.getProcessor())
        editor.reset (createEditorFor (*processor));

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    inputMutedValue.referTo (pluginHolder.getMuteInputValue());

    if (pluginHolder.getProcessorHasPotentialFeedbackLoop())
        inputMutedValue.addListener (this);

    fitToEditor();
}

MainContentComponent::~MainContentComponent()
{
    if (editor != nullptr)
    {
        editor->removeComponentListener (this);

        if (auto* processor = pluginHolder.getProcessor())
            processor->editorBeingDeleted (editor.get());

        editor = nullptr;
    }
}

void MainContentComponent::resized()
{
    if (editor == nullptr)
        return;

    const auto r = getLocalBounds();
    const auto newPos = r.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());

    if (preventResizingEditor)
    {
        editor->setTopLeftPosition (newPos.roundToInt());
        return;
    }

    editor->setBoundsConstrained (
        editor->getLocalArea (this, r.toFloat()).withPosition (newPos).toNearestInt());

    // An editor that cannot take the new size (one already at its largest) keeps its own, and
    // the window follows it back rather than showing an empty margin.
    if (getSizeToContainEditor().getWidth() != getWidth()
        || getSizeToContainEditor().getHeight() != getHeight())
        componentMovedOrResized (*editor, false, true);
}

juce::ComponentBoundsConstrainer* MainContentComponent::getEditorConstrainer() const
{
    return editor != nullptr ? editor->getConstrainer() : nullptr;
}

juce::BorderSize<int> MainContentComponent::computeBorder() const
{
    juce::BorderSize<int> nativeFrame;

    if (auto* peer = owner.getPeer())
        if (const auto frameSize = peer->getFrameSizeIfPresent())
            nativeFrame = *frameSize;

    return nativeFrame.addedTo (owner.getContentComponentBorder());
}

void MainContentComponent::valueChanged (juce::Value&)
{
    fitToEditor();
}

void MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // An editor grown past the screen (by its corner, or filling a window that the window
    // manager made larger) takes the size the window can have there; that resize of the
    // editor comes back through here.
    if (wasResized && ! preventResizingEditor && owner.getContentComponent() == this
        && fitWindowOntoDisplay())
        return;

    const juce::ScopedValueSetter<bool> scope (preventResizingEditor, true);
    fitToEditor();
}

bool MainContentComponent::fitWindowOntoDisplay()
{
    auto* constrainer = owner.getConstrainer();

    if (constrainer == nullptr || fittingOntoDisplay)
        return false;

    const auto border = owner.getContentComponentBorder();
    const auto size = getSizeToContainEditor();
    const auto wanted = owner.getBounds().withSize (size.getWidth() + border.getLeftAndRight(),
                                                    size.getHeight() + border.getTopAndBottom());

    juce::BorderSize<int> nativeFrame;
    if (auto* peer = owner.getPeer())
        if (const auto frameSize = peer->getFrameSizeIfPresent())
            nativeFrame = *frameSize;

    const auto* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint (wanted.getCentre());

    if (display == nullptr || display->userArea.contains (nativeFrame.addedTo (wanted)))
        return false;

    // The window's constrainer fits it into the display, keeping its top left corner.
    const juce::ScopedValueSetter<bool> scope (fittingOntoDisplay, true);
    constrainer->setBoundsForComponent (&owner, wanted, false, false, true, true);
    return true;
}

void MainContentComponent::fitToEditor()
{
    if (editor == nullptr)
        return;

    const auto rect = getSizeToContainEditor();
    setSize (rect.getWidth(), rect.getHeight());
}

juce::Rectangle<int> MainContentComponent::getSizeToContainEditor() const
{
    if (editor == nullptr)
        return {};

    return getLocalArea (editor.get(), editor->getLocalBounds());
}

} // namespace zr5
