// The plug-in factory of ZR-5 Marlit.

#include "marlit/ZR5MarlitAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new marlit::ZR5MarlitAudioProcessor();
}
