#pragma once

#include "presets/FactoryContent.h"
#include "presets/LibraryFolders.h"
#include "presets/PresetMatching.h"

#include <juce_core/juce_core.h>

namespace zr5
{

class TestSynthAudioProcessor;

/** Loads a preset file into the processor: its parameters, then its other values (the chorus
    amount, LFO fade, chaos and the arpeggiator's settings), which the processor takes whether an
    editor is open or not and an open editor is then shown.

    Does nothing when the path is empty, names a folder or a missing file, or does not parse.
    Each parameter the file sets changes inside its own begin/end change gesture; "Output" and the
    chorus switch are never set from a file. Then the file becomes the current preset. Returns
    true when the file was read and loaded.
*/
bool loadPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile);

/** Loads the default preset of a fresh instance, as loadPresetFile() does, on the thread that
    prepares it. Off the message thread the parameters, the sound and a state saved from then on
    take the values at once, without telling the host; the housekeeping timer then announces,
    through announceDefaultPreset(), each value nothing has changed since.
*/
void loadDefaultPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile);

/** Loads the default preset as loadDefaultPresetFile() does off the message thread, while no
    host can have read a parameter (a plug-in's processor being made): the host reads the values
    when it sets up its controller, so nothing is announced, ever.
*/
void loadDefaultPresetBeforeAnyHost (TestSynthAudioProcessor& processor,
                                     const juce::File& presetFile);

/** On the message thread: tells the host the default preset's values that are still current,
    once after loadDefaultPresetFile() kept them back, unless a state was restored since. */
void announceDefaultPreset (TestSynthAudioProcessor& processor);

/** The extras a load of this file gives, over the processor's current ones, as the processor
    takes them, or nothing when the file does not load.
*/
std::optional<PresetExtras> presetExtrasAfterLoading (TestSynthAudioProcessor& processor,
                                                      const juce::File& presetFile);

/** The processor's own settings beyond the host parameters, as a preset file holds them. */
PresetExtras currentPresetExtras (TestSynthAudioProcessor& processor);

/** Writes the processor's current sound to a preset file and returns the file actually written
    (its name may have been cleaned), or an empty File when nothing was written.
*/
juce::File writePresetFile (TestSynthAudioProcessor& processor, const juce::File& target);

/** The processor's current sound as a preset file holds it. */
PresetSound currentPresetSound (TestSynthAudioProcessor& processor);

/** The processor's parameters as the preset files see them, in host order. */
std::vector<PresetParameterInfo> presetParametersOf (TestSynthAudioProcessor& processor);

/** Writes the INIT preset and the factory packs wherever they are missing, into the folders of
    SharedConstants.h; never touches a file that exists. Returns the files written.
*/
juce::Array<juce::File> installFactoryContent (TestSynthAudioProcessor& processor);

/** The preset library's folders: presetsFolder(), settingsFolder() and the factory packs. */
LibraryFolders libraryFolders();

//==============================================================================
/** Makes the file the current preset; touches nothing else. */
void setCurrentPresetFile (TestSynthAudioProcessor& processor, const juce::File& presetFile);

/** The current preset, or an empty File when the stored path points outside the presets and
    settings folders.
*/
juce::File presetFileFor (TestSynthAudioProcessor& processor);

/** Sets one text property on the root of the parameter tree's state; parameter values and other
    properties stay as they are.
*/
void setStateAttribute (TestSynthAudioProcessor& processor, const juce::String& name,
                        const juce::String& value);

/** Remembers the selected packs in the state ("LAST_PACKS"). */
void saveLastPacks (TestSynthAudioProcessor& processor, const juce::Array<juce::File>& packs);

/** The remembered packs that still exist inside the presets folder, in their order. */
juce::Array<juce::File> loadLastPacks (TestSynthAudioProcessor& processor);

} // namespace zr5
