/*
 * Works out what kind of row a file gets and where a row's parts lie. kindOf is the one function
 * here that asks the disk; the rest is arithmetic on its arguments. Pack parts are measured from
 * packLeft and from the row's bottom edge, so they keep their places relative to each other at any
 * row size.
 */
#include "editor/browser/BrowserRowLayout.h"

#include "presets/Thumbnails.h"

namespace zr5::BrowserRowLayout
{

namespace
{
// Pack images are stored at the size the rows draw them.
constexpr int thumbnailWidth = 144;
static_assert (thumbnailWidth == Thumbnails::packSquareSide);
} // namespace

Kind kindOf (const juce::File& file, bool presetListMode)
{
    const bool folder = file != juce::File() && file.isDirectory();

    if (folder)
        return presetListMode ? Kind::packHeader : Kind::pack;

    return presetListMode ? Kind::presetFile : Kind::none;
}

int packLeft (int width)
{
    // Integer division: a width of 183 gives (183 - 145) / 2 = 19.
    return (width - 145) / 2;
}

PackRow packRow (int w, int h, bool selected)
{
    const int x0 = packLeft (w);
    PackRow row;
    row.editButton = { x0 + 114, h - 27, 18, 15 };
    row.closeEditButton = { x0 + 115, h - 27, 16, 15 };
    row.editPanel = { 0, 25, juce::jmax (w, 0), juce::jmax (h - 50, 0) };
    row.eyeButton = { x0 + 1, h - 183, 32, 25 };
    row.clip = { (float) (x0 - 1), (float) (h - 183), 147.0f, 184.0f };
    row.thumbnail = { (float) (x0 + 1), (float) (h - 182), (float) thumbnailWidth, 141.0f };
    row.frame = { (float) x0, (float) (h - 182), 145.0f, selected ? 180.0f : 181.0f };
    row.name = { x0 + 15, h - 38, 97, 36 };
    return row;
}

PresetRow presetRow (int w, int h)
{
    // The tag button follows the width while the colour panel stays at x 644: a row of 990 by 35
    // puts the button at x 940, y 8.
    return { { (int) (w * 0.95), (h - 19) / 2, 19, 19 },
             { 644, 0, 116, 35 },
             { 0, 4, juce::jmax (w, 0), juce::jmax (h - 8, 0) } };
}

juce::String presetRowText (const juce::File& preset)
{
    const auto name = preset.getFileNameWithoutExtension();
    return "  " + (name == "00 INIT" ? juce::String ("INIT") : name);
}

} // namespace zr5::BrowserRowLayout
