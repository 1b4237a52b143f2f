#include "engine/midi/MidiControllerMap.h"

#include <cmath>

namespace zr5
{

int MidiControllerMap::parameterIndexOf (const juce::String& parameterId) noexcept
{
    for (size_t i = 0; i < parameterIds.size(); ++i)
        if (parameterId == parameterIds[i])
            return (int) i;

    return -1;
}

MidiControllerMap::ParameterList
MidiControllerMap::parametersFrom (juce::AudioProcessorValueTreeState& tree)
{
    ParameterList list {};
    for (size_t i = 0; i < parameterIds.size(); ++i)
        list[i] = tree.getParameter (parameterIds[i]);
    return list;
}

MidiControllerMap::MidiControllerMap (const ParameterList& parametersToMove,
                                      const juce::File& configFile)
    : parameters (parametersToMove)
    , file (configFile)
{
    const auto result = MidiConfigFile::read (file);

    for (size_t i = 0; i < midiCcMap.size(); ++i)
        midiCcMap[i].store (result.entries[i], std::memory_order_relaxed);

    fileIntact = ! result.existed || result.intact;
}

MidiControllerMap::~MidiControllerMap()
{
    if (mayWrite())
        writeFile();
}

//==============================================================================
void MidiControllerMap::handleMidi (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
        handleEvent (metadata.data, metadata.numBytes);
}

void MidiControllerMap::handleEvent (const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 3)
        return;

    const auto status = data[0] & 0xf0;

    if (status == 0xe0)
    {
        pitchWheelFactor = pitchWheelFactorFor ((data[2] & 0x7f) * 128 + (data[1] & 0x7f));
    }
    else if (status == 0xb0)
    {
        handleController (data[1] & 0x7f, (float) (data[2] & 0x7f) / 128.0f);
    }
}

float MidiControllerMap::pitchWheelFactorFor (int wheelPosition) noexcept
{
    // The centre is 8190, so the wheel at rest (8192) gives 2^(2/8192); stored maps and sounds
    // were tuned with it.
    const float exponent = (float) (wheelPosition - 8190) / 8192.0f;
    return std::exp2 (exponent);
}

void MidiControllerMap::handleController (int controller, float value) noexcept
{
    if (midiLearn.load (std::memory_order_relaxed))
    {
        const auto target = learnTarget.load (std::memory_order_relaxed);

        if (target >= 0 && target < numParameters)
        {
            midiCcMap[(size_t) target].store (controller, std::memory_order_relaxed);
            learntSinceRead.store (true, std::memory_order_relaxed);
            setParameter (target, value);
        }

        midiMapPending.store (true, std::memory_order_relaxed);
        return;
    }

    switch (mode.load (std::memory_order_relaxed))
    {
        case defaultMap:
            if (controller == 1)
                modWheel = value;
            else if (controller < numParameters)
                setParameter (controller, value);
            break;

        case customMap:
            for (int i = 0; i < numParameters; ++i)
                if (midiCcMap[(size_t) i].load (std::memory_order_relaxed) == controller)
                    setParameter (i, value);
            break;

        default: break;
    }
}

void MidiControllerMap::setParameter (int index, float normalisedValue) noexcept
{
    // On the audio thread the host hears of the change with this very block (the VST3 wrapper
    // hands it over as an output parameter change of the block) and records it as it records a
    // processor's own moves. A change gesture is a user's hold on a control: it belongs to the
    // host's UI thread, and the wrapper drops one begun on any other.
    if (auto* parameter = parameters[(size_t) index])
        parameter->setValueNotifyingHost (normalisedValue);
}

//==============================================================================
void MidiControllerMap::setLearnTarget (const juce::String& parameterId) noexcept
{
    setLearnTargetIndex (parameterIndexOf (parameterId));
}

void MidiControllerMap::setLearnTargetIndex (int parameterIndex) noexcept
{
    learnTarget.store (juce::isPositiveAndBelow (parameterIndex, numParameters) ? parameterIndex
                                                                                : -1,
                       std::memory_order_relaxed);
}

int MidiControllerMap::getEntry (int index) const noexcept
{
    if (! juce::isPositiveAndBelow (index, numEntries))
        return noController;

    return midiCcMap[(size_t) index].load (std::memory_order_relaxed);
}

//==============================================================================
bool MidiControllerMap::saveIfPending()
{
    if (isLearning() || ! midiMapPending.exchange (false))
        return false;

    return mayWrite() && writeFile();
}

MidiConfigFile::Entries MidiControllerMap::snapshot() const noexcept
{
    MidiConfigFile::Entries copy;
    for (size_t i = 0; i < copy.size(); ++i)
        copy[i] = midiCcMap[i].load (std::memory_order_relaxed);
    return copy;
}

bool MidiControllerMap::mayWrite() const noexcept
{
    // A damaged file read as "no controller" where it was damaged; writing that back would
    // replace the user's file with a map nobody taught, so only a learnt assignment does.
    return fileIntact || learntSinceRead.load (std::memory_order_relaxed);
}

bool MidiControllerMap::writeFile()
{
    if (! MidiConfigFile::write (file, snapshot()))
        return false;

    fileIntact = true;
    return true;
}

} // namespace zr5
