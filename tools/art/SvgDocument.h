#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zr5::art
{

/** A small SVG writer for the generator's vector art: filled paths in opaque colours (pure white
    or pure black where the code recolours by exact colour), no opacity attributes, all inside
    one group whose id the code looks up.
*/
class SvgDocument
{
public:
    /** A document of the size (fractions allowed: the view box is written as the size). */
    SvgDocument (float width, float height, juce::String groupId);

    /** Adds a filled path; an empty id writes none. */
    void addPath (const juce::String& id, const juce::Path& path,
                  juce::Colour colour = juce::Colours::white);

    /** The whole document as UTF-8 bytes. */
    juce::MemoryBlock toBytes() const;

    /** SVG path data of a path: absolute commands, coordinates to two decimals. */
    static juce::String pathData (const juce::Path& path);

private:
    float width, height;
    juce::String groupId;
    juce::StringArray elements;
};

} // namespace zr5::art
