// The synthesizer's vector art: the printed names, ticks and scales of the controls in their
// eight variants (one per combination of the LFO, echo and attack sync switches), the section
// names, the logo and the octave scale that replaces the fine scale beside the second
// oscillator's tune fader. All of it pure white, for the panel to recolour.

#include "editor/PanelLayout.h"
#include "tools/art/ArtKit.h"
#include "tools/art/ArtSet.h"

namespace zr5::art
{

namespace
{
using namespace zr5::PanelLayout;

// Both heights are handed to fonts.label: names use 17 and scale words 15. A few names that sit on
// buttons are printed at scaleHeight instead, by passing it as the last argument of
// LabelPrinter::name.
constexpr float nameHeight = 17.0f;
constexpr float scaleHeight = 15.0f;
constexpr float nameTracking = 0.08f;

/** Cap centre of a fader at proportion p (0 bottom, 1 top), in design units. */
float capCentreY (const Control& c, float p)
{
    // The y axis points down, so p is turned over before scaling. The cap centre is 229 below the
    // top of the bounds at p = 0, 132 at p = 0.5 and 35 at p = 1. The panel art draws the slot
    // from 20 to 244, which leaves 15 units beyond the travel at both ends. Change these numbers
    // together with the slot, or ticks and words drift away from the caps.
    return (float) c.bounds.getY() + 35.0f + 194.0f * (1.0f - p);
}

/** Tick marks beside a fader: `steps` evenly spaced marks, the ends and the middle longer. */
juce::Path ticks (const Control& c, int steps, bool rightSide)
{
    juce::Path p;
    for (int i = 0; i < steps; ++i)
    {
        // The count must be at least 2, since steps - 1 is the divisor.
        const float pos = (float) i / (float) (steps - 1);
        // Only an odd count has a mark exactly halfway. With 11 marks the long ones are 0, 5 and
        // 10; with 10 marks only the two ends are long.
        const bool major = i == 0 || i == steps - 1 || (steps % 2 == 1 && i == steps / 2);
        const float length = major ? 11.0f : 7.0f;
        // Half the 3 unit thickness is taken off so that the middle of the mark, not its top edge,
        // lies on the cap centre.
        const float y = capCentreY (c, pos) - 1.5f;
        // The end nearest the fader stays 4 units away from it on either side. On the left the
        // length is subtracted as well, so long marks grow outwards instead of into the fader.
        const float x = rightSide ? (float) c.bounds.getRight() + 4.0f
                                  : (float) c.bounds.getX() - 4.0f - length;
        p.addRectangle (x, y, length, 3.0f);
    }
    return p;
}

/** A small picture of an oscillator wave, stroked 3 units wide, centred on the point. */
juce::Path waveGlyph (const juce::String& wave, juce::Point<float> centre)
{
    // The wave is drawn in a box of 22 by 10 with its corner at the origin, where y = 0 is the
    // crest and y = h the trough. It is moved to its place only at the end.
    juce::Path line;
    const float w = 22.0f, h = 10.0f;
    if (wave == "SAW")
    {
        line.startNewSubPath (0, h);
        line.lineTo (w * 0.5f, 0);
        line.lineTo (w * 0.5f, h);
        line.lineTo (w, 0);
    }
    else if (wave == "TRI")
    {
        line.startNewSubPath (0, h);
        line.lineTo (w * 0.25f, 0);
        line.lineTo (w * 0.75f, h);
        line.lineTo (w, 0);
    }
    else if (wave == "WN")
    {
        // The fixed seed gives the same jagged line on every run, so the picture does not change
        // between builds of the art.
        juce::Random random (5);
        line.startNewSubPath (0, h * 0.5f);
        for (int i = 1; i <= 8; ++i)
            line.lineTo (w * (float) i / 8.0f, h * random.nextFloat());
    }
    else
    {
        // Square, pulse and the pulse of varying width drawn as square-wave outlines.
        const float duty = wave == "SQUARE" ? 0.5f : 0.25f;
        // Two periods of 11 units each. PULSE is high from 0 to 5.5 and from 11 to 16.5. PWM has
        // the same first pulse but a second one from 11 to 19.8, which shows the width changing. A
        // name that matches no branch above is drawn as PULSE.
        line.startNewSubPath (0, h);
        line.lineTo (0, 0);
        line.lineTo (w * duty, 0);
        line.lineTo (w * duty, h);
        line.lineTo (w * 0.5f, h);
        const float second = wave == "PWM" ? 0.4f : duty;
        line.lineTo (w * 0.5f, 0);
        line.lineTo (w * (0.5f + second), 0);
        line.lineTo (w * (0.5f + second), h);
        line.lineTo (w, h);
    }
    juce::Path stroked;
    // The open line becomes a closed outline that can be filled, so it can be merged with other
    // glyphs into a single path.
    juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroked, line);
    return centredOn (stroked, centre);
}

// Holds references only, so the fonts and the document must outlive it. The functions below create
// it on the stack beside the document they fill.
struct LabelPrinter
{
    const ArtFonts& fonts;
    SvgDocument& doc;

    void name (const juce::String& id, const juce::String& text, juce::Point<float> centre,
               float height = nameHeight)
    {
        // A control with an empty label adds no path at all. The scale method has no such test and
        // adds one whatever the text is.
        if (text.isNotEmpty())
            doc.addPath (id, textCentredOn (fonts.label (height), text, nameTracking, centre));
    }

    void scale (const juce::String& id, const juce::String& text, juce::Point<float> centre)
    {
        doc.addPath (id, textCentredOn (fonts.label (scaleHeight), text, 0.0f, centre));
    }

    /** Scale words beside a stepped fader, bottom to top, at the given x. */
    void steppedScale (const Control& c, const juce::StringArray& words, float x)
    {
        for (int i = 0; i < words.size(); ++i)
        {
            // The words share the fader's travel evenly, with the first at the bottom. Four words
            // land at 0, 1/3, 2/3 and 1. A single word goes to the bottom, which also avoids
            // dividing by zero.
            const float pos = words.size() > 1 ? (float) i / (float) (words.size() - 1) : 0.0f;
            // The control id and the index together keep the path ids of one scale apart, such as
            // scale_FEET_0 to scale_FEET_3.
            scale (juce::String ("scale_") + c.id + "_" + juce::String (i), words[i],
                   { x, capCentreY (c, pos) });
        }
    }
};

/** Which of the controls that share one place is printed in this variant. */
bool shownInVariant (const Control& c, bool syncLfo, bool delaySync, bool snap)
{
    const juce::String id (c.id);
    // Comparing two truth values picks exactly one of the pair: RATES when the switch is on,
    // LFOFREQ when it is off. The two pairs below work the same way.
    if (id == "LFOFREQ" || id == "RATES")
        return (id == "RATES") == syncLfo;
    // Here the plain id is the synced control, and DELAYTIMEC is the one shown while sync is off.
    if (id == "DELAYTIME" || id == "DELAYTIMEC")
        return (id == "DELAYTIME") == delaySync;
    if (id == "ATTACK" || id == "ATTACKS")
        return (id == "ATTACKS") == snap;
    // DETUNE is left out of every variant, because pitchOverlay prints its scale in a document of
    // its own.
    return id != "DETUNE";
}

SvgDocument labels (const ArtFonts& fonts, bool syncLfo, bool delaySync, bool snap)
{
    SvgDocument doc (designWidth, designHeight, "Dimension_Controllers");
    LabelPrinter print { fonts, doc };

    for (auto& c : controls())
    {
        if (! shownInVariant (c, syncLfo, delaySync, snap))
            continue;
        const juce::String id (c.id);
        const auto b = c.bounds.toFloat();
        const auto box = labelBox (c).toFloat();

        // The two words stand above the switch, off on the left and on on the right. The continue
        // skips the tick and scale code further down, which places things along a fader's travel.
        if (c.kind == ControlKind::horizontalSwitch)
        {
            print.name ("label_" + id, c.label, box.getCentre());
            print.scale ("word_" + id + "_off", c.offText, { b.getX() + 19.0f, b.getY() - 11.0f });
            print.scale ("word_" + id + "_on", c.onText,
                         { b.getX() + 41.0f + 8.0f, b.getY() - 11.0f });
            continue;
        }

        if (id == "LFOFREQ" || id == "RATES")
        {
            // The name under the LFO rate is also the sync button: framed as a key, round the
            // very area that takes its clicks.
            const auto pill = place ("syncLfoToggle").toFloat();
            // A corner radius of half the height gives fully round ends. The 3 unit stroke is
            // centred on the edge, so it reaches 1.5 units beyond the click area.
            juce::Path outline, stroked;
            outline.addRoundedRectangle (pill, pill.getHeight() * 0.5f);
            juce::PathStrokeType (3.0f).createStrokedPath (stroked, outline);
            doc.addPath ("key_SYNCLFO", stroked);
            // The text follows the variant and not the control's own label: SYNC in the synced
            // pictures, FREE in the others.
            print.name ("label_" + id, syncLfo ? "SYNC" : "FREE", pill.getCentre(), scaleHeight);
        }
        else if (c.kind == ControlKind::fader)
        {
            print.name ("label_" + id, c.label, box.getCentre());
        }
        else
        {
            // Vertical switches end up here, with the on word above and the off word below. Like
            // the horizontal ones they skip the fader scales.
            print.name ("label_" + id, c.label, box.getCentre());
            print.scale ("word_" + id + "_on", c.onText, { b.getCentreX(), b.getY() - 13.0f });
            print.scale ("word_" + id + "_off", c.offText,
                         { b.getCentreX(), b.getBottom() + 13.0f });
            continue;
        }

        // From here on only faders remain, including the LFO rate pair.
        const float leftX = b.getX() - 15.0f;
        if (id == "FEET" || id == "FEET2")
        {
            print.steppedScale (c, { "32", "16", "8", "4" }, leftX);
        }
        else if (id == "OSC1WAVETYPE" || id == "OSC2WAVETYPE")
        {
            // The two wave faders differ in their lowest step and in their side: PWM with the
            // glyphs on the right for the first, WN with them on the left for the second.
            const bool first = id == "OSC1WAVETYPE";
            const juce::StringArray waves { first ? "PWM" : "WN", "PULSE", "SQUARE", "SAW", "TRI" };
            // All five glyphs go into one path under one id. The divisor 4 below is the number of
            // waves less one, so it must change if a wave is added.
            juce::Path glyphs;
            for (int i = 0; i < waves.size(); ++i)
            {
                const float x = first ? b.getRight() + 17.0f : b.getX() - 17.0f;
                glyphs.addPath (waveGlyph (waves[i], { x, capCentreY (c, (float) i / 4.0f) }));
            }
            doc.addPath ("glyphs_" + id, glyphs);
        }
        else if (id == "ATTACKS")
        {
            doc.addPath ("ticks_" + id, ticks (c, 10, true));
            print.scale ("scale_" + id + "_bottom", "0", { leftX, capCentreY (c, 0.0f) });
            print.scale ("scale_" + id + "_top", "1/1", { leftX, capCentreY (c, 1.0f) });
        }
        else if (id == "DELAYTIME")
        {
            doc.addPath ("ticks_" + id, ticks (c, 8, true));
            print.scale ("scale_" + id + "_bottom", "1/16", { leftX - 1.0f, capCentreY (c, 0.0f) });
            print.scale ("scale_" + id + "_top", "1/2", { leftX, capCentreY (c, 1.0f) });
        }
        else if (id == "RATES")
        {
            // This fader is laid out the other way round, with ticks on the left and words on the
            // right.
            const float rightX = b.getRight() + 16.0f;
            doc.addPath ("ticks_" + id, ticks (c, 6, false));
            print.scale ("scale_" + id + "_bottom", "1/1", { rightX, capCentreY (c, 0.0f) });
            print.scale ("scale_" + id + "_top", "1/32", { rightX, capCentreY (c, 1.0f) });
        }
        else
        {
            // The LFO depth's ticks face away from the rate fader, whose synced scale words
            // sit between the two.
            doc.addPath ("ticks_" + id, ticks (c, 11, id == "LFOMOD"));
            // Its words take their x from the middle of the cutout, as pitchOverlay does for -12,
            // 0 and +12, so the overlay's scale stands in the same column as this one.
            if (id == "DETUNE2")
                print.steppedScale (c, { "-1", "0", "+1" },
                                    (float) pitchOverlayCutout().getCentreX());
        }
    }

    // The popups' openers and the sidechain input key.
    print.name ("label_lfoFade", "FADE", { 560.0f, 448.0f }, scaleHeight);
    print.name ("label_chaos", "CHAOS", { 1822.0f, 448.0f }, scaleHeight);
    // This name is placed from the layout and follows its button, whereas FADE and CHAOS have
    // fixed coordinates that must be edited by hand.
    print.name ("label_sidechain", "SC IN", place ("sidechainButton").toFloat().getCentre(),
                scaleHeight);

    // The volume knob's scale.
    juce::Path ring;
    const auto knob = place ("volumeKnob").toFloat();
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven marks cover 270 degrees in steps of 27: mark 0 at -135 degrees, mark 5 straight
        // up, mark 10 at +135. Those three are the long ones.
        const float angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * (float) i / 10.0f);
        const float length = (i % 5 == 0) ? 12.0f : 7.0f;
        juce::Path tick;
        // The mark is built above the origin with its outer end at radius 92, so longer marks grow
        // towards the knob. It has to be rotated before it is moved to the knob's centre, or it
        // would swing round the corner of the document.
        tick.addRectangle (-1.5f, -92.0f, 3.0f, length);
        ring.addPath (tick, juce::AffineTransform::rotation (angle).translated (knob.getCentre()));
    }
    doc.addPath ("ticks_VOLUME", ring);
    return doc;
}

SvgDocument headers (const ArtFonts& fonts)
{
    SvgDocument doc (designWidth, designHeight, "Headers");
    for (auto& s : sections())
    {
        // Each name is centred across its frame, 20 units below the top edge.
        const auto f = s.frame.toFloat();
        doc.addPath (juce::String ("header_") + s.name,
                     textCentredOn (fonts.heavy (18.0f), s.name, 0.12f,
                                    { f.getCentreX(), f.getY() + 20.0f }));
    }
    return doc;
}

SvgDocument logo (const ArtFonts& fonts)
{
    SvgDocument doc (designWidth, designHeight, "Logo");
    // The small line is centred 186 units down. The stripes of logoMask stop 150 units below the
    // top of this same area, so moving either text means checking the mask.
    const auto area = place ("logo").toFloat();
    doc.addPath ("logo_mark",
                 textCentredOn (fonts.heavy (150.0f), "ZR-5", 0.02f,
                                { area.getCentreX(), area.getY() + 86.0f }));
    doc.addPath ("logo_line",
                 textCentredOn (fonts.heavy (21.0f), "ANALOG DRIFT SYNTHESIZER", 0.22f,
                                { area.getCentreX(), area.getY() + 186.0f }));
    return doc;
}

SvgDocument pitchOverlay (const ArtFonts& fonts)
{
    SvgDocument doc (designWidth, designHeight, "Dimension_Controllers");
    LabelPrinter print { fonts, doc };
    // The result of findControl is dereferenced at once, so the layout must keep a control with
    // the id DETUNE.
    print.steppedScale (*findControl ("DETUNE"), { "-12", "0", "+12" },
                        (float) pitchOverlayCutout().getCentreX());
    return doc;
}

/** The label variant's file name for the three sync switches. */
juce::String labelVariantName (bool syncLfo, bool delaySync, bool snap)
{
    // With LFO sync on, echo sync off and attack sync on this gives
    // zr5/ZR5_Vector_Label_L1D0S1.svg.
    return juce::String ("zr5/ZR5_Vector_Label_L") + (syncLfo ? "1" : "0") + "D"
        + (delaySync ? "1" : "0") + "S" + (snap ? "1" : "0") + ".svg";
}
} // namespace

void addSynthLabelArt (ArtSet& set, const ArtFonts& fonts)
{
    for (int v = 0; v < 8; ++v)
    {
        // The three bits of v run through all the combinations. For example v = 5 is binary 101:
        // LFO sync on, echo sync off, attack sync on.
        const bool syncLfo = (v & 4) != 0, delaySync = (v & 2) != 0, snap = (v & 1) != 0;
        set.addSvg (labelVariantName (syncLfo, delaySync, snap),
                    labels (fonts, syncLfo, delaySync, snap));
    }
    set.addSvg ("zr5/ZR5_Vector_Headers_Label.svg", headers (fonts));
    set.addSvg ("zr5/ZR5_Vector_Logo.svg", logo (fonts));
    set.addSvg ("zr5/ZR5_Vector_Pitch_Overlay.svg", pitchOverlay (fonts));
}

} // namespace zr5::art
