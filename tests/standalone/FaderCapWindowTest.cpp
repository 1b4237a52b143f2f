// Both products' faders in their standalone windows, handled with the display's own pointer:
// the cap is drawn where the slider puts its value and whole at either end of its travel, and a
// press grabs it exactly where it is drawn, at the smallest, the first and the largest window
// size.

#include <gtest/gtest.h>

// After the test framework: Xlib's macros would clash with its names.
#include "editor/EditorScaling.h"
#include "tests/standalone/AppWindowSupport.h"
#include "tests/support/XErrors.h"
#include "tests/support/XvfbKeyboard.h"

#include <optional>

using namespace zr5;
using namespace zr5::test;

namespace
{

const bool xErrorsIgnored = ::test::ignoreXErrors();

/** The fader as it draws itself, in fader pixels: the cap over transparency. */
juce::Image drawnFader (juce::Slider& fader)
{
    return fader.createComponentSnapshot (fader.getLocalBounds(), true, 1.0f);
}

/** The row (in fader pixels, from the top) of the drawn cap's bright centre line: the middle of
    the rows whose centre pixel is strongly coloured. Nothing else on a fader is. */
std::optional<float> drawnMarkRow (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto x = image.getWidth() / 2;
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto c = pixels.getPixelColour (x, y);
        const auto spread = juce::jmax (c.getRed(), c.getGreen(), c.getBlue())
            - juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
        if (c.getAlpha() > 200 && spread > 70)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first < 0)
        return std::nullopt;
    return (float) (first + last + 1) * 0.5f;
}

std::optional<float> drawnMarkRow (juce::Slider& fader)
{
    return drawnMarkRow (drawnFader (fader));
}

/** The rows down the middle of the image where the cap's body is drawn (opaque; its soft
    shadow is not). */
juce::Range<int> drawnBodyRows (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::Range<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (pixels.getPixelColour (image.getWidth() / 2, y).getAlpha() > 200)
            rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (y + 1);
    return rows;
}

/** How many of the reference cap's opaque pixels are not drawn opaque in the image, with the
    reference moved by its centre line onto the image's: a part cut off or outside the image. */
int pixelsMissing (const juce::Image& reference, const juce::Image& image)
{
    const auto from = drawnMarkRow (reference), to = drawnMarkRow (image);
    if (! from || ! to)
        return -1;
    const auto shift = juce::roundToInt (*to - *from);
    const juce::Image::BitmapData source (reference, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData drawn (image, juce::Image::BitmapData::readOnly);
    int missing = 0;
    for (int y = 0; y < reference.getHeight(); ++y)
        for (int x = 0; x < reference.getWidth(); ++x)
            if (source.getPixelColour (x, y).getAlpha() > 200)
            {
                const auto at = y + shift;
                if (at < 0 || at >= image.getHeight() || x >= image.getWidth()
                    || drawn.getPixelColour (x, at).getAlpha() <= 200)
                    ++missing;
            }
    return missing;
}

/** The editor's parameter of the ID. */
juce::RangedAudioParameter& parameterOf (juce::AudioProcessorEditor& editor, const juce::String& id)
{
    for (auto* parameter : editor.getAudioProcessor()->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return *ranged;
    throw std::runtime_error ("no parameter " + id.toStdString());
}

class FaderCapWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay() || other.display == nullptr)
            GTEST_SKIP() << "no display";
    }

    void TearDown() override
    {
        if (other.display != nullptr)
        {
            ::test::pressPointerButton (false);
            other.movePointer ({ 1919, 1079 });
        }
    }

    /** Runs the message loop until done() holds (10 s at most), waking the fader's window every
        few milliseconds: an event Xlib has queued while the message thread made another request
        is otherwise handled only with the next event to arrive, which on a loaded machine can
        be never. */
    bool waitFor (juce::Slider& fader, const std::function<bool()>& done)
    {
        for (int round = 0; round < 200; ++round)
        {
            if (::test::pumpUntil (done, 50))
                return true;
            if (auto* peer = fader.getPeer())
                other.wake ((::Window) peer->getNativeHandle());
        }
        return done();
    }

    /** Moves the display's pointer to a screen point over the fader and waits for the fader to
        have seen it there. */
    void pointAt (juce::Slider& fader, juce::Point<int> screen)
    {
        ASSERT_TRUE (::test::movePointerTo (screen.x, screen.y));
        ASSERT_TRUE (waitFor (fader,
                              [&] {
                                  return seen.lastScreenPosition.getDistanceFrom (screen) <= 1
                                      && seen.component == &fader;
                              }))
            << "the fader last saw the pointer at " << seen.lastScreenPosition.toString()
            << ", not at " << screen.toString();
    }

    /** The last pointer event the fader had, wherever the framework sent it from. */
    struct SeenEvents : juce::MouseListener
    {
        void mouseMove (const juce::MouseEvent& e) override { note (e); }
        void mouseDrag (const juce::MouseEvent& e) override { note (e); }
        void mouseEnter (const juce::MouseEvent& e) override { note (e); }
        void note (const juce::MouseEvent& e)
        {
            lastScreenPosition = e.getScreenPosition();
            component = e.eventComponent;
        }
        juce::Point<int> lastScreenPosition;
        juce::Component* component = nullptr;
    };
    SeenEvents seen;

    /** Presses or releases the pointer's button and waits for the fader to see it. */
    void press (juce::Slider& fader, bool down)
    {
        ASSERT_TRUE (::test::pressPointerButton (down));
        ASSERT_TRUE (waitFor (fader, [&] { return fader.isMouseButtonDown() == down; }))
            << (down ? "the press" : "the release") << " never reached the fader";
        ::test::pumpPending();
    }

    /** One pixel of the screen in fader pixels: how close the pointer can get. */
    static float screenPixelIn (juce::Slider& fader)
    {
        return fader.getLocalPoint (nullptr, juce::Point<float> (0.0f, 1.0f)).y
            - fader.getLocalPoint (nullptr, juce::Point<float> (0.0f, 0.0f)).y;
    }

    /** Moves the fader through its parameter, as a host or a preset does, and waits for it. */
    void setProportion (juce::Slider& fader, AppWindow& app, double proportion)
    {
        auto& parameter = parameterOf (*app.editor(), fader.getComponentID());
        parameter.setValueNotifyingHost ((float) proportion);
        ASSERT_TRUE (::test::pumpUntil (
            [&] {
                return std::abs (fader.valueToProportionOfLength (fader.getValue()) - proportion)
                    < 1.0e-3;
            },
            1000));
    }

    /** Presses two screen pixels inside the drawn cap's top and bottom edges: each grabs the
        cap, and the value stays. Then two pixels outside them: the track's press, which takes
        the value of the point pressed. */
    void checkCapEdges (juce::Slider& fader, AppWindow& app, double proportion)
    {
        SCOPED_TRACE (juce::String ("edges at ") + juce::String (proportion));
        const auto margin = 2.0f * screenPixelIn (fader);
        const auto tolerance = screenPixelIn (fader) + 0.5f;
        setProportion (fader, app, proportion);
        const auto body = drawnBodyRows (drawnFader (fader));
        ASSERT_FALSE (body.isEmpty());
        struct Press
        {
            const char* where;
            float y;
            bool grabs;
        };
        // In this order, each press far enough from the one before not to make a double click.
        const Press presses[] { { "inside its top", (float) body.getStart() + margin, true },
                                { "inside its bottom", (float) body.getEnd() - margin, true },
                                { "above it", (float) body.getStart() - margin, false },
                                { "below it", (float) body.getEnd() + margin, false } };
        for (const auto& p : presses)
        {
            SCOPED_TRACE (p.where);
            // Below the cap at the bottom of the range there is no track left to press.
            if (! p.grabs && proportion == 0.0 && p.y > (float) body.getEnd())
                continue;
            setProportion (fader, app, proportion);
            const auto before = fader.getValue();
            const auto target =
                AppWindow::onScreen (fader, { (float) fader.getWidth() * 0.5f, p.y });
            const auto pressedAt = fader.getLocalPoint (nullptr, target.toFloat()).y;
            ASSERT_EQ (pressedAt >= (float) body.getStart() && pressedAt < (float) body.getEnd(),
                       p.grabs)
                << "the pointer lands at " << pressedAt << ", the cap is drawn on rows "
                << body.getStart() << " to " << body.getEnd() - 1;
            pointAt (fader, target);
            press (fader, true);
            if (p.grabs)
            {
                EXPECT_EQ (fader.getValue(), before);
            }
            else
            {
                const auto now = drawnMarkRow (fader);
                ASSERT_TRUE (now.has_value());
                EXPECT_NEAR (*now, pressedAt, tolerance) << "from " << before;
            }
            press (fader, false);
        }
    }

    /** Grabs the cap off its centre line, drags it, and clicks the track: the value and the cap
        follow the pointer at every step. */
    void checkFader (juce::Slider& fader, AppWindow& app)
    {
        ASSERT_TRUE (app.paintNow());
        fader.addMouseListener (&seen, false);
        // A check that stops half way lets the button go, so that the next fader sees the pointer.
        const juce::ScopeGuard stopListening { [&]
                                               {
                                                   if (fader.isMouseButtonDown())
                                                       press (fader, false);
                                                   fader.removeMouseListener (&seen);
                                               } };
        const auto tolerance = screenPixelIn (fader) + 0.5f;
        const auto centreX = (float) fader.getWidth() * 0.5f;
        const auto local = [&] (juce::Point<int> screen)
        { return fader.getLocalPoint (nullptr, screen.toFloat()); };

        // At either end the whole cap is drawn, inside the fader: as it is half way.
        setProportion (fader, app, 0.5);
        const auto halfWay = drawnFader (fader);
        for (const auto end : { 0.0, 1.0 })
        {
            setProportion (fader, app, end);
            EXPECT_EQ (pixelsMissing (halfWay, drawnFader (fader)), 0) << "at " << end;
        }

        // At the bottom, as the report has it, and half way.
        for (const auto proportion : { 0.0, 0.5 })
        {
            SCOPED_TRACE (proportion);
            setProportion (fader, app, proportion);
            const auto before = fader.getValue();
            const auto mark = drawnMarkRow (fader);
            ASSERT_TRUE (mark.has_value());

            // The cap's middle, 6 pixels below its line: the value does not move.
            const auto onCap = AppWindow::onScreen (fader, { centreX, *mark + 6.0f });
            pointAt (fader, onCap);
            press (fader, true);
            EXPECT_EQ (fader.getValue(), before);

            // Up 40 fader pixels, held: the line moves with the pointer.
            const auto up = AppWindow::onScreen (fader, { centreX, *mark + 6.0f - 40.0f });
            for (int step = 1; step <= 4; ++step)
                pointAt (fader, onCap + (up - onCap) * step / 4);
            const auto moved = local (up).y - local (onCap).y;
            ASSERT_TRUE (::test::pumpUntil (
                [&]
                {
                    const auto now = drawnMarkRow (fader);
                    return now && std::abs (*now - (*mark + moved)) <= tolerance;
                },
                1000))
                << "value " << fader.getValue() << " the line is at "
                << drawnMarkRow (fader).value_or (-1.0f) << ", the pointer moved " << moved
                << " from " << *mark;
            press (fader, false);
            EXPECT_NE (fader.getValue(), before);

            // A click on the track away from the cap: the line goes to the point clicked.
            const auto half = (float) fader.getHeight() * 0.5f;
            const auto target = AppWindow::onScreen (
                fader, { centreX, *mark + moved < half ? half + 60.0f : half - 70.0f });
            pointAt (fader, target);
            press (fader, true);
            press (fader, false);
            const auto now = drawnMarkRow (fader);
            ASSERT_TRUE (now.has_value());
            EXPECT_NEAR (*now, local (target).y, tolerance);

            checkCapEdges (fader, app, proportion);
        }
    }

    OtherXClient other;
};

TEST_F (FaderCapWindowTest, ACapStaysUnderThePointerAtEverySizeInBothApps)
{
    struct Size
    {
        Product product;
        float scale;
    };
    // Each product at its smallest, its first and its largest size.
    for (const auto& size : { Size { Product::synthesizer, 838.0f / 2174.0f },
                              Size { Product::synthesizer, EditorScaling::defaultScale },
                              Size { Product::synthesizer, 1.0f }, Size { Product::effect, 0.5f },
                              Size { Product::effect, 0.7f }, Size { Product::effect, 1.0f } })
    {
        SCOPED_TRACE (juce::String (nameOf (size.product)) + " at " + juce::String (size.scale));
        juce::PropertySet settings;
        storeScale (size.product, size.scale, settings);
        AppWindow app (size.product, settings);
        if (size.product == Product::synthesizer)
        {
            auto& panel = app.synthEditor().panel;
            for (const auto* id : { "FILTERRES", "FXAMNT" })
            {
                SCOPED_TRACE (id);
                auto* fader = panel.slider (id);
                ASSERT_NE (fader, nullptr);
                checkFader (*fader, app);
            }
        }
        else
        {
            auto& panel = app.effectEditor().getPanel();
            for (const auto* id : { "DRIVEAMT", "DELAYAMT" })
            {
                SCOPED_TRACE (id);
                checkFader (panel.getFader (id), app);
            }
        }
    }
}

TEST_F (FaderCapWindowTest, EveryThemesCapLinesUpWithTheValue)
{
    juce::PropertySet settings;
    AppWindow app (Product::synthesizer, settings);
    auto& panel = app.synthEditor().panel;
    auto* fader = panel.slider ("FILTERRES");
    ASSERT_NE (fader, nullptr);
    for (int theme = 0; theme < 5; ++theme)
    {
        SCOPED_TRACE (theme);
        panel.selectColourTheme (theme);
        for (const auto proportion : { 0.0, 0.3, 1.0 })
        {
            fader->setValue (fader->proportionOfLengthToValue (proportion),
                             juce::sendNotificationSync);
            // A theme's pictures may still be decoding the first time it is picked.
            ASSERT_TRUE (::test::pumpUntil ([&] { return drawnMarkRow (*fader).has_value(); }));
            const auto mark = drawnMarkRow (*fader);
            EXPECT_NEAR (*mark, fader->getPositionOfValue (fader->getValue()), 0.5f)
                << "at " << proportion;
        }
    }
}

} // namespace
