/*
 * Stands in for a sound card in tests, with no thread of its own: audio moves only when a test
 * calls process(), on the calling thread. The type hands out a device by name; the device is then
 * opened with channels, rate and buffer size, and started with a callback. From then on process()
 * passes the test's buffers straight to that callback, until stop() or close() detaches it. The
 * declared buffer size given to the type goes to each device it creates.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace zr5::test
{

/** A stereo in, stereo out audio device that plays only when the test calls process(). It can
    declare a buffer size of its own (0 for a broken driver) whatever it was opened with.
*/
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& deviceName, int declaredBufferSizeToUse,
                     const juce::String& typeName = "Fake")
        : AudioIODevice (deviceName, typeName)
        , declaredBufferSize (declaredBufferSizeToUse)
    {
    }

    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 64, 128, 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& inputChannels,
                       const juce::BigInteger& outputChannels, double newSampleRate,
                       int newBufferSize) override
    {
        activeInputs = inputChannels;
        // Keeps channels 0 and 1 only, as the device is stereo. With bits 0 to 3 requested, the
        // highest bit is 3, so four bits from bit 2 are cleared and 0 and 1 stay.
        activeInputs.setRange (2, activeInputs.getHighestBit() + 1, false);
        activeOutputs = outputChannels;
        activeOutputs.setRange (2, activeOutputs.getHighestBit() + 1, false);
        sampleRate = newSampleRate;
        bufferSize = newBufferSize;
        opened = true;
        return {};
    }

    void close() override
    {
        // Stops first, so the callback hears of the stop while the device still counts as open.
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // A second start does not replace a running callback; stop() has to come first.
        if (newCallback == nullptr || callback != nullptr)
            return;

        // The callback prepares itself before it is stored, so isPlaying() is still false during
        // this call.
        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
    }

    void stop() override
    {
        // The pointer is cleared before the call, so a repeated or nested stop() does not notify
        // the callback twice.
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }

    int getCurrentBufferSizeSamples() override
    {
        // Opened at 256, the device reports 256 if the declared size is -1, but 0 if it is 0.
        return declaredBufferSize >= 0 ? declaredBufferSize : bufferSize;
    }

    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** One device callback with the given buffers, as the driver's thread would make it. */
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
    {
        // Needs a start() before it. The block length is taken from the output, so the input must
        // hold at least as many samples.
        jassert (callback != nullptr);
        callback->audioDeviceIOCallbackWithContext (
            input.getArrayOfReadPointers(), input.getNumChannels(),
            output.getArrayOfWritePointers(), output.getNumChannels(), output.getNumSamples(), {});
    }

private:
    int declaredBufferSize;
    juce::BigInteger activeInputs, activeOutputs;
    double sampleRate = 44100.0;
    int bufferSize = 512;
    bool opened = false;
    // Not owned; null while stopped.
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** A device type with one FakeAudioDevice, which the tests put into the holder's device manager
    before it opens a device, so that it is the only type there.
*/
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (int declaredBufferSizeToUse = -1,
                                  const juce::String& typeName = "Fake")
        : AudioIODeviceType (typeName)
        , declaredBufferSize (declaredBufferSizeToUse)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Fake device" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String& outputName,
                                       const juce::String& inputName) override
    {
        // One matching name is enough, since input and output are the same device.
        if (outputName != "Fake device" && inputName != "Fake device")
            return nullptr;

        // The caller owns the new device.
        return new FakeAudioDevice ("Fake device", declaredBufferSize, getTypeName());
    }

private:
    int declaredBufferSize;
};

} // namespace zr5::test
