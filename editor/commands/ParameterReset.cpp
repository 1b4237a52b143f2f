/*
 * Returns the synth to its starting state in two passes: parameter defaults first, then the INIT
 * preset, loaded last so that it lands on top of them.
 */
#include "editor/commands/ParameterReset.h"

#include "processor/PresetLoading.h"
#include "processor/SharedConstants.h"
#include "processor/TestSynthAudioProcessor.h"

namespace zr5
{

void resetAllParameters (TestSynthAudioProcessor& processor,
                         const std::function<void()>& refreshControllerView,
                         const std::function<void()>& loadInit)
{
    // Requested before the first change, so the dip is not asked for only after the sound has
    // begun to jump.
    processor.outputDipRequested.store (true, std::memory_order_relaxed);

    // A copy: a listener reacting to a change must not disturb the walk over the list.
    const auto parameters = processor.getParameters();
    for (auto* parameter : parameters)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        parameter->endChangeGesture();
    }

    if (refreshControllerView)
        refreshControllerView();

    if (loadInit)
        loadInit();
    else
        loadInitPreset (processor);
}

void loadInitPreset (TestSynthAudioProcessor& processor)
{
    // Looked up once, so the file recorded as current is the file that is loaded.
    const auto init = initPresetFile();
    setCurrentPresetFile (processor, init);
    loadPresetFile (processor, init);
}

} // namespace zr5
