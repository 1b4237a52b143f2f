// Writes pictures of the synthesizer's editor as a host opens it: every colour theme at the
// default size, the first theme at the smallest and the largest size, and the bypass overlay.
//
//     zr5_editor_shots <output folder>

#include "editor/TestSynthAudioProcessorEditor.h"
#include "processor/TestSynthAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writeShot (const juce::File& file, int theme, int width, bool bypassed = false)
{
    zr5::TestSynthAudioProcessor processor;
    processor.colourTheme = theme;
    processor.guiScale = (float) width / 2174.0f;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (width, (int) std::lround (width * 836.0 / 2174.0));
    if (auto* synthEditor = dynamic_cast<zr5::TestSynthAudioProcessorEditor*> (editor.get()))
        synthEditor->panel.bypassOverlay.setVisible (bypassed);
    // Two passes: the first paint applies the theme and picks the labels.
    editor->createComponentSnapshot (editor->getLocalBounds());
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());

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
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    static const char* names[] { "grey", "blue", "purple", "orange", "black" };
    bool ok = true;
    for (int theme = 0; theme < 5; ++theme)
        ok &= writeShot (folder.getChildFile (juce::String ("zr5-") + names[theme] + ".png"), theme,
                         1306);
    ok &= writeShot (folder.getChildFile ("zr5-grey-smallest.png"), 0, 838);
    ok &= writeShot (folder.getChildFile ("zr5-grey-largest.png"), 0, 2174);
    ok &= writeShot (folder.getChildFile ("zr5-bypassed.png"), 0, 1306, true);
    return ok ? 0 : 1;
}
