// The preset browser's art: its twelve icons (opaque pure white, the two triangles pure grey
// 808080, which the buttons recolour by exact value), the eye of the pack rows, the default
// pictures new packs are given in turn and the picture of a pack without one.

#include "tools/art/ArtKit.h"
#include "tools/art/ArtSet.h"

namespace zr5::art
{

namespace
{
const juce::Colour iconGrey (0xff808080);

juce::Path strokeOf (const juce::Path& line, float width,
                     juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::rounded)
{
    juce::Path out;
    juce::PathStrokeType (width, juce::PathStrokeType::curved, ends).createStrokedPath (out, line);
    return out;
}

juce::Path segment (float x1, float y1, float x2, float y2)
{
    juce::Path p;
    p.startNewSubPath (x1, y1);
    p.lineTo (x2, y2);
    return p;
}

// The id names both the document and its path: "Save" gives a path called "Save_Path".
SvgDocument icon (int w, int h, const juce::String& id, const juce::Path& path,
                  juce::Colour colour = juce::Colours::white)
{
    SvgDocument doc (w, h, id);
    doc.addPath (id + "_Path", path, colour);
    return doc;
}

// A tray with an arrow going into it (down) or out of it (up), 44 × 44.
juce::Path trayArrow (bool down)
{
    juce::Path tray;
    tray.startNewSubPath (8.0f, 27.0f);
    tray.lineTo (8.0f, 36.0f);
    tray.lineTo (36.0f, 36.0f);
    tray.lineTo (36.0f, 27.0f);
    auto p = strokeOf (tray, 3.5f);

    p.addPath (strokeOf (segment (22.0f, 6.0f, 22.0f, 27.0f), 3.5f));
    // Both directions share one shaft, from y = 6 to 27, and the tip lies 2 beyond whichever end
    // the arrow points to: 29 for down, 4 for up. The arms start 10 back from the tip.
    const float tipY = down ? 29.0f : 4.0f, baseY = down ? 19.0f : 14.0f;
    p.addPath (strokeOf (segment (15.0f, baseY, 22.0f, tipY), 3.5f));
    p.addPath (strokeOf (segment (29.0f, baseY, 22.0f, tipY), 3.5f));
    return p;
}

// A rounded triangle pointing right or left, 18 × 20.
juce::Path triangle (bool right)
{
    juce::Path p;
    p.addTriangle (3.0f, 2.5f, 16.0f, 10.0f, 3.0f, 17.5f);
    // Rounded before the mirroring below, so both directions have the same corners.
    p = p.createPathWithRoundedCorners (2.5f);
    if (! right)
        p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (18.0f, 0.0f));
    // Mirroring alone would put the shape at negative x; the shift by the full width of 18 brings
    // it back. The tip at 16 ends up at 2 and the base at 3 at 15.
    return p;
}

juce::Path cross()
{
    auto p = strokeOf (segment (6.0f, 6.0f, 20.0f, 20.0f), 3.0f);
    p.addPath (strokeOf (segment (20.0f, 6.0f, 6.0f, 20.0f), 3.0f));
    return p;
}

juce::Path outlinedSquare()
{
    // Centred on (13, 13), the middle of the 26 × 26 icon. With half the stroke added it spans
    // 1.75 to 24.25.
    juce::Path box;
    box.addRoundedRectangle (3.0f, 3.0f, 20.0f, 20.0f, 4.0f);
    return strokeOf (box, 2.5f);
}

juce::Path squareWithPlus()
{
    auto p = outlinedSquare();
    p.addPath (strokeOf (segment (13.0f, 8.5f, 13.0f, 17.5f), 2.5f));
    p.addPath (strokeOf (segment (8.5f, 13.0f, 17.5f, 13.0f), 2.5f));
    return p;
}

juce::Path boxWithArrow()
{
    juce::Path box;
    // The outline starts at (12, 4) and stops at (22, 14), which leaves the top right corner open
    // for the arrow that leaves through it.
    box.startNewSubPath (12.0f, 4.0f);
    box.lineTo (7.0f, 4.0f);
    box.quadraticTo (4.0f, 4.0f, 4.0f, 7.0f);
    box.lineTo (4.0f, 19.0f);
    box.quadraticTo (4.0f, 22.0f, 7.0f, 22.0f);
    box.lineTo (19.0f, 22.0f);
    box.quadraticTo (22.0f, 22.0f, 22.0f, 19.0f);
    box.lineTo (22.0f, 14.0f);
    auto p = strokeOf (box, 2.5f);
    p.addPath (strokeOf (segment (12.5f, 13.5f, 22.0f, 4.0f), 2.5f));
    juce::Path head;
    head.startNewSubPath (15.5f, 4.0f);
    head.lineTo (22.0f, 4.0f);
    head.lineTo (22.0f, 10.5f);
    p.addPath (strokeOf (head, 2.5f));
    return p;
}

juce::Path magnifier()
{
    juce::Path lens;
    lens.addEllipse (4.0f, 4.0f, 13.0f, 13.0f);
    auto p = strokeOf (lens, 2.8f);
    // The handle starts about 7.1 from the lens's centre. The rim's stroke covers 5.1 to 7.9, so
    // the two join without a gap and the glass stays clear.
    p.addPath (strokeOf (segment (15.5f, 15.5f, 22.0f, 22.0f), 3.6f));
    return p;
}

juce::Path floppy()
{
    juce::Path body;
    body.startNewSubPath (4.0f, 6.0f);
    body.quadraticTo (4.0f, 4.0f, 6.0f, 4.0f);
    body.lineTo (18.5f, 4.0f);
    // The cut corner: the top edge stops 3.5 short and slopes down to the right side.
    body.lineTo (22.0f, 7.5f);
    body.lineTo (22.0f, 20.0f);
    body.quadraticTo (22.0f, 22.0f, 20.0f, 22.0f);
    body.lineTo (6.0f, 22.0f);
    body.quadraticTo (4.0f, 22.0f, 4.0f, 20.0f);
    body.closeSubPath();
    auto p = strokeOf (body, 2.4f);

    juce::Path shutter;
    // The shutter and the label are added as solid areas, not strokes. The shutter starts on the
    // centre line of the top edge and so merges with the outline.
    shutter.addRectangle (8.5f, 4.0f, 8.0f, 5.5f);
    p.addPath (shutter);
    juce::Path label;
    label.addRoundedRectangle (8.0f, 14.0f, 10.0f, 6.5f, 1.0f);
    p.addPath (label);
    return p;
}

juce::Path wasteBin()
{
    auto p = strokeOf (segment (4.0f, 7.0f, 22.0f, 7.0f), 2.5f);
    juce::Path handle;
    // The handle's ends at y = 6.5 lie within the lid's stroke, which covers 5.75 to 8.25, so the
    // parts join.
    handle.startNewSubPath (10.0f, 6.5f);
    handle.lineTo (10.5f, 3.5f);
    handle.lineTo (15.5f, 3.5f);
    handle.lineTo (16.0f, 6.5f);
    p.addPath (strokeOf (handle, 2.0f));

    juce::Path can;
    // Left open at the top, under the lid, and narrowing from 13 wide there to about 10 near the
    // bottom.
    can.startNewSubPath (6.5f, 9.5f);
    can.lineTo (7.8f, 21.0f);
    can.quadraticTo (8.0f, 22.5f, 9.5f, 22.5f);
    can.lineTo (16.5f, 22.5f);
    can.quadraticTo (18.0f, 22.5f, 18.2f, 21.0f);
    can.lineTo (19.5f, 9.5f);
    p.addPath (strokeOf (can, 2.4f));
    for (float x : { 11.0f, 15.0f })
        p.addPath (strokeOf (segment (x, 12.0f, x, 19.5f), 1.8f));
    return p;
}

// Two crossing arrows, the usual shuffle sign.
juce::Path shuffle()
{
    juce::Path a, b;
    a.startNewSubPath (3.0f, 7.5f);
    a.lineTo (7.5f, 7.5f);
    // Both control points have x = 13, so the curve leaves and arrives level. The second line is
    // this one mirrored about y = 13, and they cross at (13, 13).
    a.cubicTo (13.0f, 7.5f, 13.0f, 18.5f, 18.5f, 18.5f);
    a.lineTo (21.0f, 18.5f);
    b.startNewSubPath (3.0f, 18.5f);
    b.lineTo (7.5f, 18.5f);
    b.cubicTo (13.0f, 18.5f, 13.0f, 7.5f, 18.5f, 7.5f);
    b.lineTo (21.0f, 7.5f);
    auto p = strokeOf (a, 2.4f);
    p.addPath (strokeOf (b, 2.4f));

    for (float y : { 7.5f, 18.5f })
    {
        juce::Path head;
        // The head starts at x = 19 while the lines run on to 21, so the solid triangle covers
        // their rounded ends.
        head.addTriangle (19.0f, y - 4.0f, 24.5f, y, 19.0f, y + 4.0f);
        p.addPath (head);
    }
    return p;
}

juce::Path threeLines()
{
    juce::Path p;
    for (float y : { 6.0f, 13.0f, 20.0f })
        p.addPath (strokeOf (segment (4.0f, y, 22.0f, y), 2.8f));
    return p;
}

// The eye of a pack row, 26 × 18: open, or struck through.
juce::Path eye (bool struck)
{
    juce::Path outline;
    outline.startNewSubPath (2.0f, 9.0f);
    // The control point lies above the picture, but the curve goes only halfway to it: its top is
    // at (9 - 3) / 2 = 3, and the lower lid's lowest point is at 15, both inside the height of 18.
    outline.quadraticTo (13.0f, -3.0f, 24.0f, 9.0f);
    outline.quadraticTo (13.0f, 21.0f, 2.0f, 9.0f);
    outline.closeSubPath();
    auto p = strokeOf (outline, 2.0f);

    juce::Path pupil;
    pupil.addEllipse (9.5f, 5.5f, 7.0f, 7.0f);
    p.addPath (pupil);

    if (struck)
        p.addPath (strokeOf (segment (4.0f, 16.5f, 22.0f, 1.5f), 2.2f));
    return p;
}

// The default pack pictures: soft abstract light on dark glass, each in its own hue, in the
// spirit of the panel (matte, one accent, no busy pattern).
juce::Image packPicture (int index, float hue, juce::int64 seed)
{
    constexpr int size = 360;
    juce::Image image (juce::Image::RGB, size, size, true);
    juce::Graphics g (image);
    // All placement comes from this one sequence: three numbers for each glow, then one for the
    // waves. Adding, removing or reordering a draw changes everything after it, and with it the
    // bytes of the pictures that a check compares.
    juce::Random random (seed);

    const auto deep = juce::Colour::fromHSV (hue, 0.6f, 0.2f, 1.0f);
    const auto lit = juce::Colour::fromHSV (hue, 0.62f, 0.9f, 1.0f);
    g.setGradientFill (
        juce::ColourGradient (deep.brighter (0.35f), 0.0f, 0.0f, deep, 0.0f, (float) size, false));
    g.fillAll();

    // A few large soft glows.
    for (int i = 0; i < 3; ++i)
    {
        const float x = random.nextFloat() * size, y = random.nextFloat() * size;
        // Between 126 and 234 pixels. The centre may be anywhere in the picture, so a glow can run
        // over its edge.
        const float r = size * (0.35f + 0.3f * random.nextFloat());
        // Fades to nothing exactly at the edge of the circle filled below, so no rim shows. The
        // three glows start at 55, 43 and 31 % opacity.
        juce::ColourGradient glow (lit.withAlpha (0.55f - 0.12f * (float) i), x, y,
                                   lit.withAlpha (0.0f), x + r, y, true);
        g.setGradientFill (glow);
        g.fillEllipse (x - r, y - r, r * 2.0f, r * 2.0f);
    }

    // A bundle of fine wave lines, the pack's motif, different for each picture.
    const float centre = size * (0.35f + 0.3f * random.nextFloat());
    // One, two or three waves across the picture. Indices 0 and 3 get the same number and differ
    // by hue and seed.
    const float cycles = 1.0f + (float) (index % 3);
    for (int line = 0; line < 9; ++line)
    {
        juce::Path wave;
        // Grows from 18 pixels for the first line to about 53 for the ninth; with the phase moving
        // along as well, the lines fan out. The centre lies between 126 and 234, so even the
        // widest wave stays inside the picture.
        const float amplitude = size * (0.05f + 0.012f * (float) line);
        const float phase = 0.35f * (float) line;
        // The size is a multiple of the step, so the last point falls on x = 360 and the line
        // reaches the right edge.
        for (int x = 0; x <= size; x += 4)
        {
            const float t = (float) x / size;
            const float y = centre
                + amplitude * std::sin (juce::MathConstants<float>::twoPi * cycles * t + phase);
            if (x == 0)
                wave.startNewSubPath ((float) x, y);
            else
                wave.lineTo ((float) x, y);
        }
        // Opacity goes through 5, 7.5, 10 and 12.5 % and starts again with every fifth line.
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.025f * (float) (line % 4)));
        g.strokePath (wave, juce::PathStrokeType (1.6f));
    }

    // A darker foot where the row prints the pack's name.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f,
                                             size * 0.6f, juce::Colours::black.withAlpha (0.55f),
                                             0.0f, (float) size, false));
    // Filled from y = 180, while the gradient stays transparent down to 216, so the rectangle's
    // upper edge cannot be seen.
    g.fillRect (0, size / 2, size, size / 2);
    return image;
}

// The picture of a pack without one: the panel's graphite with the product's name.
juce::Image defaultPicture (const ArtFonts& fonts)
{
    constexpr int size = 360;
    juce::Image image (juce::Image::RGB, size, size, true);
    {
        // The inner block ends the Graphics, and with it the drawing, before addGrain reads and
        // changes the pixels directly.
        juce::Graphics g (image);
        drawPanelSurface (g, image.getBounds().toFloat(), juce::Colour (0xff2a2b2d));
        drawSectionFrame (g, { 36.0f, 36.0f, size - 72.0f, size - 72.0f },
                          juce::Colour (0xff2a2b2d));

        g.setColour (juce::Colours::white.withAlpha (0.82f));
        // The two lines of text are centred at y = 151.2 and 208.8, the same distance above and
        // below the middle of the picture.
        g.fillPath (
            textCentredOn (fonts.heavy (64.0f), "ZR-5", 0.08f, { size * 0.5f, size * 0.42f }));
        g.setColour (juce::Colour (0xff71cfe6).withAlpha (0.9f));
        g.fillPath (
            textCentredOn (fonts.label (17.0f), "PRESETS", 0.3f, { size * 0.5f, size * 0.58f }));
    }
    // Added last, so the grain lies over the frame and the lettering too. The seed is fixed to
    // keep the file the same from run to run.
    addGrain (image, image.getBounds(), 0.02f, 5150);
    return image;
}
} // namespace

// Paths are relative to the art folder that main resolves them against. The fonts are needed only
// for the picture of a pack without one.
void addBrowserArt (ArtSet& set, const ArtFonts& fonts)
{
    set.addSvg ("browser/Browser_Save.svg", icon (44, 44, "Save", trayArrow (true)));
    set.addSvg ("browser/Browser_Load.svg", icon (44, 44, "Load", trayArrow (false)));
    set.addSvg ("browser/Browser_Next.svg", icon (18, 20, "Next", triangle (true), iconGrey));
    set.addSvg ("browser/Browser_Previous.svg",
                icon (18, 20, "Previous", triangle (false), iconGrey));
    set.addSvg ("browser/Browser_Close.svg", icon (26, 26, "Close", cross()));
    set.addSvg ("browser/Browser_Create.svg", icon (26, 26, "Create", squareWithPlus()));
    set.addSvg ("browser/Browser_Shop.svg", icon (26, 26, "Shop", boxWithArrow()));
    set.addSvg ("browser/Browser_Search.svg", icon (26, 26, "Search", magnifier()));
    set.addSvg ("browser/Browser_Floppy.svg", icon (26, 26, "Floppy", floppy()));
    set.addSvg ("browser/Browser_Trash.svg", icon (26, 26, "Trash", wasteBin()));
    set.addSvg ("browser/Browser_Random.svg", icon (26, 26, "Random", shuffle()));
    set.addSvg ("browser/Browser_Menu.svg", icon (26, 26, "Menu", threeLines()));

    SvgDocument hide (26, 18, "EyeHide");
    // Struck through for Hide, open for Show.
    hide.addPath ("Hide", eye (true));
    set.addSvg ("browser/Browser_Eye_Hide.svg", hide);
    SvgDocument show (26, 18, "EyeShow");
    show.addPath ("Show", eye (false));
    set.addSvg ("browser/Browser_Eye_Show.svg", show);

    // One hue for each picture; the loop below has to run exactly as often as there are entries
    // here.
    const float hues[] = { 0.53f, 0.08f, 0.78f, 0.33f, 0.97f, 0.62f };
    // Index 0 gives Pack_01.png with seed 7100, and index 5 gives Pack_06.png with seed 7105. The
    // fixed "0" in the name gives two digits only up to nine pictures.
    for (int i = 0; i < 6; ++i)
        set.addPng ("browser/generic/Pack_0" + juce::String (i + 1) + ".png",
                    packPicture (i, hues[i], 7100 + i));

    set.addPng ("browser/_DEFAULT.png", defaultPicture (fonts));
}

} // namespace zr5::art
