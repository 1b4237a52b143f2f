// The synthesizer's panel pictures: five themed backgrounds, the fader caps, switches and knobs
// of each theme, the display frame, the logo mask and the bypass notice.

#include "editor/PanelLayout.h"
#include "editor/PanelThemes.h"
#include "tools/art/ArtKit.h"
#include "tools/art/ArtSet.h"

namespace zr5::art
{

namespace
{
using namespace zr5::PanelLayout;

/** The deep panel tone of each theme and the colour of its knob. */
juce::Colour panelBase (int theme)
{
    // Indexed directly by theme, so the value must be 0 to 4. The order has to match knobBody and
    // the background names in addSynthPanelArt.
    static const juce::uint32 colours[] { 0xff3a3c40, 0xff183f4f, 0xff41284b, 0xff5a3418,
                                          0xff161617 };
    return juce::Colour (colours[theme]);
}

juce::Colour knobBody (int theme)
{
    static const juce::uint32 colours[] { 0xff5e6064, 0xff2b7189, 0xff77508a, 0xffb0642a,
                                          0xff2a2a2c };
    return juce::Colour (colours[theme]);
}

juce::String picture (const char* kind, int theme)
{
    // The suffix comes from PanelThemes, so caps and switches follow its naming, while backgrounds
    // and knobs have their names written out in addSynthPanelArt.
    return juce::String ("zr5/ZR5_") + kind + "_" + PanelThemes::pictureSuffix (theme) + ".png";
}

/** The two windows through which the battery bars behind the panel show. */
std::array<juce::Rectangle<int>, 2> batteryWindows()
{
    // Both windows are fractions of the battery's width. The left edge is rounded down and the
    // right edge up, so a partly covered pixel column belongs to the window. With a width of 100
    // the first runs from 2 to 20, the second from 78 to 96.
    const auto b = place ("battery");
    const float w = (float) b.getWidth();
    auto bar = [&] (float left)
    {
        const int x0 = b.getX() + (int) std::floor (w * left);
        const int x1 = b.getX() + (int) std::ceil (w * (left + 0.173f));
        return juce::Rectangle<int> (x0, b.getY(), x1 - x0, b.getHeight());
    };
    return { bar (0.025f), bar (0.781f) };
}

void clearRect (juce::Image& image, juce::Rectangle<int> area)
{
    // Clearing overwrites the pixels, alpha included. Filling with a transparent colour through a
    // Graphics would blend and leave them unchanged.
    image.clear (area, juce::Colours::transparentBlack);
}

void drawControlsInto (juce::Graphics& g, juce::Colour base)
{
    juce::Array<juce::Rectangle<int>> drawn;
    for (auto& c : controls())
    {
        // Controls with identical bounds, such as alternatives that share one place, get a single
        // slot or well. Drawing it again would lay its shading on twice. Bounds that differ by
        // even one unit count as separate places.
        if (drawn.contains (c.bounds))
            continue;
        drawn.add (c.bounds);
        const auto b = c.bounds.toFloat();
        switch (c.kind)
        {
            case ControlKind::fader:
                // The slot runs from 20 to 244 below the top of the bounds. The label art places
                // its ticks for cap centres between 35 and 229, so both must move together.
                drawFaderSlot (g, b.getCentreX(), b.getY() + 20.0f, b.getY() + 244.0f, base);
                break;
            case ControlKind::verticalSwitch:
                drawSwitchWell (g, { b.getX() + 2.0f, b.getY() - 1.0f, 30.0f, 74.0f }, base);
                break;
            case ControlKind::horizontalSwitch:
                drawSwitchWell (g, { b.getX() + 1.0f, b.getY() - 1.0f, 60.0f, 34.0f }, base);
                break;
        }
    }
}

juce::Image background (int theme)
{
    const auto base = panelBase (theme);
    // The picture needs an alpha channel because the display and battery openings are cut out of
    // it at the end.
    juce::Image image (juce::Image::ARGB, designWidth, designHeight, true);
    {
        // The inner block ends the Graphics before grain and clearing work on the image itself, so
        // all drawing is finished by then.
        juce::Graphics g (image);
        const juce::Rectangle<float> all (0.0f, 0.0f, (float) designWidth, (float) designHeight);
        // The surface covers the whole picture and must come first. Everything after it is painted
        // on top, much of it in translucent black or white that relies on the tone beneath.
        drawPanelSurface (g, all, base);

        // The top bar: a darker strip with a lit edge under it.
        g.setColour (juce::Colours::black.withAlpha (0.30f));
        g.fillRect (0.0f, 0.0f, all.getWidth(), 68.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (0.0f, 68.0f, all.getWidth(), 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRect (0.0f, 70.0f, all.getWidth(), 2.0f);

        // Wells for the preset bar and the command buttons.
        drawSwitchWell (g, place ("presetBar").toFloat().expanded (2.0f), base);

        // The display's bay and the section frames with their header bands.
        drawSectionFrame (g, { 58.0f, 84.0f, 418.0f, 354.0f }, base);
        // The frame reaches 14 units beyond the display on every side. What it paints inside the
        // display area is cut away later.
        drawSectionFrame (g, place ("waveDisplay").toFloat().expanded (14.0f), base.darker (0.5f));
        for (auto& s : sections())
        {
            drawSectionFrame (g, s.frame.toFloat(), base);
            drawSectionHeader (g, s.frame.toFloat(), 34.0f, base);
        }
        drawSectionFrame (g, { 300.0f, 748.0f, 200.0f, 66.0f }, base);

        drawControlsInto (g, base);

        // The battery bars' bay and the knob's seat.
        const auto windows = batteryWindows();
        for (auto& w : windows)
        {
            // The pale shape lies 2 units lower than the black one that covers it, so only a thin
            // lit edge stays visible below the bay.
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            g.fillRoundedRectangle (w.toFloat().expanded (3.0f).translated (0.0f, 2.0f), 4.0f);
            g.setColour (juce::Colours::black);
            g.fillRoundedRectangle (w.toFloat().expanded (3.0f), 4.0f);
        }
        const auto knob = place ("volumeKnob").toFloat();
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // The seat has a radius of 80. The ring below has a radius of 81.5 and a 3 unit line, so
        // it covers 80 to 83 and touches the seat without overlapping it, apart from the shift of
        // 1.5 down that makes it look lit from above.
        g.fillEllipse (knob.withSizeKeepingCentre (160.0f, 160.0f));
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.drawEllipse (knob.withSizeKeepingCentre (163.0f, 163.0f).translated (0.0f, 1.5f), 3.0f);
    }

    addGrain (image, image.getBounds(), 0.03f, 0x5a5e + theme);

    // The openings are cut last, after the grain, so nothing is left in them to tint what shows
    // from behind. batteryWindows gives the same rectangles here as for the bays, which keeps hole
    // and surround aligned.
    clearRect (image, place ("waveDisplay"));
    for (auto& w : batteryWindows())
        clearRect (image, w);
    return image;
}

juce::Image faderCap (int theme)
{
    // The image size comes from the layout but the cap's rectangle is fixed. The size must stay at
    // least 32 by 66 or the cap is cut off at the right or bottom.
    juce::Image image (juce::Image::ARGB, faderCapSize().x, faderCapSize().y, true);
    juce::Graphics g (image);
    drawFaderCap (g, { 2.0f, 4.0f, 30.0f, 62.0f }, PanelThemes::markColour (theme));
    return image;
}

juce::Image verticalSwitch (int theme)
{
    // As with the fader cap, the fixed rectangle needs room: at least 29 by 45 here, and 35 by 28
    // for the horizontal switch.
    juce::Image image (juce::Image::ARGB, verticalSwitchSize().x, verticalSwitchSize().y, true);
    juce::Graphics g (image);
    drawSwitchCap (g, { 5.0f, 3.0f, 24.0f, 42.0f }, PanelThemes::markColour (theme));
    return image;
}

juce::Image horizontalSwitch (int theme)
{
    juce::Image image (juce::Image::ARGB, horizontalSwitchSize().x, horizontalSwitchSize().y, true);
    juce::Graphics g (image);
    drawSwitchCap (g, { 5.0f, 4.0f, 30.0f, 24.0f }, PanelThemes::markColour (theme));
    return image;
}

juce::Image knob (int theme)
{
    juce::Image image (juce::Image::ARGB, 170, 170, true);
    juce::Graphics g (image);
    // The last argument is -135 degrees, the angle of the first mark in the volume scale of the
    // label art.
    drawKnob (g, { 85.0f, 85.0f }, 62.0f, knobBody (theme), PanelThemes::markColour (theme),
              -0.75f * juce::MathConstants<float>::pi);
    return image;
}

juce::Image displayFrame()
{
    juce::Image image (juce::Image::ARGB, 354, 256, true);
    juce::Graphics g (image);
    const juce::Rectangle<float> outer (0.0f, 0.0f, 354.0f, 256.0f);
    // The opening is 330 by 232, leaving a bezel 12 units wide all round.
    const auto inner = outer.reduced (12.0f);

    juce::Path bezel;
    bezel.addRoundedRectangle (outer, 10.0f);
    bezel.addRoundedRectangle (inner, 6.0f);
    // With the even-odd rule the inner rectangle becomes a hole. Both rectangles run in the same
    // direction, so the non-zero rule would fill the opening too.
    bezel.setUsingNonZeroWinding (false);
    juce::ColourGradient metal (juce::Colour (0xff2c2d30), 0.0f, 0.0f, juce::Colour (0xff0d0d0e),
                                0.0f, 256.0f, false);
    g.setGradientFill (metal);
    g.fillPath (bezel);

    // Lit outer rim, dark inner lip, and a faint reflection along the glass's upper edge.
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // Pulling the line in by half its thickness keeps all of it inside the image.
    g.drawRoundedRectangle (outer.reduced (1.5f), 9.0f, 3.0f);
    g.setColour (juce::Colours::black);
    // This line covers the first 3 units outside the opening and the faint one below covers the
    // next 3, so they lie side by side and neither enters the opening.
    g.drawRoundedRectangle (inner.expanded (1.5f), 7.0f, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (inner.expanded (4.5f), 8.0f, 3.0f);
    return image;
}

juce::Image logoMask()
{
    juce::Image image (juce::Image::ARGB, 1306, 502, true);
    // The mask starts fully white, and the loop then removes whole rows to make the stripes.
    image.clear (image.getBounds(), juce::Colours::white);
    // Stripes across the big mark only; the line of small type under it stays whole.
    const auto logo =
        place ("logo").toFloat().withHeight (150.0f) * (1306.0f / (float) designWidth);
    // The logo area is limited to its top 150 units, scaled from panel width to the mask's 1306
    // pixels, and rounded outwards to whole pixels.
    const auto area = logo.getSmallestIntegerContainer();
    // In every six rows the first four stay and the last two are cleared: rows 12 to 15 remain, 16
    // and 17 go. Rows are counted from the top of the image, so moving the logo shifts the stripes
    // against the letters.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        if (y % 6 >= 4)
            image.clear ({ area.getX(), y, area.getWidth(), 1 }, juce::Colours::transparentBlack);
    return image;
}

juce::Image bypassNotice (const ArtFonts& fonts)
{
    // There is no alpha channel, so this picture hides whatever lies under it.
    juce::Image image (juce::Image::RGB, designWidth, designHeight, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // A radial glow centred at (1087, 330) that fades to black 506 units out. Both texts and
        // the thin line, 887 plus half of 400, share the centre 1087, so they must be moved
        // sideways together.
        juce::ColourGradient glow (juce::Colour (0xff1a1b1d), 1087.0f, 330.0f, juce::Colours::black,
                                   1087.0f, 836.0f, true);
        g.setGradientFill (glow);
        g.fillRect (image.getBounds());

        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.fillPath (textCentredOn (fonts.heavy (96.0f), "BYPASSED", 0.12f, { 1087.0f, 290.0f }));
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.fillPath (textCentredOn (fonts.label (34.0f),
                                   "ZR-5 is passing no sound. Click anywhere to continue.", 0.02f,
                                   { 1087.0f, 392.0f }));
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.fillRect (887.0f, 440.0f, 400.0f, 3.0f);
    }
    return image;
}
} // namespace

void addSynthPanelArt (ArtSet& set, const ArtFonts& fonts)
{
    // Listed in theme order, as are the colour tables above. PanelThemes::count must not exceed
    // the five entries.
    static const char* backgroundNames[] { "DARK", "B", "P", "O", "D" };
    for (int t = 0; t < PanelThemes::count; ++t)
    {
        set.addPng (juce::String ("zr5/ZR5_BG_") + backgroundNames[t] + ".png", background (t));
        set.addPng (picture ("Fader_V", t), faderCap (t));
        set.addPng (picture ("Switch_V", t), verticalSwitch (t));
        set.addPng (picture ("Switch_H", t), horizontalSwitch (t));
    }
    // The knobs are written out by hand because their file names follow no single pattern: theme 0
    // is 2D_Dark, the rest one letter. They lie outside the loop, so a further theme needs its own
    // line here.
    set.addPng ("zr5/ZR5_Knob_2D_Dark.png", knob (0));
    set.addPng ("zr5/ZR5_Knob_B.png", knob (1));
    set.addPng ("zr5/ZR5_Knob_P.png", knob (2));
    set.addPng ("zr5/ZR5_Knob_O.png", knob (3));
    set.addPng ("zr5/ZR5_Knob_D.png", knob (4));
    set.addPng ("zr5/ZR5_Display_Frame.png", displayFrame());
    set.addPng ("zr5/ZR5_Logo_Mask.png", logoMask());
    set.addPng ("zr5/ZR5_Bypass.png", bypassNotice (fonts));
}

} // namespace zr5::art
