// The plug-in factory of ZR-5: every wrapper and the standalone app create the processor here.

#include "processor/TestSynthAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new zr5::TestSynthAudioProcessor();
}
