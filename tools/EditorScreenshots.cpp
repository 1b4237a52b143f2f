// Writes pictures of the synthesizer's editor as a host opens it: every colour theme at the
// default size, the first theme at the smallest and the largest size, and the bypass overlay.
//
//     zr5_editor_shots <output folder>

#include "editor/TestSynthAudioProcessorEditor.h"
#include "editor/WaveScope.h"
#include "processor/TestSynthAudioProcessor.h"
#include "tests/support/XvfbAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace juce
{
// The framework's own step of its message loop (the modal loop that would call it is switched off).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
bool pumpUntil (const std::function<bool()>& done, double seconds = 10.0)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::yield();
    }
    return true;
}

/** A held note's wave in the display's ring, as the audio thread leaves it. */
void feedWave (zr5::TestSynthAudioProcessor& processor)
{
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    for (int i = 0; i < 256; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * i / 128.0;
        const auto s = (float) (0.43 * std::sin (phase) + 0.14 * std::sin (2.0 * phase));
        block.setSample (0, i, s);
        block.setSample (1, i, s);
    }
    processor.scopeFeed.setScopeFrequency (44100.0f / 256.0f);
    for (int i = 0; i < 40; ++i)
        processor.scopeFeed.process (block);
}

bool writeShot (const juce::File& file, int theme, int width, const juce::String& readout = {},
                bool bypassed = false)
{
    zr5::TestSynthAudioProcessor processor;
    processor.colourTheme = theme;
    processor.guiScale = (float) width / 2174.0f;
    processor.introPending = false;
    feedWave (processor);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (width, (int) std::lround (width * 836.0 / 2174.0));
    if (auto* synthEditor = dynamic_cast<zr5::TestSynthAudioProcessorEditor*> (editor.get()))
        synthEditor->panel.bypassOverlay.setVisible (bypassed);

    // On screen, so the display's GL view runs; the picture of its wave is laid in by hand, since
    // a snapshot of the editor holds only what the framework paints in software.
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* scope = dynamic_cast<zr5::WaveScope*> (editor->findChildWithID ("oscilloscope"));
    if (scope == nullptr)
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<zr5::WaveScope*> (child))
                scope = found;
    juce::Image wave;
    if (scope != nullptr && pumpUntil ([&] { return scope->shadersReady.load(); }))
    {
        scope->requestWaveCapture();
        pumpUntil ([&] { return (wave = scope->takeWaveCapture()).isValid(); });
        if (readout.isNotEmpty())
            scope->showReadout (readout);
    }

    // Two passes: the first paint applies the theme and picks the labels.
    editor->createComponentSnapshot (editor->getLocalBounds());
    auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    if (scope != nullptr && wave.isValid())
    {
        juce::Graphics g (image);
        g.reduceClipRegion (scope->getBounds());
        g.setOrigin (scope->getPosition());
        g.drawImage (wave, scope->getLocalBounds().toFloat());
        scope->paint (g);
    }
    editor->removeFromDesktop();

    juce::PNGImageFormat png;
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: zr5_editor_shots <output folder>\n";
        return 2;
    }
    test::prepareBareXServer();
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    static const char* names[] { "grey", "blue", "purple", "orange", "black" };
    static const char* readouts[] { "CUTOFF: 42", "", "SYNC: ON", "OUTPUT: -6 dB", "POLYPHONIC" };
    bool ok = true;
    for (int theme = 0; theme < 5; ++theme)
        ok &= writeShot (folder.getChildFile (juce::String ("zr5-") + names[theme] + ".png"), theme,
                         1306, readouts[theme]);
    ok &= writeShot (folder.getChildFile ("zr5-grey-smallest.png"), 0, 838);
    ok &= writeShot (folder.getChildFile ("zr5-grey-largest.png"), 0, 2174);
    ok &= writeShot (folder.getChildFile ("zr5-bypassed.png"), 0, 1306, {}, true);
    return ok ? 0 : 1;
}
