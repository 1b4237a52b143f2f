/*
 * Looks up each theme's colours and picture names in constant tables. Every function passes the
 * index through lookupIndex first, so a stored index such as -1 or 7 shows as theme 0 throughout.
 * The tables must keep one entry per theme, in index order.
 */
#include "editor/PanelThemes.h"

namespace zr5::PanelThemes
{

juce::Colour swatchColour (int theme)
{
    static const juce::Colour colours[] {
        { 144, 144, 144 }, { 113, 207, 230 }, { 213, 140, 223 }, { 234, 155, 82 }, { 24, 24, 24 }
    };
    return colours[lookupIndex (theme)];
}

// This order is the theme index. It differs from the order noted for the swatches array in
// PanelControls, so a position in that array is not a theme index.
const char* swatchName (int theme)
{
    static const char* names[] { "DARK", "BLUE", "PURPLE", "ORANGE", "BLACK" };
    return names[lookupIndex (theme)];
}

juce::Colour accentColour (int theme)
{
    static const juce::uint32 colours[] { 0xff4f4f4f, 0xff4d97ad, 0xffa779ad, 0xffa76b37,
                                          0xff333333 };
    return juce::Colour (colours[lookupIndex (theme)]);
}

juce::Colour dotColour (int theme)
{
    static const juce::uint32 colours[] { 0xff6bd3ff, 0xffffffff, 0xffffffff, 0xffffffff,
                                          0xffdd424b };
    return juce::Colour (colours[lookupIndex (theme)]);
}

BackgroundColours backgroundColours (int theme)
{
    const juce::Colour white (0xffffffff);
    switch (lookupIndex (theme))
    {
        case 0: return { white, juce::Colour (0xff2ed0ff), juce::Colour (0xff6bd3ff), 0.6f };
        case 4: return { white, juce::Colour (0xffdd424b), juce::Colour (0xffdd424b), 0.7f };
        default: return { white, white, white, 0.7f };
    }
}

// Themes 1 to 3 repeat their swatch colour: 0xff71cfe6 is 113, 207, 230. Themes 0 and 4 have grey
// and near-black swatches and take the section name colour of backgroundColours instead.
juce::Colour markColour (int theme)
{
    static const juce::uint32 colours[] { 0xff2ed0ff, 0xff71cfe6, 0xffd58cdf, 0xffea9b52,
                                          0xffdd424b };
    return juce::Colour (colours[lookupIndex (theme)]);
}

// "D" belongs to theme 4, BLACK; theme 0 uses the whole word "Dark".
const char* pictureSuffix (int theme)
{
    static const char* suffixes[] { "Dark", "B", "P", "O", "D" };
    return suffixes[lookupIndex (theme)];
}

const char* sliderPictureName (int kind, int theme)
{
    static const char* names[][3] {
        { "ZR5_Fader_V_Dark_png", "ZR5_Switch_V_Dark_png", "ZR5_Switch_H_Dark_png" },
        { "ZR5_Fader_V_B_png", "ZR5_Switch_V_B_png", "ZR5_Switch_H_B_png" },
        { "ZR5_Fader_V_P_png", "ZR5_Switch_V_P_png", "ZR5_Switch_H_P_png" },
        { "ZR5_Fader_V_O_png", "ZR5_Switch_V_O_png", "ZR5_Switch_H_O_png" },
        { "ZR5_Fader_V_D_png", "ZR5_Switch_V_D_png", "ZR5_Switch_H_D_png" },
    };
    // An unknown kind goes to the nearest end but an unknown theme goes to 0: kind 5 with theme 9
    // gives ZR5_Switch_H_Dark_png.
    return names[lookupIndex (theme)][juce::jlimit (0, 2, kind)];
}

// Theme 0 has an extra "2D" in its name, so these names cannot be composed from pictureSuffix.
const char* volumeKnobImage (int theme)
{
    static const char* volumeKnobImages[] { "ZR5_Knob_2D_Dark_png", "ZR5_Knob_B_png",
                                            "ZR5_Knob_P_png", "ZR5_Knob_O_png", "ZR5_Knob_D_png" };
    return volumeKnobImages[lookupIndex (theme)];
}

} // namespace zr5::PanelThemes
