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

#include "standalone/StandaloneFilterWindow.h"

#include "standalone/MainContentComponent.h"
#include "standalone/NativeWindowTitle.h"
#include "standalone/WindowPlacement.h"

namespace zr5
{

namespace
{
/** The app's menus, dialogs and message boxes: black with a translucent white highlight. */
void setApplicationColours()
{
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    lookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::black);
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::black);
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId,
                           juce::Colours::white.withAlpha ((juce::uint8) 0xA6));
}
} // namespace

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title,
                                                juce::Colour backgroundColour,
                                                StandalonePluginHolder::Options holderOptions)
    : DocumentWindow (title, backgroundColour, DocumentWindow::closeButton)
    , optionsButton ("Options")
    , nativeTitle (title)
{
    setConstrainer (&decoratorConstrainer);
    // The title bar drawn here stays empty; the title is given to the native window alone.
    setName ({});

    setTitleBarButtonsRequired (DocumentWindow::closeButton, false);
    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);
    optionsButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    pluginHolder = std::make_unique<StandalonePluginHolder> (std::move (holderOptions));

    updateContent();

    // Resizable first: the border it adds is part of the size that must fit the display.
    if (auto* processor = getAudioProcessor())
        if (auto* editor = processor->getActiveEditor())
            setResizable (editor->isResizable(), false);

    auto storedX = unsetWindowPosition, storedY = unsetWindowPosition;

    if (auto* settings = pluginHolder->getSettings())
    {
        storedX = settings->getIntValue ("windowX", unsetWindowPosition);
        storedY = settings->getIntValue ("windowY", unsetWindowPosition);
    }

    placeOnDisplay (storedX, storedY);
    setApplicationColours();
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    if (auto* settings = pluginHolder->getSettings())
    {
        settings->setValue ("windowX", getX());
        settings->setValue ("windowY", getY());
    }

    pluginHolder->stopPlaying();
    decoratorConstrainer.setMainContentComponent (nullptr);
    clearContentComponent();
    pluginHolder = nullptr;
}

void StandaloneFilterWindow::resetToDefaultState()
{
    pluginHolder->stopPlaying();
    decoratorConstrainer.setMainContentComponent (nullptr);
    clearContentComponent();
    pluginHolder->deletePlugin();

    if (auto* settings = pluginHolder->getSettings())
        settings->removeValue ("filterState");

    // In the order of a first start: the fresh processor is prepared (where a device runs, a
    // synthesizer loads its default preset then) before its editor is built and shows it.
    pluginHolder->createPlugin();
    pluginHolder->startPlaying();
    updateContent();
    // The fresh editor has its first size, which may not fit this display: fitted as at a start.
    placeOnDisplay (getX(), getY());
}

void StandaloneFilterWindow::placeOnDisplay (int x, int y)
{
    setBoundsConstrained (placeWindow (x, y, getWidth(), getHeight(), currentDisplayAreas()));

    // A window larger than its display (a size stored on a larger screen) shrinks onto it.
    decoratorConstrainer.setBoundsForComponent (this, getBounds(), false, false, true, true);
}

void StandaloneFilterWindow::parentHierarchyChanged()
{
    DocumentWindow::parentHierarchyChanged();
    // Window managers, task bars and window lists read it (WM_NAME, _NET_WM_NAME) from every
    // new native window, which would otherwise take the empty name.
    if (auto* peer = getPeer())
        setNativeWindowTitle (*peer, nativeTitle);
}

void StandaloneFilterWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();
    juce::JUCEApplicationBase::quit();
}

void StandaloneFilterWindow::resized()
{
    DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

juce::PopupMenu StandaloneFilterWindow::createOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, TRANS ("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem (2, TRANS ("Save current state..."));
    menu.addItem (3, TRANS ("Load a saved state..."));
    menu.addSeparator();
    menu.addItem (4, TRANS ("Reset to default state"));
    return menu;
}

void StandaloneFilterWindow::handleMenuResult (int result)
{
    switch (result)
    {
        case 1: pluginHolder->showAudioSettingsDialog(); break;
        case 2: pluginHolder->askUserToSaveState(); break;
        case 3: pluginHolder->askUserToLoadState(); break;
        case 4: resetToDefaultState(); break;
        default: break;
    }
}

void StandaloneFilterWindow::updateContent()
{
    auto* content = new MainContentComponent (*this, *pluginHolder);
    decoratorConstrainer.setMainContentComponent (content);
    setContentOwned (content, true);
}

void StandaloneFilterWindow::buttonClicked (juce::Button*)
{
    juce::Component::SafePointer<StandaloneFilterWindow> safeThis (this);

    createOptionsMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&optionsButton),
        [safeThis] (int result)
        {
            if (safeThis != nullptr && result != 0)
                safeThis->handleMenuResult (result);
        });
}

} // namespace zr5
