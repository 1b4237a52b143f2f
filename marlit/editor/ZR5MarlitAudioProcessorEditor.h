#pragma once

#include "editor/widgets/EditorSizeConstrainer.h"
#include "marlit/editor/TopLevelComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace marlit
{

class ZR5MarlitAudioProcessor;

/** ZR-5 Marlit's editor: the panel drawn at its 1700 x 414 design and scaled as a whole to the
    editor's size, which the host may change within 850 x 207 .. 1700 x 414 at the design's
    ratio. The scale lives in the processor (saved with the session): read when the editor
    opens, written on every resize.
*/
class ZR5MarlitAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    ZR5MarlitAudioProcessorEditor (ZR5MarlitAudioProcessor& processor,
                                   juce::AudioProcessorValueTreeState& parameters,
                                   std::atomic<float>* guiScale);
    ~ZR5MarlitAudioProcessorEditor() override;

    void resized() override;

    TopLevelComponent& getPanel() noexcept { return panel; }

private:
    /** The resize rules: each width has one height, the one it is reopened at. */
    zr5::EditorSizeConstrainer sizeRules;
    [[maybe_unused]] ZR5MarlitAudioProcessor& processor;
    std::atomic<float>* guiScale;
    TopLevelComponent panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZR5MarlitAudioProcessorEditor)
};

} // namespace marlit
