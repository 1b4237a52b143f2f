/*
 * Hands out the panel's embedded pictures, vector drawings and font. Bitmaps go through a shared
 * cache, while each request for a drawing parses its data again and gives the caller a new object
 * to own. The callers keep what they receive, since nothing is stored here.
 */
#include "marlit/editor/MarlitArtwork.h"

#include "editor/widgets/EmbeddedFont.h"

#include <MarlitArt.h>

namespace marlit
{

namespace
{
juce::Image cached (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Returns null when the data can't be parsed, so callers check before drawing.
std::unique_ptr<juce::Drawable> drawable (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}
} // namespace

juce::Image MarlitArtwork::background()
{
    return cached (MarlitArt::Marlit_BG_png, MarlitArt::Marlit_BG_pngSize);
}

juce::Image MarlitArtwork::faderCap()
{
    return cached (MarlitArt::Marlit_Fader_V_png, MarlitArt::Marlit_Fader_V_pngSize);
}

juce::Image MarlitArtwork::verticalSwitchCap()
{
    return cached (MarlitArt::Marlit_Switch_V_png, MarlitArt::Marlit_Switch_V_pngSize);
}

juce::Image MarlitArtwork::horizontalSwitchCap()
{
    return cached (MarlitArt::Marlit_Switch_H_png, MarlitArt::Marlit_Switch_H_pngSize);
}

juce::Image MarlitArtwork::bypassOverlay()
{
    return cached (MarlitArt::Marlit_Bypass_png, MarlitArt::Marlit_Bypass_pngSize);
}

std::unique_ptr<juce::Drawable> MarlitArtwork::labels (bool delaySynced)
{
    return delaySynced
        ? drawable (MarlitArt::Marlit_Labels_SyncOn_svg, MarlitArt::Marlit_Labels_SyncOn_svgSize)
        : drawable (MarlitArt::Marlit_Labels_SyncOff_svg, MarlitArt::Marlit_Labels_SyncOff_svgSize);
}

std::unique_ptr<juce::Drawable> MarlitArtwork::accent()
{
    return drawable (MarlitArt::Marlit_Accent_svg, MarlitArt::Marlit_Accent_svgSize);
}

juce::Font MarlitArtwork::font()
{
    // The height is only a starting value; the overlay and the readout box set their own when they
    // paint.
    return zr5::EmbeddedFont::withHeight (17.0f);
}

} // namespace marlit
