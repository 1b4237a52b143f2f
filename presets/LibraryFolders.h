#pragma once

#include <juce_core/juce_core.h>

namespace zr5
{

/** Where the preset library lives on disk. The processor's shared constants fill it in; tests
    point it at a temporary tree.
*/
struct LibraryFolders
{
    juce::File presets;                   ///< the folder whose subfolders are the packs
    juce::File settings;                  ///< INIT preset, colour tags, pack pictures
    juce::Array<juce::File> factoryPacks; ///< the factory pack folders in their listing order

    juce::File initPreset() const { return settings.getChildFile ("00 INIT.kivo"); }
    juce::File tags() const { return settings.getChildFile ("custom_tags"); }
    juce::File customImages() const { return settings.getChildFile ("custom"); }
    juce::File thumbnails() const { return settings.getChildFile ("thumbnails"); }
    juce::File genericImages() const { return settings.getChildFile ("generic"); }
    juce::File imageCounter() const { return settings.getChildFile ("img.kivo"); }
    juce::File importScratch() const { return settings.getChildFile ("tmp_op"); }

    /** The browser rows' picture for a pack without one; no pack operation ever touches it. */
    juce::File fallbackThumbnail() const { return thumbnails().getChildFile ("_DEFAULT.png"); }

    /** True for an existing, visible folder directly inside the presets folder. */
    bool isPack (const juce::File& folder) const;

    /** The pack folder of that name (existing or not), or an empty File for an invalid name. */
    juce::File packNamed (const juce::String& name) const;

    /** The pictures in a folder that belong to a pack: their name without extension is exactly
        the pack's name. Never the fallback thumbnail.
    */
    juce::Array<juce::File> picturesOf (const juce::File& pictureFolder,
                                        const juce::String& packName) const;
};

/** Creates the folder and its parents. True when it is a folder afterwards, also when another
    thread or process made it at the same moment (the framework's own call then fails).
*/
bool makeFolder (const juce::File& folder);

/** Copies source, a regular file of at most maxBytes, onto target so that a failure leaves the old
    target as it was: the copy goes to a temporary file beside the target, which then replaces it
    in one step. Copying a file onto itself does nothing and succeeds.
*/
bool copyFileReplacing (const juce::File& source, const juce::File& target, juce::int64 maxBytes);

/** The visible files directly inside a folder, sorted by name (letter case ignored). */
juce::Array<juce::File> sortedFilesIn (const juce::File& folder,
                                       const juce::String& wildcard = "*");

} // namespace zr5
