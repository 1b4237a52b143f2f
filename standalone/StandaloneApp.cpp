// The standalone application of both products: the framework's standalone window and plug-in
// holder, opened on 44.1 kHz and 128-sample blocks. Compiled into each product's standalone
// target, where the product's name and version are defined.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace zr5
{

// Runs the framework's standalone window on settings that the application owns: initialise() opens
// the window, systemRequestedQuit() stores the plug-in's state, and shutdown() closes the window
// and writes the file.
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        // Decoded as UTF-8 explicitly, since a plain char string is expected to be ASCII. The
        // constructor calls this too, so it must not depend on later setup.
        return juce::CharPointer_UTF8 (JucePlugin_Name);
    }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Only a preference: an audio setup saved in the settings by an earlier run comes first.
        juce::AudioDeviceManager::AudioDeviceSetup preferred;
        preferred.sampleRate = 44100.0;
        preferred.bufferSize = 128;

        // The false leaves the settings file owned by appProperties, so the window must not delete
        // it.
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(), juce::Colours::black, appProperties.getUserSettings(), false,
            juce::String(), &preferred);
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // The window goes first because it uses the settings and may still change them while
        // closing; the save then includes that.
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // A quit can arrive while no window exists, and then there is no state to store.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        quit();
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};

} // namespace zr5

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new zr5::StandaloneApp();
}
