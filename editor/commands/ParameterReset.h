#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace zr5
{

class TestSynthAudioProcessor;

/** RESET: every host parameter back to its default, then the INIT preset.

    The output dips around the change; each parameter, in the processor's list order, reaches the
    host as one complete gesture (begin, default value notifying the host, end). Then
    refreshControllerView runs (the MIDI CC panel re-reads its settings on its next paint) and the
    INIT preset of the settings folder is loaded and made the current preset: by loadInit when
    given (the preset bar, which then shows it), else by loadInitPreset(). Message thread.
*/
void resetAllParameters (TestSynthAudioProcessor& processor,
                         const std::function<void()>& refreshControllerView,
                         const std::function<void()>& loadInit = {});

/** The INIT preset becomes the current preset and is loaded; its name is the file's own name. */
void loadInitPreset (TestSynthAudioProcessor& processor);

} // namespace zr5
