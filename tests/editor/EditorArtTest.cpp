// The editor's embedded artwork: sizes, transparent windows, pure colours where the code
// recolours, labels centred under their controls and legible on every theme.

#include "editor/PanelLayout.h"
#include "editor/PanelThemes.h"
#include "editor/VerticalCustomSlider.h"

#include <ZR5Art.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zr5
{
namespace
{

// An unknown name gives an invalid image with no size, so a size check fails with the name in its
// message instead of crashing.
juce::Image picture (const juce::String& name)
{
    int size = 0;
    auto* data = ZR5Art::getNamedResource (name.toRawUTF8(), size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

// Null means either that no resource has this name or that its text is not valid XML.
std::unique_ptr<juce::XmlElement> svg (const juce::String& name)
{
    int size = 0;
    auto* data = ZR5Art::getNamedResource (name.toRawUTF8(), size);
    return data != nullptr ? juce::parseXML (juce::String::fromUTF8 (data, size)) : nullptr;
}

/** The bounds of every element with an id in an SVG document, by id. */
std::map<juce::String, juce::Rectangle<float>> elementBounds (const juce::XmlElement& document)
{
    std::map<juce::String, juce::Rectangle<float>> bounds;
    auto drawable = juce::Drawable::createFromSVG (document);
    // A std::function, because the lambda has to call itself by name to go down through nested
    // groups. If an id occurs twice, the later path's bounds replace the earlier ones.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        if (auto* path = dynamic_cast<juce::DrawablePath*> (&c))
            if (path->getComponentID().isNotEmpty())
                bounds[path->getComponentID()] = path->getDrawableBounds();
        for (auto* child : c.getChildren())
            walk (*child);
    };
    walk (*drawable);
    return bounds;
}

juce::StringArray labelVariants()
{
    juce::StringArray names;
    // The three bits of v are the three switches: 4 sets L, 2 sets D and 1 sets S, so 5 gives
    // L1D0S1.
    for (int v = 0; v < 8; ++v)
        names.add (juce::String ("ZR5_Vector_Label_L") + ((v & 4) ? "1" : "0") + "D"
                   + ((v & 2) ? "1" : "0") + "S" + ((v & 1) ? "1" : "0") + "_svg");
    return names;
}

// Relative luminance as WCAG defines it: each channel is turned from sRGB to linear light, then
// weighted by how bright the eye finds it. Black gives 0 and white gives 1.
double luminance (juce::Colour c)
{
    auto channel = [] (juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen())
        + 0.0722 * channel (c.getBlue());
}

TEST (EditorArt, PicturesHaveTheirSizes)
{
    struct Row
    {
        const char* prefix;
        int w, h;
    };
    const Row kinds[] { { "ZR5_Fader_V_", 34, 82 },
                        { "ZR5_Switch_V_", 34, 60 },
                        { "ZR5_Switch_H_", 54, 36 } };
    // Every theme needs its own picture of each kind, all of one size, so that changing the theme
    // moves nothing.
    for (int t = 0; t < 5; ++t)
        for (auto& k : kinds)
        {
            const auto image =
                picture (juce::String (k.prefix) + PanelThemes::pictureSuffix (t) + "_png");
            EXPECT_EQ (image.getWidth(), k.w) << k.prefix << t;
            EXPECT_EQ (image.getHeight(), k.h) << k.prefix << t;
        }
    for (auto* name : { "ZR5_BG_DARK_png", "ZR5_BG_B_png", "ZR5_BG_P_png", "ZR5_BG_O_png",
                        "ZR5_BG_D_png", "ZR5_Bypass_png" })
    {
        // Comparing whole bounds also catches a missing picture, whose bounds are empty.
        EXPECT_EQ (picture (name).getBounds(), juce::Rectangle<int> (0, 0, 2174, 836)) << name;
    }
    for (auto* name : { "ZR5_Knob_2D_Dark_png", "ZR5_Knob_B_png", "ZR5_Knob_P_png",
                        "ZR5_Knob_O_png", "ZR5_Knob_D_png" })
        EXPECT_EQ (picture (name).getBounds(), juce::Rectangle<int> (0, 0, 170, 170)) << name;
    EXPECT_EQ (picture ("ZR5_Display_Frame_png").getBounds(),
               juce::Rectangle<int> (0, 0, 354, 256));
    // The mask is the panel scaled by 1306 / 2174, which turns 836 rows into about 502.
    EXPECT_EQ (picture ("ZR5_Logo_Mask_png").getBounds(), juce::Rectangle<int> (0, 0, 1306, 502));
}

TEST (EditorArt, EveryThemesFaderCapGrabsWhereItsBodyIsDrawn)
{
    ZR5SlidersLookAndFeel look;
    VerticalCustomSlider fader ("FILTERRES", &look);
    fader.setRange (0.0, 1.0);
    // 276 rows less the cap's 82 leave the 194 rows of travel used below.
    fader.setBounds (0, 0, 34, 276);
    for (int t = 0; t < 5; ++t)
    {
        SCOPED_TRACE (t);
        const auto cap =
            picture (juce::String ("ZR5_Fader_V_") + PanelThemes::pictureSuffix (t) + "_png");
        const auto body = CapFader::bodyRowsOf (cap);
        // The end of a range is exclusive: the body fills rows 4 to 65 of the picture's 82.
        EXPECT_EQ (body, juce::Range<int> (4, 66)) << "a margin above, a shadow below";
        // The cap is drawn from row 0 at the top of the range to row 194 at the bottom.
        for (const auto& [value, top] : { std::pair { 1.0, 0 }, std::pair { 0.0, 194 } })
        {
            fader.setValue (value, juce::dontSendNotification);
            // The body's rows move with the cap: at the bottom of the range, 4 to 66 becomes 198
            // to 260.
            EXPECT_EQ (fader.drawnCapBody(), body + top) << value;
        }
    }

    // A stepped cap is grabbed where it is drawn, snapped: a raw offset of 33.5 draws at 43.
    fader.stepped = true;
    fader.setValue (1.0 - 33.5 / 194.0, juce::dontSendNotification);
    // The cap drawn at 43 puts its body at 4 + 43 = 47 up to 66 + 43 = 109.
    EXPECT_EQ (fader.drawnCapBody(), juce::Range<int> (47, 109));
    // At scale 1 a pixel row is a component row, so the drawing can be held against the range just
    // checked. Column 17 is the middle of the cap; rows 47 and 108 are the body's first and last,
    // 46 and 109 the ones just outside.
    const auto shot = fader.createComponentSnapshot (fader.getLocalBounds(), true, 1.0f);
    EXPECT_LT (shot.getPixelAt (17, 46).getAlpha(), 128);
    EXPECT_EQ (shot.getPixelAt (17, 47).getAlpha(), 255);
    EXPECT_EQ (shot.getPixelAt (17, 108).getAlpha(), 255);
    EXPECT_LT (shot.getPixelAt (17, 109).getAlpha(), 128);
}

TEST (EditorArt, TransparentWhereThePanelShowsThrough)
{
    for (auto* name :
         { "ZR5_BG_DARK_png", "ZR5_BG_B_png", "ZR5_BG_P_png", "ZR5_BG_O_png", "ZR5_BG_D_png" })
    {
        const auto bg = picture (name);
        const auto display = PanelLayout::place ("waveDisplay");
        const auto battery = PanelLayout::place ("battery");
        EXPECT_EQ (bg.getPixelAt (display.getCentreX(), display.getCentreY()).getAlpha(), 0);
        // Probed 8 pixels in from both ends, so a window cut too short or shifted sideways is
        // caught.
        EXPECT_EQ (bg.getPixelAt (battery.getX() + 8, battery.getCentreY()).getAlpha(), 0);
        EXPECT_EQ (bg.getPixelAt (battery.getRight() - 8, battery.getCentreY()).getAlpha(), 0);
        // Two places that must be solid, or a picture that is transparent all over would pass.
        EXPECT_EQ (bg.getPixelAt (30, 600).getAlpha(), 255) << name;
        EXPECT_EQ (bg.getPixelAt (1000, 50).getAlpha(), 255) << name;
    }
    const auto frame = picture ("ZR5_Display_Frame_png");
    EXPECT_EQ (frame.getPixelAt (177, 128).getAlpha(), 0);
    EXPECT_EQ (frame.getPixelAt (6, 128).getAlpha(), 255);

    const auto mask = picture ("ZR5_Logo_Mask_png");
    EXPECT_EQ (mask.getPixelAt (5, 5).getARGB(), 0xffffffffu);
    // The logo's place is in panel pixels, so it is scaled to the mask's size; 150 panel rows
    // become about 90.
    const auto logo =
        (PanelLayout::place ("logo").toFloat().withHeight (150.0f) * (1306.0f / 2174.0f))
            .toNearestInt();
    int stripes = 0;
    // Counts the cut-out rows down the logo's middle column. Of about 90 rows, more than a fifth
    // and fewer than half must be open, so neither a solid logo nor an empty hole passes.
    for (int y = logo.getY(); y < logo.getBottom(); ++y)
        stripes += mask.getPixelAt (logo.getCentreX(), y).getAlpha() == 0 ? 1 : 0;
    EXPECT_GT (stripes, logo.getHeight() / 5);
    EXPECT_LT (stripes, logo.getHeight() / 2);
}

TEST (EditorArt, KnobPointsAtTheMinimumWhenUnrotated)
{
    for (auto* name : { "ZR5_Knob_2D_Dark_png", "ZR5_Knob_B_png", "ZR5_Knob_P_png",
                        "ZR5_Knob_O_png", "ZR5_Knob_D_png" })
    {
        const auto knob = picture (name);
        // Samples a point 32 pixels from the centre of the 170 pixel picture. JUCE measures the
        // angle clockwise from the top, so minus 135 degrees is at the lower left, near pixel (62,
        // 107).
        auto brightness = [&] (float clockwiseFromTop)
        {
            const auto p =
                juce::Point<float> (85.0f, 85.0f).getPointOnCircumference (32.0f, clockwiseFromTop);
            return knob.getPixelAt ((int) p.x, (int) p.y).getPerceivedBrightness();
        };
        const float minimum = -0.75f * juce::MathConstants<float>::pi;
        EXPECT_GT (brightness (minimum), 0.95f) << name;
        // The mirrored spot and the top must be darker, so the bright spot is a pointer and not a
        // ring around the knob.
        EXPECT_LT (brightness (-minimum), 0.8f) << name;
        EXPECT_LT (brightness (0.0f), 0.8f) << name;
    }
}

TEST (EditorArt, RecolouredArtIsOpaquePureWhiteOrBlack)
{
    auto names = labelVariants();
    names.addArray ({ "ZR5_Vector_Headers_Label_svg", "ZR5_Vector_Logo_svg",
                      "ZR5_Vector_Pitch_Overlay_svg", "ZR5_Reset_svg", "ZR5_Brand_svg",
                      "ZR5_CC_svg", "ZR5_Close_svg", "ZR5_Arp_svg", "ZR5_mono_svg", "ZR5_poly_svg",
                      "ZR5_Velocity_svg", "ZR5_Arp_OnOff_svg", "ZR5_Arp_Sync_svg" });
    for (auto& name : names)
    {
        auto document = svg (name);
        ASSERT_NE (document, nullptr) << name;
        int paths = 0;
        for (auto* e : document->getChildByName ("g")->getChildIterator())
        {
            ++paths;
            const auto fill = e->getStringAttribute ("fill").toUpperCase();
            // Recolouring swaps exact colour matches only, so an off-white or see-through fill
            // would keep its own colour on every theme.
            EXPECT_TRUE (fill == "#FFFFFF" || fill == "#000000") << name << " " << fill;
            for (int i = 0; i < e->getNumAttributes(); ++i)
                EXPECT_FALSE (e->getAttributeName (i).containsIgnoreCase ("opacity")) << name;
        }
        // Without a path in the group the loop checks nothing, and an empty drawing would pass.
        EXPECT_GT (paths, 0) << name;
    }
}

TEST (EditorArt, LabelsAreCentredUnderTheirControlsAndClearOfThem)
{
    using namespace PanelLayout;
    for (auto& variant : labelVariants())
    {
        const auto bounds = elementBounds (*svg (variant));
        int names = 0;
        for (auto& c : controls())
        {
            auto found = bounds.find (juce::String ("label_") + c.id);
            // Controls without a label of their own are skipped here; the count after the loop
            // keeps a drawing that lost its labels from passing.
            if (found == bounds.end())
                continue;
            ++names;
            const juce::String id (c.id);
            // These two names are centred on the sync switch instead of on their own control's
            // label box.
            const float centre = id == "LFOFREQ" || id == "RATES"
                ? place ("syncLfoToggle").toFloat().getCentreX()
                : labelBox (c).toFloat().getCentreX();
            EXPECT_NEAR (found->second.getCentreX(), centre, 1.0f) << variant << " " << c.id;
        }
        // Every fader place and switch has its name (TIMINGZ is named by its two positions).
        EXPECT_GE (names, 34) << variant;

        // Takes in every element with an id, ticks and scale words as well as names, and holds it
        // against every control.
        for (auto& [id, box] : bounds)
            for (auto& c : controls())
                EXPECT_FALSE (box.intersects (c.bounds.toFloat()))
                    << variant << ": " << id << " overlaps " << c.id;
    }
}

TEST (EditorArt, ScaleWordsStayClearOfEveryTickAndOfEachOther)
{
    // A scale word printed over a neighbouring fader's ticks reads as another word ("1/1" as
    // "1/4") and belongs to neither control.
    auto isWord = [] (const juce::String& id)
    { return id.startsWith ("scale_") || id.startsWith ("word_"); };
    for (auto& variant : labelVariants())
    {
        const auto bounds = elementBounds (*svg (variant));
        for (auto& [id, box] : bounds)
        {
            if (! isWord (id))
                continue;
            // Only words and ticks are compared; a word near a name is left to the eye. Each pair
            // of words comes up twice, once from either side.
            for (auto& [other, otherBox] : bounds)
                if (other != id && (isWord (other) || other.startsWith ("ticks_")))
                    EXPECT_FALSE (box.intersects (otherBox))
                        << variant << ": " << id << " overlaps " << other;
        }
    }
}

TEST (EditorArt, LabelVariantsFollowTheSyncSwitches)
{
    // The two extremes, all switches off and all on. Ticks must give way to the scale of the
    // synced control, so each id belongs to just one of the two drawings.
    const auto plain = elementBounds (*svg ("ZR5_Vector_Label_L0D0S0_svg"));
    const auto synced = elementBounds (*svg ("ZR5_Vector_Label_L1D1S1_svg"));
    for (auto* id : { "ticks_LFOFREQ", "ticks_DELAYTIMEC", "ticks_ATTACK" })
    {
        EXPECT_EQ (plain.count (id), 1u) << id;
        EXPECT_EQ (synced.count (id), 0u) << id;
    }
    for (auto* id : { "scale_RATES_top", "scale_DELAYTIME_top", "scale_ATTACKS_top" })
    {
        EXPECT_EQ (plain.count (id), 0u) << id;
        EXPECT_EQ (synced.count (id), 1u) << id;
    }
}

TEST (EditorArt, PrintedTextReachesLegibleContrastOnEveryTheme)
{
    static const char* backgrounds[] { "ZR5_BG_DARK_png", "ZR5_BG_B_png", "ZR5_BG_P_png",
                                       "ZR5_BG_O_png", "ZR5_BG_D_png" };
    auto labels = svg ("ZR5_Vector_Label_L0D0S0_svg");
    auto headers = svg ("ZR5_Vector_Headers_Label_svg");
    for (int t = 0; t < 5; ++t)
    {
        const auto bg = picture (backgrounds[t]);
        const auto colours = PanelThemes::backgroundColours (t);
        // Layers the panel in order: background, labels in the theme's colour at the panel's
        // opacity, then headers. bg itself stays without text, so it can still be measured on its
        // own.
        juce::Image drawn (juce::Image::ARGB, 2174, 836, true);
        {
            juce::Graphics g (drawn);
            g.drawImageAt (bg, 0, 0);
            auto l = juce::Drawable::createFromSVG (*labels);
            l->replaceColour (juce::Colours::white, colours.labels);
            l->draw (g, PanelThemes::labelsOpacity);
            auto h = juce::Drawable::createFromSVG (*headers);
            h->replaceColour (juce::Colours::white, colours.sectionNames);
            h->draw (g, 1.0f);
        }
        auto check = [&] (const std::map<juce::String, juce::Rectangle<float>>& boxes)
        {
            for (auto& [id, box] : boxes)
            {
                if (! id.startsWith ("label_") && ! id.startsWith ("header_"))
                    continue;
                const auto area = box.getSmallestIntegerContainer();
                double backgroundSum = 0.0, brightest = 0.0;
                int count = 0;
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                    {
                        backgroundSum += luminance (bg.getPixelAt (x, y));
                        // The brightest pixel stands for the text's colour, since the edges of
                        // letters are blended with what lies beneath. The background is averaged
                        // over the same box in the picture without text.
                        brightest = std::max (brightest, luminance (drawn.getPixelAt (x, y)));
                        ++count;
                    }
                const double under = backgroundSum / count;
                // The WCAG contrast ratio, with the text as the lighter side. Text at 0.5 over a
                // background of 0.02 gives 0.55 / 0.07, about 7.9; the limit of 4.5 is the level
                // AA minimum for normal text.
                const double ratio = (brightest + 0.05) / (under + 0.05);
                EXPECT_GE (ratio, 4.5) << "theme " << t << " " << id;
            }
        };
        check (elementBounds (*labels));
        check (elementBounds (*headers));
    }
}

} // namespace
} // namespace zr5
