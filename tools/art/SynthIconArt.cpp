// The synthesizer's icons: opaque pure white (or pure black where the code recolours black),
// each on the view box its button expects.

#include "tools/art/ArtKit.h"
#include "tools/art/ArtSet.h"

namespace zr5::art
{

namespace
{
// Turns a centre line into the outline of its stroke, because SvgDocument writes filled shapes and
// has no stroke attributes. Half the width falls on each side of the line, and rounded ends add
// another half width in length.
juce::Path stroke (const juce::Path& line, float width,
                   juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::rounded)
{
    juce::Path out;
    juce::PathStrokeType (width, juce::PathStrokeType::curved, ends).createStrokedPath (out, line);
    return out;
}

// Scales the path evenly until it just fits the area and centres it there, so the type size passed
// to textPath affects proportions, not the final size.
juce::Path fitted (juce::Path path, juce::Rectangle<float> area)
{
    path.applyTransform (path.getTransformToScaleToFit (area, true));
    return path;
}

// The radius is that of the centre line. The 12.5 and 3 used below reach 14 from the centre, which
// leaves 2 free in a 32 unit box.
juce::Path ring (juce::Point<float> centre, float radius, float width)
{
    juce::Path circle;
    circle.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    return stroke (circle, width);
}

juce::Path disc (juce::Point<float> centre, float radius)
{
    juce::Path p;
    p.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    return p;
}

// Wraps one path in a document of its own. The group and path ids are looked up by name elsewhere,
// so they belong to each icon's contract.
SvgDocument single (int w, int h, const juce::String& groupId, const juce::String& pathId,
                    const juce::Path& path, juce::Colour colour = juce::Colours::white)
{
    SvgDocument doc (w, h, groupId);
    doc.addPath (pathId, path, colour);
    return doc;
}

juce::Path resetIcon()
{
    juce::Path arc;
    // Angles run clockwise from twelve o'clock. The arc starts at 0.55 and stops 0.2 short of a
    // full turn, leaving a gap at the top for the arrowhead.
    arc.addCentredArc (22.0f, 22.0f, 14.0f, 14.0f, 0.0f, 0.55f,
                       juce::MathConstants<float>::twoPi - 0.2f, true);
    auto p = stroke (arc, 4.0f, juce::PathStrokeType::butt);
    juce::Path head;
    // Points right along the top of the circle: its axis is at y 8, which is 22 - 14. The arc's
    // butt ends keep the stroke from bulging into it.
    head.addTriangle (20.0f, 0.5f, 30.5f, 8.0f, 20.0f, 15.5f);
    p.addPath (head);
    return p;
}

// Four short bars climbing from left to right. Each is 4 narrower than its quarter of the width,
// so w must be more than 16.
juce::Path steps (float w, float h)
{
    juce::Path p;
    const float bar = w / 4.0f;
    for (int i = 0; i < 4; ++i)
    {
        // For a height of 30 the tops are at 22.5, 15.9, 9.3 and 2.7, rising because y grows
        // downwards.
        const float top = h * (0.75f - 0.22f * (float) i);
        p.addRoundedRectangle (bar * (float) i + 2.0f, top, bar - 4.0f, 5.0f, 2.0f);
    }
    return p;
}

// The cross spans x 12 to 30 and y 7 to 25, centred on (21, 16), the middle of its 42 x 32 box.
juce::Path closeIcon()
{
    juce::Path x;
    x.startNewSubPath (12.0f, 7.0f);
    x.lineTo (30.0f, 25.0f);
    x.startNewSubPath (30.0f, 7.0f);
    x.lineTo (12.0f, 25.0f);
    return stroke (x, 4.0f);
}

juce::Path powerIcon()
{
    juce::Path arc;
    // Leaves a gap of 1.2 radians, centred on the top, for the bar. With its stroke the arc
    // reaches y 11 + 7.5 + 1.5 = 20, the very edge of the 20 unit box, so it cannot grow
    // downwards.
    arc.addCentredArc (10.0f, 11.0f, 7.5f, 7.5f, 0.0f, 0.6f,
                       juce::MathConstants<float>::twoPi - 0.6f, true);
    auto p = stroke (arc, 3.0f);
    juce::Path bar;
    bar.startNewSubPath (10.0f, 2.0f);
    bar.lineTo (10.0f, 10.0f);
    p.addPath (stroke (bar, 3.0f));
    return p;
}

juce::Path syncIcon()
{
    juce::Path p;
    // The same arc and head are drawn twice, half a turn apart. Each arc stops at 2.6 and the
    // other begins at about 3.49, which leaves room for the head.
    for (float turn : { 0.0f, juce::MathConstants<float>::pi })
    {
        juce::Path arc;
        arc.addCentredArc (11.5f, 14.5f, 8.5f, 8.5f, turn, 0.35f, 2.6f, true);
        p.addPath (stroke (arc, 3.0f, juce::PathStrokeType::butt));
        juce::Path head;
        // Drawn with the middle of its base on the origin and pointing right, the direction a
        // clockwise arc travels at twelve o'clock. Rotating it by the end angle therefore points
        // it along the arc.
        head.addTriangle (0.0f, -4.0f, 5.0f, 0.0f, 0.0f, 4.0f);
        const float end = 2.6f + turn;
        // The arc's end point, where the middle of the head's base lands; the point of the head
        // lies 5 further on.
        const auto tip = juce::Point<float> (11.5f, 14.5f).getPointOnCircumference (8.5f, end);
        p.addPath (head, juce::AffineTransform::rotation (end).translated (tip));
    }
    return p;
}

// RE-GEN's four drawings share one 92.5 x 41.5 view box: a rounded plate with the name in the
// middle. Resting and hovered differ in the plate's rim; the pressed look is a solid plate (the
// backdrop) with the name knocked out, under the plain rim.
constexpr float regenWidth = 92.5f, regenHeight = 41.5f;

// The centre line of the plain 3 unit rim, whose outer edge is thus 0.25 inside the view box.
juce::Rectangle<float> regenPlate()
{
    return { 1.75f, 1.75f, regenWidth - 3.5f, regenHeight - 3.5f };
}

juce::Path regenRim (float width)
{
    juce::Path plate;
    // Pulls the line inwards as the rim gets wider so the outer edge stays put: width 3 insets by
    // 0, width 4.5 by 0.75, and both reach 0.25 from the view box. Hovering thickens the rim
    // inwards only.
    plate.addRoundedRectangle (regenPlate().reduced (width * 0.5f - 1.5f), 12.0f);
    return stroke (plate, width);
}

juce::Path regenName (const ArtFonts& fonts)
{
    // The area is centred in the view box, and idle, hover and backdrop all use this name, so the
    // letters do not shift between states.
    return fitted (textPath (fonts.heavy (22.0f), "RE-GEN", 0.06f),
                   { 11.0f, 12.75f, regenWidth - 22.0f, 16.0f });
}

SvgDocument regenDocument (const juce::String& groupId, const juce::Path& path)
{
    SvgDocument doc (regenWidth, regenHeight, groupId);
    // The path's id is derived from the group's, so renaming a group renames its path too.
    doc.addPath (groupId + "_Path", path);
    return doc;
}
} // namespace

// Builds each icon and files it under its own name. The colour is white by default; the power and
// sync icons pass black.
void addSynthIconArt (ArtSet& set, const ArtFonts& fonts)
{
    set.addSvg ("zr5/ZR5_Reset.svg", single (44, 44, "ResetIcon", "Reset", resetIcon()));

    const auto brand =
        fitted (textPath (fonts.heavy (40.0f), "KIVO AUDIO", 0.3f), { 4.0f, 8.0f, 452.0f, 36.0f });
    set.addSvg ("zr5/ZR5_Brand.svg", single (460, 52, "Brand", "Brand_R", brand));

    juce::Path cc;
    juce::Path box;
    box.addRoundedRectangle (2.5f, 2.5f, 37.0f, 27.0f, 6.0f);
    cc.addPath (stroke (box, 3.0f));
    // The letters fit an area centred on (21, 16) like the box around them and stay well clear of
    // its stroke.
    cc.addPath (
        fitted (textPath (fonts.heavy (20.0f), "CC", 0.05f), { 10.0f, 9.0f, 22.0f, 14.0f }));
    set.addSvg ("zr5/ZR5_CC.svg", single (42, 32, "CC", "CC_Path", cc));
    set.addSvg ("zr5/ZR5_Close.svg", single (42, 32, "Close", "Close_Path", closeIcon()));

    auto arp = steps (30.0f, 30.0f);
    // Centres the bars across the 44 unit box: after the shift they span x 9 to 35.
    arp.applyTransform (juce::AffineTransform::translation (7.0f, 2.0f));
    set.addSvg ("zr5/ZR5_Arp.svg", single (44, 36, "A", "A_Path", arp));

    auto mono = ring ({ 16.0f, 16.0f }, 12.5f, 3.0f);
    mono.addPath (disc ({ 16.0f, 16.0f }, 4.0f));
    set.addSvg ("zr5/ZR5_mono.svg", single (32, 32, "MonoIcon", "Mono", mono));

    auto poly = ring ({ 16.0f, 16.0f }, 12.5f, 3.0f);
    // Three dots a third of a turn apart, the first at the top at (16, 11). Their far edges are
    // 8.3 from their common centre, within the ring's inner radius of 11.
    for (int i = 0; i < 3; ++i)
        poly.addPath (disc (juce::Point<float> (16.0f, 16.5f)
                                .getPointOnCircumference (
                                    5.5f, juce::MathConstants<float>::twoPi * (float) i / 3.0f),
                            2.8f));
    set.addSvg ("zr5/ZR5_poly.svg", single (32, 32, "PolyIcon", "Poly", poly));

    auto velocity = ring ({ 16.0f, 16.0f }, 12.5f, 3.0f);
    juce::Path v;
    v.startNewSubPath (10.5f, 10.0f);
    v.lineTo (16.0f, 22.0f);
    v.lineTo (21.5f, 10.0f);
    velocity.addPath (stroke (v, 3.0f));
    set.addSvg ("zr5/ZR5_Velocity.svg", single (32, 32, "VelocityIcon", "V", velocity));

    set.addSvg ("zr5/ZR5_Arp_OnOff.svg",
                single (20, 20, "OnOff", "OnOff_Path", powerIcon(), juce::Colours::black));
    set.addSvg ("zr5/ZR5_Arp_Sync.svg",
                single (23, 29, "Sync", "Sync_Path", syncIcon(), juce::Colours::black));

    const auto name = regenName (fonts);
    auto idle = regenRim (3.0f);
    idle.addPath (name);
    set.addSvg ("zr5/ZR5_ReGen_Idle.svg", regenDocument ("ReGenIdle", idle));
    auto hover = regenRim (4.5f);
    hover.addPath (name);
    set.addSvg ("zr5/ZR5_ReGen_Hover.svg", regenDocument ("ReGenHover", hover));
    // The rim alone: the name comes from the backdrop below, where it is cut out of the plate.
    set.addSvg ("zr5/ZR5_ReGen_Pressed.svg", regenDocument ("ReGenPressed", regenRim (3.0f)));
    juce::Path backdrop;
    // Growing the plate by 1.5 and its radius from 12 to 13.5 matches the outer edge of the 3 unit
    // rim, so the two line up when stacked.
    backdrop.addRoundedRectangle (regenPlate().expanded (1.5f), 13.5f);
    backdrop.addPath (name);
    // Even-odd filling is what cuts the name out of the plate. Under the default rule the letters
    // could fill in and disappear.
    backdrop.setUsingNonZeroWinding (false);
    set.addSvg ("zr5/ZR5_ReGen_Backdrop.svg", regenDocument ("ReGenBackdrop", backdrop));
}

} // namespace zr5::art
