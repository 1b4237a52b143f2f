/*
 * Builds the look of panels and controls from simple fills: translucent black and white shapes,
 * shifted by a few pixels and painted over one another, read as shade and lit edges. No state is
 * kept between calls, so a picture depends on the arguments and on paint order: the surface goes
 * under a section frame, and the frame under its header. The drawing functions leave their last
 * colour or gradient set in the Graphics they are given. Grain works on finished pixels instead,
 * and the text helpers return outlines for the caller to fill.
 */
#include "tools/art/ArtKit.h"

namespace zr5::art
{

void drawPanelSurface (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base)
{
    juce::ColourGradient light (base.brighter (0.07f), area.getX(), area.getY(),
                                base.darker (0.06f), area.getX(), area.getBottom(), false);
    // The exact base colour sits 35 % of the way down, at y = 350 in an area 1000 high, so the
    // upper part falls off faster than the rest.
    light.addColour (0.35, base);
    g.setGradientFill (light);
    g.fillRect (area);
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, juce::int64 seed)
{
    juce::Random random (seed);
    // Clipping keeps the pixel access below inside the image. It also moves the point where the
    // random sequence starts, so a clipped area gets a different pattern from a whole one.
    area = area.getIntersection (image.getBounds());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // Triangular noise: soft, without the hard edge of a uniform distribution.
            const float n = (random.nextFloat() + random.nextFloat() - 1.0f) * amount;
            // The noise value is drawn before the transparency test, so skipped pixels use up
            // their random numbers too and the grain elsewhere does not depend on which pixels are
            // transparent.
            auto c = pixels.getPixelColour (x, y);
            if (c.getAlpha() == 0)
                continue;
            auto shift = [n] (juce::uint8 v)
            {
                // With an amount of 0.02 a channel moves by at most about 5 of 255 levels. All
                // three channels get the same shift, which keeps the grain free of colour speckle.
                const float shifted = (float) v + n * 255.0f;
                return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (shifted));
            };
            pixels.setPixelColour (x, y,
                                   juce::Colour (shift (c.getRed()), shift (c.getGreen()),
                                                 shift (c.getBlue()), c.getAlpha()));
        }
    }
}

void drawSectionFrame (juce::Graphics& g, juce::Rectangle<float> frame, juce::Colour base)
{
    constexpr float radius = 8.0f;
    // Light catching the lower lip of the recess.
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    // The shade painted next covers all of this but the lowest 3 pixels, which stay visible as the
    // lit lip.
    g.fillRoundedRectangle (frame.translated (0.0f, 3.0f), radius);
    // Shade on the upper lip.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (frame, radius);

    // Leaves 3 pixels of the shade showing at the top and 1.5 at each side; the bottom edges meet.
    auto well = frame.withTrimmedTop (3.0f).reduced (1.5f, 0.0f);
    const auto wellColour = base.darker (0.22f);
    juce::ColourGradient fill (wellColour.darker (0.12f), well.getX(), well.getY(),
                               wellColour.brighter (0.03f), well.getX(), well.getBottom(), false);
    g.setGradientFill (fill);
    g.fillRoundedRectangle (well, radius - 1.0f);

    // A short inner shadow under the upper edge.
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.28f), well.getX(), well.getY(),
                                 juce::Colours::transparentBlack, well.getX(), well.getY() + 16.0f,
                                 false);
    g.setGradientFill (shadow);
    // The gradient is fully transparent after 16 pixels and the shape is 18 high, so its lower
    // edge and rounded corners leave no mark.
    g.fillRoundedRectangle (well.withHeight (18.0f), radius - 1.0f);
}

void drawSectionHeader (juce::Graphics& g, juce::Rectangle<float> frame, float height,
                        juce::Colour base)
{
    // The same inset as the well in drawSectionFrame, so the band fits only when both get the same
    // frame; change the two together.
    auto band = frame.withTrimmedTop (3.0f).reduced (1.5f, 0.0f).withHeight (height);
    juce::Path p;
    // Only the two top corners are rounded, to follow the well; the lower edge runs straight
    // across it.
    p.addRoundedRectangle (band.getX(), band.getY(), band.getWidth(), band.getHeight(), 7.0f, 7.0f,
                           true, true, false, false);
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.fillPath (p);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (band.getX() + 6.0f, band.getBottom(), band.getWidth() - 12.0f, 3.0f);
}

void drawFaderSlot (juce::Graphics& g, float centreX, float top, float bottom, juce::Colour base)
{
    // Eight pixels wide around centreX. The light copy behind it sits 2 pixels lower and 1 wider
    // on each side, so it shows mainly as a rim at the bottom.
    const juce::Rectangle<float> slot (centreX - 4.0f, top, 8.0f, bottom - top);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRoundedRectangle (slot.translated (0.0f, 2.0f).expanded (1.0f, 0.0f), 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.82f));
    g.fillRoundedRectangle (slot, 4.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (slot.reduced (2.0f, 3.0f), 2.0f);
}

void drawSwitchWell (juce::Graphics& g, juce::Rectangle<float> well, juce::Colour base)
{
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRoundedRectangle (well.translated (0.0f, 2.0f), 7.0f);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.fillRoundedRectangle (well, 7.0f);
    // Black at the top and a dark base tone at the bottom, as if light from above reached only the
    // lower part of the recess.
    juce::ColourGradient inner (juce::Colours::black, well.getX(), well.getY(), base.darker (0.7f),
                                well.getX(), well.getBottom(), false);
    g.setGradientFill (inner);
    g.fillRoundedRectangle (well.reduced (3.0f), 5.0f);
}

namespace
{
// Imitates a blur with six stacked layers of 10 % black. Where all six overlap they add up to
// about 47 % (1 - 0.9^6), and the outermost ring has one layer only.
void dropShadow (juce::Graphics& g, juce::Rectangle<float> body, float radius, float depth)
{
    for (int i = 0; i < 6; ++i)
    {
        // Grows from 0 to 6 pixels in height but only to 2.4 at the sides. The picture needs that
        // margin around the body: with a depth of 5 the shadow reaches 11 pixels below it.
        const float grow = (float) i * 1.2f;
        g.setColour (juce::Colours::black.withAlpha (0.10f));
        g.fillRoundedRectangle (body.translated (0.0f, depth).expanded (grow * 0.4f, grow),
                                radius + grow);
    }
}
} // namespace

void drawFaderCap (juce::Graphics& g, juce::Rectangle<float> body, juce::Colour accent)
{
    constexpr float radius = 5.0f;
    dropShadow (g, body, radius, 5.0f);

    juce::ColourGradient metal (juce::Colour (0xfff0f0ef), body.getX(), body.getY(),
                                juce::Colour (0xffa9aaab), body.getX(), body.getBottom(), false);
    // Two close stops, at 48 % and 52 %, make a quick step in brightness across the middle, so the
    // cap seems to fold at the grip line.
    metal.addColour (0.48, juce::Colour (0xffd3d4d4));
    metal.addColour (0.52, juce::Colour (0xffbdbebf));
    g.setGradientFill (metal);
    g.fillRoundedRectangle (body, radius);

    // Ridges above and below the grip line.
    const float cy = body.getCentreY();
    for (int i = 1; i <= 3; ++i)
    {
        for (float side : { -1.0f, 1.0f })
        {
            // Ridges lie 12, 18 and 24 pixels from the centre. With their light halves the lowest
            // ends 26 pixels below it, so a body under about 52 pixels high would have ridges
            // outside its outline.
            const float y = cy + side * (6.0f + (float) i * 6.0f);
            g.setColour (juce::Colours::black.withAlpha (0.16f));
            g.fillRect (body.getX() + 4.0f, y - 1.0f, body.getWidth() - 8.0f, 1.5f);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.fillRect (body.getX() + 4.0f, y + 0.5f, body.getWidth() - 8.0f, 1.5f);
        }
    }

    // Grip line with the accent mark in it.
    g.setColour (juce::Colour (0xff1b1c1e));
    g.fillRect (body.getX(), cy - 3.0f, body.getWidth(), 6.0f);
    g.setColour (accent);
    g.fillRect (body.getX() + 3.0f, cy - 1.5f, body.getWidth() - 6.0f, 3.0f);

    // Bevel: a bright top lip and a dark outline.
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillRoundedRectangle (body.withHeight (3.0f).reduced (3.0f, 0.0f), 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // Half a pixel of inset keeps the whole 1-pixel outline inside the body.
    g.drawRoundedRectangle (body.reduced (0.5f), radius, 1.0f);
}

void drawSwitchCap (juce::Graphics& g, juce::Rectangle<float> body, juce::Colour accent)
{
    constexpr float radius = 5.0f;
    dropShadow (g, body, radius, 3.0f);
    // A square body counts as horizontal.
    const bool vertical = body.getHeight() > body.getWidth();

    juce::ColourGradient metal (juce::Colour (0xffeeeeed), body.getX(), body.getY(),
                                juce::Colour (0xff9c9d9f), body.getX(), body.getBottom(), false);
    g.setGradientFill (metal);
    g.fillRoundedRectangle (body, radius);

    // Grooves across the lever and the accent mark in its middle.
    const auto centre = body.getCentre();
    for (int i = -2; i <= 2; ++i)
    {
        // The middle position is left free for the accent mark, which is drawn after the grooves.
        if (i == 0)
            continue;
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        if (vertical)
            g.fillRect (body.getX() + 5.0f, centre.y + (float) i * 6.0f - 1.0f,
                        body.getWidth() - 10.0f, 1.5f);
        else
            g.fillRect (centre.x + (float) i * 7.0f - 1.0f, body.getY() + 5.0f, 1.5f,
                        body.getHeight() - 10.0f);
    }
    g.setColour (accent);
    if (vertical)
        g.fillRoundedRectangle (body.getX() + 5.0f, centre.y - 2.0f, body.getWidth() - 10.0f, 4.0f,
                                1.5f);
    else
        g.fillRoundedRectangle (centre.x - 2.0f, body.getY() + 5.0f, 4.0f, body.getHeight() - 10.0f,
                                1.5f);

    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillRoundedRectangle (body.withHeight (3.0f).reduced (3.0f, 0.0f), 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (body.reduced (0.5f), radius, 1.0f);
}

void drawKnob (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour body,
               juce::Colour accent, float indicatorAngle)
{
    // Every round part is built from this, so all of them share one centre and the knob can be
    // turned without wobbling.
    auto circle = [centre] (float r)
    { return juce::Rectangle<float> (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r); };

    // Soft shadow all around, so that it reads the same at every angle.
    for (int i = 0; i < 10; ++i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.06f));
        // The largest of the ten circles reaches 16.4 pixels beyond the radius; a picture with
        // less room around the knob would cut the shadow off.
        g.fillEllipse (circle (radius + 2.0f + (float) i * 1.6f));
    }

    // Knurled skirt.
    g.setColour (body.darker (0.55f));
    g.fillEllipse (circle (radius));
    constexpr int ridges = 60;
    for (int i = 0; i < ridges; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
        juce::Path ridge;
        // Each ridge is built at twelve o'clock around the origin, then rotated, then moved to the
        // centre; the other order would swing it around the picture's corner. With a radius of 100
        // it spans 99 down to 83 from the centre, where the dark ring around the cap begins.
        ridge.addRectangle (-1.6f, -radius + 1.0f, 3.2f, radius * 0.16f);
        g.setColour (body.darker (0.15f));
        g.fillPath (ridge, juce::AffineTransform::rotation (a).translated (centre));
    }
    // Lit edge.
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    // The 1.5-pixel inset puts the outer edge of the 3-pixel line exactly on the radius.
    g.drawEllipse (circle (radius - 1.5f), 3.0f);

    // Cap: a dished face, brighter at the rim.
    const float capRadius = radius * 0.8f;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (circle (capRadius + 3.0f));
    // A radial gradient from the centre to the cap's rim, so the shading has no direction that
    // would turn with the picture.
    juce::ColourGradient face (body.darker (0.25f), centre.x, centre.y, body.brighter (0.25f),
                               centre.x + capRadius, centre.y, true);
    g.setGradientFill (face);
    g.fillEllipse (circle (capRadius));
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawEllipse (circle (capRadius - 1.5f), 3.0f);

    // Indicator.
    juce::Path line;
    // With a radius of 100 the cap's is 80, and the line runs from 75 to 31 pixels from the
    // centre, pointing up before it is rotated.
    line.addRoundedRectangle (-3.5f, -capRadius + 5.0f, 7.0f, capRadius * 0.55f, 3.0f);
    const auto rotate = juce::AffineTransform::rotation (indicatorAngle).translated (centre);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    // The shift comes before the rotation, so the line's shadow turns with it and always lies
    // towards the centre.
    g.fillPath (line, juce::AffineTransform::translation (0.0f, 1.5f).followedBy (rotate));
    g.setColour (juce::Colours::white);
    g.fillPath (line, rotate);
    juce::Path dot;
    // Built below the origin; the half turn applied when it is filled brings it to twelve o'clock,
    // in line with the indicator. With a radius of 100 it covers 85 to 93 pixels from the centre,
    // on the skirt outside the cap.
    dot.addEllipse (-4.0f, radius - 1.0f - radius * 0.14f, 8.0f, 8.0f);
    g.setColour (accent);
    g.fillPath (
        dot, juce::AffineTransform::rotation (juce::MathConstants<float>::pi).followedBy (rotate));
}

juce::Path textPath (const juce::Font& font, const juce::String& text, float tracking)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font.withExtraKerningFactor (tracking), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

juce::Path centredOn (juce::Path path, juce::Point<float> centre)
{
    const auto bounds = path.getBounds();
    // The path is a copy, so the caller's own is not moved.
    path.applyTransform (juce::AffineTransform::translation (centre - bounds.getCentre()));
    return path;
}

juce::Path textCentredOn (const juce::Font& font, const juce::String& text, float tracking,
                          juce::Point<float> centre)
{
    auto path = textPath (font, text, tracking);
    // Measured on a capital H rather than on the text itself, so letters with descenders or
    // without full height do not shift the baseline. Tracking is left out because it only moves
    // letters sideways.
    const float capHeight = textPath (font, "H").getBounds().getHeight();
    const auto bounds = path.getBounds();
    // The outline has its baseline at y = 0, so the vertical shift is where the baseline lands:
    // for a cap height of 10 and a centre at y = 50 it is 55, and capitals fill 45 to 55.
    path.applyTransform (juce::AffineTransform::translation (centre.x - bounds.getCentreX(),
                                                             centre.y + capHeight * 0.5f));
    return path;
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    png.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

} // namespace zr5::art
