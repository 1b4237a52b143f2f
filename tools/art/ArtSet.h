#pragma once

#include "tools/art/SvgDocument.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace zr5::art
{

/** The fonts the generator prints with, read from the committed font files. */
struct ArtFonts
{
    juce::Typeface::Ptr semiBold, bold;

    juce::Font label (float height) const { return juce::Font (semiBold).withHeight (height); }
    juce::Font heavy (float height) const { return juce::Font (bold).withHeight (height); }

    /** Loads Inter-SemiBold.otf and Inter-Bold.otf from the folder; null typefaces on failure. */
    static ArtFonts load (const juce::File& fontFolder);
};

/** Every file the generator makes, by its path under resources/art/. Products and widget areas
    each add theirs (one source file per product or area); the main program writes or checks
    the set.
*/
class ArtSet
{
public:
    struct File
    {
        juce::String path;
        juce::MemoryBlock bytes;
    };

    void addPng (const juce::String& path, const juce::Image& image);
    void addSvg (const juce::String& path, const SvgDocument& document);

    const std::vector<File>& files() const noexcept { return list; }

private:
    std::vector<File> list;
};

/** The synthesizer's panel pictures (backgrounds, caps, switches, knobs, frame, mask, notice). */
void addSynthPanelArt (ArtSet& set, const ArtFonts& fonts);

/** The synthesizer's vector art: printed labels and their variants, section names, logo, pitch
    overlay.
*/
void addSynthLabelArt (ArtSet& set, const ArtFonts& fonts);

/** The synthesizer's icons. */
void addSynthIconArt (ArtSet& set, const ArtFonts& fonts);

/** The preset browser's icons, eyes, default pack pictures and the picture of a pack without one.
 */
void addBrowserArt (ArtSet& set, const ArtFonts& fonts);

/** ZR-5 Marlit's panel: background, printed labels (two echo variants), accent marks, caps and
    the bypass overlay.
*/
void addMarlitPanelArt (ArtSet& set, const ArtFonts& fonts);

} // namespace zr5::art
