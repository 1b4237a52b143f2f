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

#include "standalone/QuitSignalWatcher.h"
#include "standalone/StandaloneFilterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zr5
{

/** What makes one product's standalone app differ from the other's. */
struct StandaloneProduct
{
    juce::String name, version;
    juce::Array<StandalonePluginHolder::PluginInOuts> channels;
    StandalonePluginHolder::ProcessorFactory createProcessor;
};

/** The settings file of a product's app: "<name>.settings" in a folder named after the app in
    the products' own folder, machineDataFolder()/KIVO Audio/<name>/. XML, per user, written 3 s
    after the last change; several instances may run at once.
*/
juce::PropertiesFile::Options standaloneSettingsOptions (const juce::String& applicationName);

/** The standalone application of both products: its settings file and its main window. */
class StandaloneFilterApp : public juce::JUCEApplication
{
public:
    explicit StandaloneFilterApp (StandaloneProduct productToRun);

    const juce::String getApplicationName() override { return product.name; }
    const juce::String getApplicationVersion() override { return product.version; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    std::unique_ptr<StandaloneFilterWindow> createWindow();

    StandaloneProduct product;
    juce::ApplicationProperties appProperties;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<QuitSignalWatcher> quitSignals;
};

} // namespace zr5
