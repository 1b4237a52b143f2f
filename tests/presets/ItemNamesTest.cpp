/*
 * Pins down which names may become files and folders of the library, from the plain check of a
 * name to the functions that build on it: filtering typed text, finding a child of a folder,
 * renaming a pack and naming one after its archive. Unusable names come back as an empty string or
 * an empty File.
 */
#include "presets/ItemNames.h"

#include <gtest/gtest.h>

namespace zr5
{

TEST (ItemNames, ValidatesNamesOfPacksAndPresets)
{
    struct Case
    {
        const char* name;
        bool valid;
    };

    // Dots are fine inside or at the end of a name, but not at its start, which also rules out "."
    // and "..".
    const Case cases[] = {
        { "Warm Keys", true }, { "01 BRASS + STRINGS", true },
        { "R&B $pad", true },  { "a.b", true },
        { "trailing.", true }, { "", false },
        { " ", false },        { "\t", false },
        { ".", false },        { "..", false },
        { "...", false },      { ".hidden", false },
        { "a/b", false },      { "/abs", false },
        { "../x", false },     { "a\\b", false },
        { "a:b", false },      { "a*b", false },
        { "a?b", false },      { "a\"b", false },
        { "a<b", false },      { "a>b", false },
        { "a|b", false },      { "line\nbreak", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isValidItemName (juce::String::fromUTF8 (c.name)), c.valid) << c.name;

    EXPECT_TRUE (isValidItemName (juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x99\xab")));
    EXPECT_FALSE (isValidItemName (juce::String::repeatedString ("x", 241)));
    // The longest name allowed is 240 characters; 241 is refused above.
    EXPECT_TRUE (isValidItemName (juce::String::repeatedString ("x", 240)));

    EXPECT_TRUE (isValidTypedName (juce::String::repeatedString ("x", maxTypedNameLength)));
    EXPECT_FALSE (isValidTypedName (juce::String::repeatedString ("x", maxTypedNameLength + 1)));
    EXPECT_FALSE (isValidTypedName (".."));
}

TEST (ItemNames, TypedInputKeepsFileNameCharactersUpToTheLimit)
{
    // The second argument is the length already taken; the result is what may still be added.
    EXPECT_EQ (typedNameInput ("Pad/2:\"x\"", 0), "Pad2x");
    EXPECT_EQ (typedNameInput ("abcdef", maxTypedNameLength - 3), "abc");
    EXPECT_EQ (typedNameInput ("a", maxTypedNameLength), "");
    EXPECT_EQ (typedNameInput ("a", maxTypedNameLength + 5), "");
    // Refused characters are dropped before the text is cut to length: with room for one
    // character, cutting first would keep a slash and lose the "a".
    EXPECT_EQ (typedNameInput ("//////a", maxTypedNameLength - 1), "a");
}

TEST (ItemNames, ChildItemsStayDirectlyInsideTheirParent)
{
    const juce::File parent ("/tmp/zr5-names/presets");

    EXPECT_EQ (childItemFor (parent, "Pads"), parent.getChildFile ("Pads"));
    // Some of these would resolve outside the parent or to the parent itself, such as "/etc" and
    // "Pads/..".
    for (auto* bad : { "", ".", "..", "../Pads", "Pads/..", "/etc", ".Pads", "a/b" })
        EXPECT_EQ (childItemFor (parent, bad), juce::File()) << bad;
    EXPECT_EQ (childItemFor (juce::File(), "Pads"), juce::File());
}

TEST (ItemNames, PackNamesFromRenamesAndArchives)
{
    // Renaming drops dots, even those a valid name may hold.
    EXPECT_EQ (renamedPackName ("Mr. Pads 2"), "Mr Pads 2");
    EXPECT_EQ (renamedPackName ("Rock'n'Roll"), "RocknRoll");
    EXPECT_FALSE (isValidItemName (renamedPackName ("..")));
    EXPECT_FALSE (isValidItemName (renamedPackName ("./..")));

    const juce::File folder ("/tmp/zr5-names");
    EXPECT_EQ (packNameOfArchive (folder.getChildFile ("Warm Keys.zkivo")), "Warm Keys");
    EXPECT_EQ (packNameOfArchive (folder.getChildFile ("a.b.zkivo")), "a.b");
    // Without the extension these leave ".", "..", nothing and ".hidden", none of them a valid
    // name.
    for (auto* bad : { "..zkivo", "...zkivo", ".zkivo", ".hidden.zkivo" })
        EXPECT_EQ (packNameOfArchive (folder.getChildFile (bad)), "") << bad;
}

} // namespace zr5
