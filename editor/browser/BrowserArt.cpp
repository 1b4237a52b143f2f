/*
 * Serves the browser's pictures from data embedded in the binary. Icons are parsed from SVG into a
 * fresh drawable on each call, so a caller may recolour its own without affecting others. The pack
 * pictures are instead copied to disk, where existing files take priority.
 */
#include "editor/browser/BrowserArt.h"

#include <ZR5BrowserArt.h>

namespace zr5::BrowserArt
{

namespace
{
// Ordered as the Icon enum, whose numbers start at 1: entry 0 belongs to saveArrow. A change to
// one needs the same change in the other.
const char* const iconResources[numIcons] = {
    "Browser_Save_svg",   "Browser_Load_svg",   "Browser_Next_svg",   "Browser_Previous_svg",
    "Browser_Close_svg",  "Browser_Create_svg", "Browser_Shop_svg",   "Browser_Search_svg",
    "Browser_Floppy_svg", "Browser_Trash_svg",  "Browser_Random_svg", "Browser_Menu_svg"
};

std::unique_ptr<juce::Drawable> fromResource (const char* name)
{
    int size = 0;
    const auto* data = ZR5BrowserArt::getNamedResource (name, size);
    if (data != nullptr)
        if (auto svg = juce::parseXML (juce::String::fromUTF8 (data, size)))
            if (auto drawable = juce::Drawable::createFromSVG (*svg))
                return drawable;

    // Missing data or a failed parse ends here, so callers get an empty drawable and need no null
    // check.
    return std::make_unique<juce::DrawableComposite>();
}

bool installIfMissing (const juce::File& target, const char* resource)
{
    int size = 0;
    const auto* data = ZR5BrowserArt::getNamedResource (resource, size);
    // The existence test comes before the folder is created, and a folder that can't be created
    // counts as nothing written.
    if (data == nullptr || target.exists() || ! target.getParentDirectory().createDirectory())
        return false;

    return target.replaceWithData (data, (size_t) size);
}
} // namespace

std::unique_ptr<juce::Drawable> makeIcon (int number)
{
    if (number < 1 || number > numIcons)
        return std::make_unique<juce::DrawableComposite>();

    return fromResource (iconResources[number - 1]);
}

std::unique_ptr<juce::Drawable> makeEye (bool open)
{
    return fromResource (open ? "Browser_Eye_Show_svg" : "Browser_Eye_Hide_svg");
}

int installPictures (const LibraryFolders& folders)
{
    int written = 0;

    for (int i = 0; i < ZR5BrowserArt::namedResourceListSize; ++i)
    {
        const auto* name = ZR5BrowserArt::namedResourceList[i];
        const juce::String original (ZR5BrowserArt::getNamedResourceOriginalFilename (name));

        // The filter looks at the original file name, since the resource name is an identifier
        // with the dot replaced, as in _DEFAULT_png.
        if (original.startsWith ("Pack_") && original.endsWith (".png"))
            written += installIfMissing (folders.genericImages().getChildFile (original), name);
    }

    written +=
        installIfMissing (folders.thumbnails().getChildFile ("_DEFAULT.png"), "_DEFAULT_png");
    return written;
}

} // namespace zr5::BrowserArt
