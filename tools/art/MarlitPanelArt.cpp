// ZR-5 Marlit's panel pictures and print: the background, the printed labels in their two echo
// variants, the accent marks, the fader and switch caps and the bypass overlay. Marlit is the
// light-finished member of the family: the synthesizer's surface, frames, caps and type on a
// pale panel, printed in dark grey with a raspberry accent.

#include "marlit/editor/PanelLayout.h"
#include "tools/art/ArtKit.h"
#include "tools/art/ArtSet.h"

namespace zr5::art
{

namespace
{
namespace layout = marlit::PanelLayout;
using layout::designHeight;
using layout::designWidth;

// The section frames and headers are filled with this colour brightened by 0.35, so a change here
// shifts them along with the panel.
const juce::Colour panelBase (0xffd9d7d1);
// Has to stay opaque: it goes to SvgDocument::addPath, which asserts that and writes the colour
// without its alpha.
const juce::Colour printColour (0xff474748);
// Shared by the caps, the accent SVG and the small rule on the bypass card, so they change
// together.
const juce::Colour accentColour (0xffe74c6e);

// Frames, in design pixels: the rows every section shares and each section's columns.
constexpr float frameTop = 26.0f, frameBottom = 392.0f, headerHeight = 38.0f;
// Row on which printLabel centres the control labels. Each text must lie inside its control's
// readout box, so this has to follow the layout if those boxes move.
constexpr float labelRowY = 353.0f; // centre of the readout boxes' row
constexpr float trackTop = 90.0f, trackHeight = 240.0f;

// The fader cap's body inside its 30 x 68 picture; its grip line travels with the value.
const juce::Rectangle<float> faderCapBody { 2.0f, 3.0f, 26.0f, 54.0f };
// Distance the grip line covers over the full range, in design pixels. With the body's centre at
// 30 and the track at 90, it runs from y 314 at proportion 0 up to y 120 at proportion 1.
constexpr float travel = 194.0f;

// One named column of the panel. The name is both the printed heading and the key by which the
// code picks out ECHO and REVERB for their shared frame, so renaming either one breaks that test.
struct Section
{
    const char* name;
    float left, right;
};

// ECHO and REVERB share one frame, split by a rule.
const Section sections[] {
    { "SPEAKER", 232.0f, 404.0f },  { "DRIVE", 451.0f, 586.0f },    { "FILTER", 605.0f, 743.0f },
    { "TONE", 786.0f, 923.0f },     { "ECHO", 956.0f, 1160.0f },    { "REVERB", 1164.0f, 1306.0f },
    { "CHORUS", 1326.0f, 1444.0f }, { "OUTPUT", 1464.0f, 1602.0f },
};

// Ties a layout control to its printed word. The same word may serve several controls, as LEVEL
// does for DELAYAMT and REVAMT.
struct Label
{
    // Must be an id that layout::findControl knows, since the result is dereferenced without a
    // test.
    const char* id;
    const char* text;
};

// DELAYLENGTH is printed from here in the unsynced variant only; labelPrint puts BEAT on
// DELAYLENGTHS in its place when synced.
const Label labels[] {
    { "CUTOFF", "FREQ" },    { "RESONANCE", "RESO" },   { "DARK", "DARK" },
    { "BRIGHT", "BRIGHT" },  { "DRIVEAMT", "GAIN" },    { "DRIVEMODE", "MODE" },
    { "DELAYAMT", "LEVEL" }, { "DELAYLENGTH", "TIME" }, { "DELAYSYNC", "SYNC" },
    { "REVAMT", "LEVEL" },   { "REVLENGTH", "DECAY" },  { "CHORUS", "DEPTH" },
    { "MIX", "MIX" },        { "VOL", "VOL" },          { "SPEAKER", "CABINET" },
};

// Takes the bounds straight from the layout table so the print follows the controls. The id must
// exist there, as the result is dereferenced directly.
juce::Rectangle<float> boundsOf (const char* id)
{
    return layout::findControl (id)->bounds.toFloat();
}

/** The panel y of a fader's grip line at a proportion of its range. */
float gripY (float proportion)
{
    // y grows downwards, so the proportion is inverted. At 0.5 this gives 90 + 30 + 194 * 0.5 =
    // 217. Ticks, scale texts, detents and the slot's ends all come from here, which keeps them in
    // line with the cap.
    return trackTop + faderCapBody.getCentreY() + travel * (1.0f - proportion);
}

// Gives the section's own column at the common frame height, 26 to 392. For ECHO the caller widens
// it to take in REVERB.
juce::Rectangle<float> frameOf (const Section& s)
{
    return { s.left, frameTop, s.right - s.left, frameBottom - frameTop };
}

// True for the section that gets no frame of its own because ECHO's frame already reaches across
// it. Its name and accent rule are still printed.
bool isSharedFrameRight (const Section& s)
{
    return juce::String (s.name) == "REVERB";
}

//==============================================================================
void drawFaderWell (juce::Graphics& g, juce::Rectangle<float> fader)
{
    // Only x and width come from the control; the top and height are the shared track values, so
    // the wells line up across the panel whatever the control's own height.
    const juce::Rectangle<float> well (fader.getX(), trackTop, fader.getWidth(), trackHeight);
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    // Drawn before the dark body and 2 pixels lower, so what remains visible is a light edge along
    // the bottom and a thin one at the sides.
    g.fillRoundedRectangle (well.translated (0.0f, 2.0f).expanded (1.0f, 0.0f), 12.0f);
    g.setColour (juce::Colour (0xff2a2a2c));
    g.fillRoundedRectangle (well, 12.0f);
    juce::ColourGradient inner (juce::Colour (0xff141415), well.getX(), well.getY(),
                                juce::Colour (0xff3a3a3d), well.getX(), well.getBottom(), false);
    g.setGradientFill (inner);
    // The inset of 2 goes with a radius 2 smaller, 10 against 12, which keeps the inner and outer
    // corners concentric.
    g.fillRoundedRectangle (well.reduced (2.0f), 10.0f);
    // The slot runs 6 pixels past the grip line's two end positions, from y 114 to 320, and so
    // stays inside the well's 90 to 330.
    drawFaderSlot (g, well.getCentreX(), gripY (1.0f) - 6.0f, gripY (0.0f) + 6.0f,
                   juce::Colour (0xff2a2a2c));
}

// Paints from back to front: surface, cheeks, bypass seats, screws, frames, grille, then the
// control wells. Later steps cover earlier ones, so a well drawn before its section frame would
// vanish under it.
juce::Image background (const ArtFonts& fonts)
{
    // RGB without alpha, as this picture is opaque over its whole area.
    juce::Image image (juce::Image::RGB, designWidth, designHeight, true);
    {
        juce::Graphics g (image);
        const juce::Rectangle<float> all (0.0f, 0.0f, (float) designWidth, (float) designHeight);
        drawPanelSurface (g, all, panelBase);

        // The two end cheeks, darker, with the bypass buttons' seats.
        for (float x : { 0.0f, (float) designWidth - 84.0f })
        {
            const juce::Rectangle<float> cheek (x, 0.0f, 84.0f, all.getHeight());
            g.setColour (juce::Colour (0xff2c2c2e));
            g.fillRect (cheek);
            juce::ColourGradient light (juce::Colours::white.withAlpha (0.07f), 0.0f, 0.0f,
                                        juce::Colours::black.withAlpha (0.12f), 0.0f,
                                        all.getHeight(), false);
            g.setGradientFill (light);
            g.fillRect (cheek);
        }
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (84.0f, 0.0f, 3.0f, all.getHeight());
        g.fillRect ((float) designWidth - 87.0f, 0.0f, 3.0f, all.getHeight());
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (87.0f, 0.0f, 3.0f, all.getHeight());
        g.fillRect ((float) designWidth - 90.0f, 0.0f, 3.0f, all.getHeight());

        for (auto bounds : { layout::leftBypassBounds, layout::rightBypassBounds })
        {
            auto seat = bounds.toFloat();
            // The well is 6 pixels wider at each side and 8 taller at each end than the button,
            // and the rubber is then painted at the button's exact bounds, leaving the well as a
            // surround.
            drawSwitchWell (g, seat.expanded (6.0f, 8.0f), juce::Colour (0xff2c2c2e));
            juce::ColourGradient rubber (juce::Colour (0xff5a5a5e), seat.getX(), seat.getY(),
                                         juce::Colour (0xff2e2e31), seat.getX(), seat.getBottom(),
                                         false);
            g.setGradientFill (rubber);
            g.fillRoundedRectangle (seat, 5.0f);
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            // A strip 3 pixels high along the top edge, pulled in by 2 at each side to stay clear
            // of the rounded corners.
            g.fillRoundedRectangle (seat.withHeight (3.0f).reduced (2.0f, 0.0f), 1.5f);
        }

        // The bypass legend up each cheek, in the cheeks' own light print.
        for (auto bounds : { layout::leftBypassBounds, layout::rightBypassBounds })
        {
            // Centred on the origin first because the rotation turns about the origin. The quarter
            // turn anticlockwise makes it read upwards, and the translation then puts its centre
            // 62 pixels below the button's bottom edge.
            auto legend = centredOn (textPath (fonts.label (13.0f), "BYPASS", 0.2f), {});
            legend.applyTransform (
                juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                    .translated (bounds.toFloat().getCentreX(),
                                 (float) bounds.getBottom() + 62.0f));
            g.setColour (juce::Colours::white.withAlpha (0.7f));
            g.fillPath (legend);
        }

        // Screws in the cheeks.
        for (float x : { 42.0f, (float) designWidth - 42.0f })
            for (float y : { 36.0f, all.getHeight() - 36.0f })
            {
                g.setColour (juce::Colours::black.withAlpha (0.5f));
                // The shadow is 20 pixels across against the head's 16 and its centre lies one
                // pixel lower, so it shows as a ring that is heavier below.
                g.fillEllipse (x - 10.0f, y - 9.0f, 20.0f, 20.0f);
                juce::ColourGradient head (juce::Colour (0xffbdbdbf), x, y - 8.0f,
                                           juce::Colour (0xff6c6c70), x, y + 8.0f, false);
                g.setGradientFill (head);
                g.fillEllipse (x - 8.0f, y - 8.0f, 16.0f, 16.0f);
                g.setColour (juce::Colour (0xff3a3a3c));
                g.fillRect (x - 5.0f, y - 1.5f, 10.0f, 3.0f);
            }

        // Section frames; ECHO and REVERB in one, with a rule between them.
        for (const auto& s : sections)
        {
            // Without this skip a second frame and header would be painted over the right half of
            // the shared one.
            if (isSharedFrameRight (s))
                continue;
            auto frame = frameOf (s);
            // Moves the right edge only, from 1160 to 1306, and leaves the left at 956. The index
            // 5 is REVERB's place in sections, so reordering that table means changing it here
            // too.
            if (juce::String (s.name) == "ECHO")
                frame.setRight (sections[5].right);
            drawSectionFrame (g, frame, panelBase.brighter (0.35f));
            drawSectionHeader (g, frame, headerHeight, panelBase.brighter (0.35f));
        }
        g.setColour (juce::Colours::black.withAlpha (0.14f));
        // The rule is a dark and a light strip side by side, x 1160 to 1163 and 1163 to 1166,
        // where ECHO's column ends and REVERB's begins. It stops 12 pixels short of the frame at
        // both ends.
        g.fillRect (1160.0f, frameTop + 12.0f, 3.0f, frameBottom - frameTop - 24.0f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (1163.0f, frameTop + 12.0f, 3.0f, frameBottom - frameTop - 24.0f);

        // The speaker grille over the cabinet switch.
        {
            // Centred on x 318, the middle of the SPEAKER column (232 to 404).
            const juce::Rectangle<float> grille (250.0f, 80.0f, 136.0f, 236.0f);
            g.setColour (juce::Colour (0xff2a2a2c));
            g.fillRoundedRectangle (grille, 10.0f);
            for (float y = grille.getY() + 12.0f; y < grille.getBottom() - 8.0f; y += 12.0f)
                for (float x = grille.getX() + 12.0f; x < grille.getRight() - 8.0f; x += 12.0f)
                {
                    // Shifts every other row by half the 12 pixel pitch. The first row is at y 92,
                    // so (92 - 80) / 12 = 1 is odd and it moves by 6; the next row stays put. The
                    // last hole of a shifted row is centred on x 376 and ends at 379.5, still
                    // inside the grille's edge at 386.
                    const float dx = (int) ((y - grille.getY()) / 12.0f) % 2 == 0 ? 0.0f : 6.0f;
                    g.setColour (juce::Colours::black);
                    g.fillEllipse (x + dx - 3.5f, y - 3.5f, 7.0f, 7.0f);
                    g.setColour (juce::Colours::white.withAlpha (0.10f));
                    // A faint light ellipse over the lower part of the hole, starting one pixel
                    // below its centre, suggests the lit far edge.
                    g.fillEllipse (x + dx - 3.5f, y + 1.0f, 7.0f, 3.0f);
                }
            g.setColour (juce::Colours::white.withAlpha (0.45f));
            g.drawRoundedRectangle (grille.translated (0.0f, 1.5f), 10.0f, 1.5f);
        }

        // Wells are placed from the layout table itself, so a control moved or added there gets
        // its well without a change here.
        for (const auto& control : layout::controls())
        {
            const auto b = control.bounds.toFloat();
            switch (control.kind)
            {
                case layout::ControlKind::fader: drawFaderWell (g, b); break;
                case layout::ControlKind::verticalSwitch:
                    // Both switch kinds use a fixed well length along their throw, 54 high here
                    // and 68 wide below, measured from the control's top or left edge. The other
                    // dimension is the control's own.
                    drawSwitchWell (g, b.withHeight (54.0f), juce::Colour (0xff2a2a2c));
                    break;
                case layout::ControlKind::horizontalSwitch:
                    drawSwitchWell (g, b.withWidth (68.0f), juce::Colour (0xff2a2a2c));
                    break;
            }
        }
    }
    // The grain needs the finished pixels, so it comes after the block above has closed and its
    // Graphics is gone. Being last, it covers panel, frames and wells alike.
    addGrain (image, image.getBounds(), 0.025f, 0x3a71);
    return image;
}

//==============================================================================
/** Ticks beside a fader: eleven, with longer ones at the ends and the middle. */
void addTicks (juce::Path& print, juce::Rectangle<float> fader, int count)
{
    // The count must be at least 2, because the spacing divides by count - 1.
    for (int i = 0; i < count; ++i)
    {
        const float p = (float) i / (float) (count - 1);
        // An even count has no middle tick. With 11, i = 5 is long and sits at proportion 0.5;
        // with 8, just the two end ticks are long.
        const bool major = i == 0 || i == count - 1 || (count % 2 == 1 && i == count / 2);
        const float length = major ? 9.0f : 5.0f;
        // The ticks share a right end 5 pixels left of the fader and the long ones grow outwards.
        // Each is 3 high and centred on the grip line's position.
        print.addRoundedRectangle (fader.getX() - 5.0f - length, gripY (p) - 1.5f, length, 3.0f,
                                   1.0f);
    }
}

// Builds all the dark print except the logo as one path in panel coordinates. The two variants
// differ in the echo time's label, tick count and scale, and the rest comes out identical so that
// swapping them moves nothing else.
juce::Path labelPrint (const ArtFonts& fonts, bool delaySynced)
{
    juce::Path print;
    const auto sectionFont = fonts.heavy (17.0f);
    const auto labelFont = fonts.label (15.0f);
    const auto smallFont = fonts.label (13.0f);

    for (const auto& s : sections)
        print.addPath (textCentredOn (sectionFont, s.name, 0.12f,
                                      { (s.left + s.right) * 0.5f, frameTop + 21.0f }));

    // Each label is centred on its control (the cabinet's on its box, left of the switch) and
    // lies inside the control's readout box, which hides it while the readout shows.
    auto printLabel = [&] (const char* id, const char* text)
    {
        // Used for DELAYLENGTHS as well as the ids in the table; each must be known to the layout.
        const auto& control = *layout::findControl (id);
        const auto box = layout::readoutBounds (control).toFloat();
        // A horizontal switch has its box beside it instead of around the same centre line, so the
        // box gives the x there.
        const float x = control.kind == layout::ControlKind::horizontalSwitch
            ? box.getCentreX()
            : control.bounds.toFloat().getCentreX();
        auto path = textCentredOn (labelFont, text, 0.08f, { x, labelRowY });
        // Trips in debug builds when a text is too long for its box, where part of it would stay
        // visible around the readout.
        jassert (box.contains (path.getBounds()));
        print.addPath (path);
    };
    for (const auto& label : labels)
        if (! (delaySynced && juce::String (label.id) == "DELAYLENGTH"))
            printLabel (label.id, label.text);
    if (delaySynced)
        printLabel ("DELAYLENGTHS", "BEAT");

    for (const auto& control : layout::controls())
    {
        if (control.kind != layout::ControlKind::fader)
            continue;
        // DELAYLENGTHS gets no ticks of its own: the echo time's ticks are added once, with
        // DELAYLENGTH, in both variants.
        const juce::String id (control.id);
        if (id == "DELAYLENGTHS")
            continue;
        // Eight ticks fall at i / 7, the same proportions as the eight step texts below, so each
        // step text stands level with its tick.
        addTicks (print, control.bounds.toFloat(), id == "DELAYLENGTH" && delaySynced ? 8 : 11);
    }

    // The echo time's scale: seconds, or note lengths at the eight steps.
    const auto time = boundsOf ("DELAYLENGTH");
    // Both scales are placed from DELAYLENGTH's bounds, on the side of the fader away from the
    // ticks.
    const float scaleX = time.getRight() + 17.0f;
    if (delaySynced)
    {
        // Steps count from 1, the proportion from 0: step 1 lands at y 314, step 8 at y 120.
        for (int step = 1; step <= 8; ++step)
            print.addPath (textCentredOn (smallFont, layout::delayStepText (step), 0.0f,
                                          { scaleX, gripY ((float) (step - 1) / 7.0f) }));
    }
    else
    {
        print.addPath (textCentredOn (smallFont, "1s", 0.0f, { scaleX, gripY (1.0f) }));
        // The half-second mark is placed on a linear range from 0.05 to 1: 0.45 / 0.95 is about
        // 0.474, or y 222, slightly below the middle tick at 217.
        print.addPath (
            textCentredOn (smallFont, ".5", 0.0f, { scaleX, gripY ((0.5f - 0.05f) / 0.95f) }));
        print.addPath (textCentredOn (smallFont, "0", 0.0f, { scaleX, gripY (0.0f) }));
    }

    // Switch positions.
    auto positions = [&] (const char* id, const char* on, const char* off)
    {
        // The texts are centred 14 pixels above the control's top and 70 below it, which is 16
        // beyond the end of the 54 pixel well that background draws.
        const auto b = boundsOf (id);
        print.addPath (textCentredOn (smallFont, on, 0.06f, { b.getCentreX(), b.getY() - 14.0f }));
        print.addPath (textCentredOn (smallFont, off, 0.06f, { b.getCentreX(), b.getY() + 70.0f }));
    };
    positions ("DRIVEMODE", "CIRCUIT", "OD");
    positions ("DELAYSYNC", "SYNC", "FREE");

    // Even-odd filling makes overlapping shapes cancel out, so no two pieces of this print may
    // overlap. SvgDocument writes the rule into the file.
    print.setUsingNonZeroWinding (false);
    return print;
}

// Kept apart from the dark print because it is the same in both echo variants and goes into an SVG
// of its own.
juce::Path accentPrint (const ArtFonts& fonts)
{
    juce::Path accent;
    // The product name under the logo, and a short rule under each section name.
    accent.addPath (textCentredOn (fonts.heavy (26.0f), "MARLIT", 0.2f, { 160.0f, 146.0f }));
    // The rule is 18 wide, centred under the name, and spans y 59 to 62, just inside the header
    // that ends at 64.
    for (const auto& s : sections)
        accent.addRoundedRectangle ((s.left + s.right) * 0.5f - 9.0f, frameTop + 33.0f, 18.0f, 3.0f,
                                    1.5f);

    // The centre detents of the tone shelves.
    for (const char* id : { "DARK", "BRIGHT" })
    {
        const auto b = boundsOf (id);
        // Lies at the fader's middle tick but is larger, 11 by 4 against 9 by 3, with the same
        // right end 5 pixels from the fader.
        accent.addRoundedRectangle (b.getX() - 16.0f, gripY (0.5f) - 2.0f, 11.0f, 4.0f, 2.0f);
    }
    accent.setUsingNonZeroWinding (false);
    return accent;
}

// Its three lines are centred on x 160 like the product name in accentPrint, which fits between
// the first two at y 146. The path is appended to labelPrint's and so is filled by that path's
// even-odd rule.
juce::Path logoPrint (const ArtFonts& fonts)
{
    auto logo = textCentredOn (fonts.heavy (52.0f), "ZR-5", 0.02f, { 160.0f, 96.0f });
    logo.addPath (textCentredOn (fonts.label (13.0f), "COLOUR STRIP", 0.16f, { 160.0f, 184.0f }));
    logo.addPath (textCentredOn (fonts.heavy (13.0f), "KIVO AUDIO", 0.2f, { 160.0f, 368.0f }));
    return logo;
}

//==============================================================================
juce::Image faderCap()
{
    // The picture's height and the body's place in it are tied to gripY, which adds the body's
    // centre to the track's top. Moving the body without that would take the grip line off the
    // ticks.
    juce::Image image (juce::Image::ARGB, 30, 68, true);
    juce::Graphics g (image);
    drawFaderCap (g, faderCapBody, accentColour);
    return image;
}

juce::Image verticalSwitchCap()
{
    juce::Image image (juce::Image::ARGB, 30, 46, true);
    juce::Graphics g (image);
    // The body ends at x 25 and y 30 of the 30 x 46 picture, so more of the picture is left over
    // below and to the right than above and to the left.
    drawSwitchCap (g, { 3.0f, 4.0f, 22.0f, 26.0f }, accentColour);
    return image;
}

juce::Image horizontalSwitchCap()
{
    juce::Image image (juce::Image::ARGB, 54, 28, true);
    juce::Graphics g (image);
    drawSwitchCap (g, { 4.0f, 4.0f, 32.0f, 20.0f }, accentColour);
    return image;
}

/** The overlay is drawn to fill the panel with its ratio kept: of its 2174 x 836 pixels the
    panel shows the middle band, scaled by 1700 / 2174.
*/
juce::Image bypassOverlay (const ArtFonts& fonts)
{
    // Overlay pixels per design pixel, about 1.279 for a width of 1700.
    constexpr float scale = 2174.0f / (float) designWidth;
    const float bandTop = (836.0f - (float) designHeight * scale) * 0.5f;
    // Lets the card be laid out in panel coordinates. x 850, the panel's middle, becomes 850 *
    // 2174 / 1700 = 1087, the middle of the overlay; y is scaled and then moved down to the
    // visible band.
    auto toImage = [&] (float x, float y)
    { return juce::Point<float> (x * scale, bandTop + y * scale); };

    juce::Image image (juce::Image::ARGB, 2174, 836, true);
    {
        juce::Graphics g (image);
        // Not quite opaque, so the panel shows faintly through around the card. The card itself is
        // filled opaque.
        g.fillAll (juce::Colour (0xff111112).withAlpha (0.86f));

        const auto topLeft = toImage (540.0f, 112.0f), bottomRight = toImage (1160.0f, 312.0f);
        const juce::Rectangle<float> card (topLeft, bottomRight);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // Corner radii, line widths and shadow offsets here are overlay pixels, not scaled like
        // positions and type sizes.
        g.fillRoundedRectangle (card.translated (0.0f, 6.0f).expanded (4.0f), 14.0f);
        g.setColour (juce::Colour (0xff1c1c1e));
        g.fillRoundedRectangle (card, 12.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle (card.reduced (1.5f), 12.0f, 3.0f);

        g.setColour (juce::Colours::white.withAlpha (0.92f));
        // The type size is multiplied by the scale so that it comes out at 44 design pixels once
        // the overlay is shrunk to the panel.
        g.fillPath (textCentredOn (fonts.heavy (44.0f * scale), "BYPASSED", 0.14f,
                                   toImage (850.0f, 158.0f)));
        g.setColour (accentColour);
        g.fillRoundedRectangle (
            juce::Rectangle<float> (toImage (830.0f, 182.0f), toImage (870.0f, 186.0f)), 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.fillPath (textCentredOn (fonts.label (17.0f * scale),
                                   "Marlit passes the dry signal. Click anywhere to continue.",
                                   0.01f, toImage (850.0f, 210.0f)));
    }
    return image;
}
} // namespace

// Adds five PNGs and three SVGs to the set. The SVGs have the panel's design size, so their paths
// can be laid over the background without any offset.
void addMarlitPanelArt (ArtSet& set, const ArtFonts& fonts)
{
    set.addPng ("marlit/Marlit_BG.png", background (fonts));
    set.addPng ("marlit/Marlit_Fader_V.png", faderCap());
    set.addPng ("marlit/Marlit_Switch_V.png", verticalSwitchCap());
    set.addPng ("marlit/Marlit_Switch_H.png", horizontalSwitchCap());
    set.addPng ("marlit/Marlit_Bypass.png", bypassOverlay (fonts));

    // The logo is added to both variants, so it is present whichever one is shown.
    for (bool synced : { false, true })
    {
        SvgDocument labels (designWidth, designHeight, "print");
        auto print = labelPrint (fonts, synced);
        print.addPath (logoPrint (fonts));
        labels.addPath ({}, print, printColour);
        set.addSvg (synced ? "marlit/Marlit_Labels_SyncOn.svg" : "marlit/Marlit_Labels_SyncOff.svg",
                    labels);
    }
    SvgDocument accent (designWidth, designHeight, "accent");
    accent.addPath ({}, accentPrint (fonts), accentColour);
    set.addSvg ("marlit/Marlit_Accent.svg", accent);
}

} // namespace zr5::art
