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

#include "standalone/StandaloneFilterApp.h"

#include "engine/AppDataFolder.h"

#include <iostream>

namespace zr5
{

juce::PropertiesFile::Options standaloneSettingsOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.folderName = machineDataFolder()
                             .getChildFile ("KIVO Audio")
                             .getChildFile (applicationName)
                             .getFullPathName();
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

StandaloneFilterApp::StandaloneFilterApp (StandaloneProduct productToRun)
    : product (std::move (productToRun))
{
    appProperties.setStorageParameters (standaloneSettingsOptions (product.name));
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    // Without an X server there is nothing to show; say so instead of failing later.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << product.name << ": cannot open a display" << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    // Watch for a session's quit request before the slow part of the start (devices, processor,
    // editor): a signal that arrives meanwhile is answered once the message loop runs.
    quitSignals = std::make_unique<QuitSignalWatcher> ([this] { systemRequestedQuit(); });

    mainWindow = createWindow();
    mainWindow->setVisible (true);
}

std::unique_ptr<StandaloneFilterWindow> StandaloneFilterApp::createWindow()
{
    StandalonePluginHolder::Options options;
    options.settings = appProperties.getUserSettings();
    options.productName = product.name;
    options.createProcessor = product.createProcessor;
    options.channels = product.channels;

    return std::make_unique<StandaloneFilterWindow> (getApplicationName(), juce::Colours::black,
                                                     std::move (options));
}

void StandaloneFilterApp::shutdown()
{
    quitSignals = nullptr;
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void StandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    // An open dialog, menu or chooser closes first; the request comes again a moment later.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100,
                                     []
                                     {
                                         if (auto* app = juce::JUCEApplicationBase::getInstance())
                                             app->systemRequestedQuit();
                                     });
        return;
    }

    quit();
}

} // namespace zr5
