// The art generator: draws every picture and vector file of the products' editors and writes
// them under resources/art/, or, with --check, compares what it draws with the committed files.
//
//     zr5_art <resources folder> [--check]

#include "tools/art/ArtSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// Returns 2 for a missing folder argument, 1 when the fonts or any file failed, and 0 otherwise. A
// failed file does not end the loop, so one run reports them all.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: zr5_art <resources folder> [--check]\n";
        return 2;
    }
    // Declared before the fonts and the set so that it is destroyed after them; JUCE stays
    // initialised for as long as they exist.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File resources (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Any other second argument leaves this false, and the files are then written.
    const bool check = argc > 2 && juce::String (argv[2]) == "--check";

    const auto fonts = zr5::art::ArtFonts::load (resources.getChildFile ("fonts"));
    if (fonts.semiBold == nullptr || fonts.bold == nullptr)
    {
        std::cerr << "cannot read the fonts under " << resources.getFullPathName() << "/fonts\n";
        return 1;
    }

    zr5::art::ArtSet set;
    zr5::art::addSynthPanelArt (set, fonts);
    zr5::art::addSynthLabelArt (set, fonts);
    zr5::art::addSynthIconArt (set, fonts);
    zr5::art::addBrowserArt (set, fonts);
    zr5::art::addMarlitPanelArt (set, fonts);

    int failures = 0;
    const auto artFolder = resources.getChildFile ("art");
    for (auto& file : set.files())
    {
        const auto target = artFolder.getChildFile (file.path);
        if (check)
        {
            juce::MemoryBlock committed;
            // A file that cannot be read counts as different, so a missing one fails the check
            // too.
            if (! target.loadFileAsData (committed) || committed != file.bytes)
            {
                std::cerr << "differs from what the generator draws: " << file.path << "\n";
                ++failures;
            }
            // Skips the writing below, so a check leaves the folder as it was.
            continue;
        }
        // Paths such as browser/generic/Pack_01.png need their subfolders before the write.
        target.getParentDirectory().createDirectory();
        if (! target.replaceWithData (file.bytes.getData(), file.bytes.getSize()))
        {
            std::cerr << "cannot write " << target.getFullPathName() << "\n";
            ++failures;
        }
    }
    if (check && failures == 0)
        std::cout << set.files().size() << " files match\n";
    return failures == 0 ? 0 : 1;
}
