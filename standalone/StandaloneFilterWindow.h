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

#include "standalone/DecoratorConstrainer.h"
#include "standalone/StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zr5
{

/** The standalone app's main window: black, with a close button only and an empty title bar
    (the native window carries the title, the application's name), the "Options" button in its
    title bar, and exactly the processor's editor as its content.

    It creates the plug-in holder (and through it the processor), places itself where it was
    last closed ("windowX", "windowY", clamped into view) or centred on the main display, and
    stores its position when it goes. It is never placed or sized beyond the display's user
    area (see DecoratorConstrainer). Any component of the editor reaches it, and its holder, by
    walking up its parents.
*/
class StandaloneFilterWindow
    : public juce::DocumentWindow
    , private juce::Button::Listener
{
public:
    using PluginInOuts = StandalonePluginHolder::PluginInOuts;

    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                            StandalonePluginHolder::Options holderOptions);
    ~StandaloneFilterWindow() override;

    juce::AudioProcessor* getAudioProcessor() const noexcept
    {
        return pluginHolder->getProcessor();
    }
    juce::AudioDeviceManager& getDeviceManager() const noexcept
    {
        return pluginHolder->getDeviceManager();
    }
    StandalonePluginHolder* getPluginHolder() const noexcept { return pluginHolder.get(); }
    juce::Button& getOptionsButton() noexcept { return optionsButton; }

    /** Deletes and re-creates the processor, resetting it to its default state; the stored
        "filterState" goes, the device setup, mute switch and window position stay.
    */
    void resetToDefaultState();

    void closeButtonPressed() override;
    void parentHierarchyChanged() override;
    void resized() override;

    /** The Options menu: 1 settings, 2 save, 3 load, 4 reset. */
    static juce::PopupMenu createOptionsMenu();
    void handleMenuResult (int result);

private:
    void updateContent();
    /** Places the window at x, y (or where placeWindow() moves it) on a display, shrunk onto it
        where it is larger. */
    void placeOnDisplay (int x, int y);
    void buttonClicked (juce::Button*) override;

    std::unique_ptr<StandalonePluginHolder> pluginHolder;
    juce::TextButton optionsButton;
    juce::String nativeTitle;
    DecoratorConstrainer decoratorConstrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};

} // namespace zr5
