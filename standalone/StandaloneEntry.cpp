// The entry of each product's standalone app: the product's name, version and channel
// configurations, and its plug-in factory. Compiled into each product's standalone target, where
// the product's name, ZR5_APP_VERSION and (for a product that has them) ZR5_CHANNEL_CONFIGURATIONS
// are defined.

#include "standalone/StandaloneFilterApp.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

namespace
{
// Before main: a session may ask the app to quit while it is still loading and opening its display.
[[maybe_unused]] const bool quitSignalsCaught = []
{
    zr5::QuitSignalWatcher::catchQuitSignals();
    return true;
}();
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    zr5::StandaloneProduct product;
    product.name = juce::CharPointer_UTF8 (JucePlugin_Name);
    product.version = ZR5_APP_VERSION;
#ifdef ZR5_CHANNEL_CONFIGURATIONS
    const zr5::StandalonePluginHolder::PluginInOuts channels[] = { ZR5_CHANNEL_CONFIGURATIONS };
    product.channels.addArray (channels, juce::numElementsInArray (channels));
#endif
    product.createProcessor = []
    { return juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone); };

    return new zr5::StandaloneFilterApp (std::move (product));
}
