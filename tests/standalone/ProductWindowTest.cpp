// Both products' standalone windows with their real processors and editors, on the display as a
// user meets them: another program's window holding the keyboard, the pointer leaving the
// window, windows larger than the screen, and "Reset to default state".

#include <gtest/gtest.h>

// After the test framework: Xlib's macros would clash with its names.
#include "tests/standalone/AppWindowSupport.h"
#include "tests/support/XErrors.h"

#include <X11/Xutil.h>

using namespace zr5;
using namespace zr5::test;

namespace
{

const bool xErrorsIgnored = ::test::ignoreXErrors();

class ProductWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay() || other.display == nullptr)
            GTEST_SKIP() << "no display";
    }

    /** The pointer goes to the screen's far corner, where no other test's window lies. */
    void TearDown() override
    {
        if (other.display != nullptr)
            other.movePointer ({ 1919, 1079 });
    }

    static juce::Rectangle<int> userArea()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    /** A point of the screen outside the window, where the pointer goes when it leaves. */
    static juce::Point<int> besides (const juce::Component& window)
    {
        const auto area = userArea();
        return { window.getRight() + 20 < area.getRight() ? window.getRight() + 20 : 0,
                 window.getBottom() + 20 < area.getBottom() ? window.getBottom() + 20 : 0 };
    }

    /** Whether the framework has seen the pointer over the component (isMouseOver() asks the
        live pointer position instead, before the framework has handled the move). */
    static bool seenUnderPointer (const juce::Component& component)
    {
        return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse()
            == &component;
    }

    OtherXClient other;
};

TEST_F (ProductWindowTest, TheSynthesizerTakesTheKeyboardOnlyWhileItsWindowIsActive)
{
    juce::PropertySet settings;
    AppWindow app (Product::synthesizer, settings);
    auto& panel = app.synthEditor().panel;
    auto* peer = app.window->getPeer();
    const auto terminal = other.openFocusedWindow ({ 0, 0, 200, 100 });
    ASSERT_EQ (other.focused(), terminal);

    // Pointing at CUTOFF and drawing the panel leave the keyboard with the other window.
    auto* cutoff = panel.slider ("FILTERFREQ");
    ASSERT_NE (cutoff, nullptr);
    other.movePointer (
        AppWindow::onScreen (*cutoff, cutoff->getLocalBounds().toFloat().getCentre()));
    ASSERT_TRUE (::test::pumpUntil ([&] { return seenUnderPointer (*cutoff); }, 3000));
    ASSERT_TRUE (app.paintNow());
    EXPECT_FALSE (peer->isFocused());
    EXPECT_EQ (other.focused(), terminal);
    EXPECT_FALSE (panel.hasKeyboardFocus (true));

    // With its own window active, the next paint gives the panel the keyboard, as before.
    other.focus (app.nativeWindow());
    ASSERT_TRUE (::test::pumpUntil ([&] { return peer->isFocused(); }, 3000));
    juce::Component::unfocusAllComponents();
    ASSERT_TRUE (app.paintNow());
    EXPECT_TRUE (panel.hasKeyboardFocus (false));
}

TEST_F (ProductWindowTest, LeavingTheWindowStraightFromAControlClearsTheReadout)
{
    {
        juce::PropertySet settings;
        AppWindow app (Product::synthesizer, settings);
        auto& scope = *app.synthEditor().panel.waveSlot;
        auto* cutoff = app.synthEditor().panel.slider ("FILTERFREQ");
        other.movePointer (
            AppWindow::onScreen (*cutoff, cutoff->getLocalBounds().toFloat().getCentre()));
        ASSERT_TRUE (::test::pumpUntil (
            [&] { return seenUnderPointer (*cutoff) && scope.hoverOpacity > 0.0f; }, 3000));
        EXPECT_TRUE (scope.hoverText.startsWith ("CUTOFF")) << scope.hoverText;

        other.movePointer (besides (*app.window));
        ASSERT_TRUE (::test::pumpUntil ([&] { return ! seenUnderPointer (*cutoff); }, 3000));
        EXPECT_EQ (scope.hoverOpacity, 0.0f);
        EXPECT_EQ (scope.hoverAlpha, 0.0f);
    }
    {
        juce::PropertySet settings;
        AppWindow app (Product::effect, settings);
        auto& panel = app.effectEditor().getPanel();
        auto& cutoffFader = panel.getFader ("CUTOFF");
        auto& box = panel.getReadoutBox();
        other.movePointer (AppWindow::onScreen (cutoffFader, { 15.0f, 60.0f }));
        ASSERT_TRUE (::test::pumpUntil ([&] { return box.isVisible(); }, 3000));

        other.movePointer (besides (*app.window));
        ASSERT_TRUE (::test::pumpUntil ([&] { return ! seenUnderPointer (cutoffFader); }, 3000));
        EXPECT_TRUE (::test::pumpUntil ([&] { return ! box.isVisible(); }, 1000))
            << "the box still reads " << box.text;
    }
}

TEST_F (ProductWindowTest, NeitherWindowEverLeavesTheDisplaysUserArea)
{
    for (const auto product : { Product::synthesizer, Product::effect })
    {
        SCOPED_TRACE (nameOf (product));
        // The largest size, and a place on a display that is gone.
        juce::PropertySet settings;
        storeScale (product, 1.0f, settings);
        settings.setValue ("windowX", 2600);
        settings.setValue ("windowY", 900);
        AppWindow app (product, settings);
        auto& window = *app.window;
        auto* editor = app.editor();
        const auto keepsTheEditorsProportions = [&]
        {
            const auto ratio = editor->getConstrainer()->getFixedAspectRatio();
            return std::abs (editor->getWidth() - editor->getHeight() * ratio) < ratio + 1.0
                && window.getContentComponent()->getBounds().getWidth() == editor->getWidth();
        };
        EXPECT_TRUE (userArea().contains (window.getBounds())) << window.getBounds().toString();
        EXPECT_TRUE (keepsTheEditorsProportions());

        // The window manager makes it 1920 x 1000, as xdotool's windowsize does (its resize
        // reaches the window as this one).
        window.setSize (1920, 1000);
        EXPECT_TRUE (userArea().contains (window.getBounds())) << window.getBounds().toString();
        EXPECT_TRUE (keepsTheEditorsProportions());

        // Grown by its corner from x 306: it stops at the screen's edge, where it stands.
        window.setBounds (306, 100, 1000, 400);
        editor->getConstrainer()->setBoundsForComponent (
            editor, editor->getBounds().withSize (4000, 4000), false, false, true, true);
        EXPECT_TRUE (userArea().contains (window.getBounds())) << window.getBounds().toString();
        EXPECT_EQ (window.getPosition(), juce::Point<int> (306, 100));
        EXPECT_GE (window.getRight(), userArea().getRight() - 4) << "rounded to the proportions";
        EXPECT_TRUE (keepsTheEditorsProportions());
    }
}

// Also registered on a 1280 x 720 screen, where a synthesizer's first size is wider.
TEST_F (ProductWindowTest, AResetFitsTheWindowToTheScreenAsAFirstStartDoes)
{
    for (const auto product : { Product::synthesizer, Product::effect })
    {
        SCOPED_TRACE (nameOf (product));
        juce::PropertySet settings;
        AppWindow app (product, settings);
        auto& window = *app.window;
        const auto firstEditorSize = app.editor()->getBounds().getBottomRight();
        ASSERT_TRUE (userArea().contains (window.getBounds())) << window.getBounds().toString();

        window.handleMenuResult (4);
        ::test::pumpPending();
        EXPECT_TRUE (userArea().contains (window.getBounds())) << window.getBounds().toString();
        EXPECT_EQ (app.editor()->getBounds().getBottomRight(), firstEditorSize);
        EXPECT_EQ (window.getContentComponent()->getWidth(), app.editor()->getWidth());
    }
}

TEST_F (ProductWindowTest, TheWaveDisplayRestsWhileItsWindowCannotBeSeen)
{
    juce::PropertySet settings;
    AppWindow app (Product::synthesizer, settings);
    auto& scope = *app.synthEditor().panel.waveSlot;
    const auto frames = [&] { return scope.framesRendered.load(); };
    const auto pumpFor = [] (int ms) { ::test::pumpUntil ([] { return false; }, ms); };
    // Rests: after a moment for the frame in flight, no frame for the next 0.8 s.
    const auto rests = [&]
    {
        pumpFor (600);
        const auto before = frames();
        pumpFor (800);
        return frames() == before;
    };
    const auto rendersAgain = [&]
    {
        const auto before = frames();
        return ::test::pumpUntil ([&] { return frames() > before + 2; }, 5000);
    };
    ASSERT_TRUE (::test::pumpUntil ([&] { return frames() > 5; }, 10000)) << "no GL frames";

    // Another program's window over the whole screen, then gone.
    other.openFocusedWindow ({ 0, 0, 1920, 1080 });
    EXPECT_TRUE (rests());
    XUnmapWindow (other.display, other.window);
    XSync (other.display, False);
    EXPECT_TRUE (rendersAgain());

    // Minimised and restored, as a window manager marks it (WM_STATE).
    const auto setState = [&] (long state)
    {
        const auto atom = XInternAtom (other.display, "WM_STATE", False);
        const long data[] = { state, 0 };
        XChangeProperty (other.display, app.nativeWindow(), atom, atom, 32, PropModeReplace,
                         (const unsigned char*) data, 2);
        XSync (other.display, False);
    };
    setState (IconicState);
    EXPECT_TRUE (rests());
    setState (NormalState);
    EXPECT_TRUE (rendersAgain());
}

TEST_F (ProductWindowTest, EachWindowIsTitledWithItsApplicationsName)
{
    for (const auto product : { Product::synthesizer, Product::effect })
    {
        juce::PropertySet settings;
        AppWindow app (product, settings);
        // As a window manager or task bar reads it, from another connection.
        XTextProperty name {};
        ASSERT_NE (XGetWMName (other.display, app.nativeWindow(), &name), 0);
        ASSERT_NE (name.value, nullptr);
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) name.value, (int) name.nitems),
                   nameOf (product));
        XFree (name.value);

        // The UTF-8 names that task bars and wmctrl read first.
        for (const auto* property : { "_NET_WM_NAME", "_NET_WM_ICON_NAME" })
        {
            SCOPED_TRACE (property);
            const auto utf8 = XInternAtom (other.display, "UTF8_STRING", False);
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, left = 0;
            unsigned char* value = nullptr;
            ASSERT_EQ (XGetWindowProperty (other.display, app.nativeWindow(),
                                           XInternAtom (other.display, property, False), 0, 1024,
                                           False, utf8, &type, &format, &count, &left, &value),
                       Success);
            ASSERT_NE (value, nullptr) << "not set";
            EXPECT_EQ (type, utf8);
            EXPECT_EQ (format, 8);
            EXPECT_EQ (juce::String::fromUTF8 ((const char*) value, (int) count), nameOf (product));
            XFree (value);
        }
    }
}

TEST_F (ProductWindowTest, AResetLooksAndStepsLikeAFirstStart)
{
    // With an audio device the first prepare loads the default preset; without one (no sound
    // card, or the device busy) nothing prepares, and the app loads it itself.
    for (const bool withAudioDevice : { true, false })
    {
        SCOPED_TRACE (withAudioDevice ? "with an audio device" : "without an audio device");
        juce::PropertySet settings;
        AppWindow app (Product::synthesizer, settings, withAudioDevice);
        const auto shown = [&]
        { return app.synthEditor().panel.presetBar.currentFile.getFullPathName(); };
        const auto stepForward = [&]
        {
            app.synthEditor().panel.presetBar.nextButton.triggerClick();
            ::test::pumpPending();
            return shown();
        };

        const auto first = shown();
        ASSERT_TRUE (first.endsWith ("Analog Brass Kivo.kivo")) << first;
        const auto second = stepForward();
        ASSERT_NE (second, first);

        app.window->handleMenuResult (4);
        ::test::pumpPending();
        EXPECT_EQ (shown(), first);
        EXPECT_EQ (stepForward(), second);

        // A picture of the bar after a reset and one step, for a person to look at.
        const auto folder = juce::SystemStats::getEnvironmentVariable ("ZR5_SHOT_DIR", {});
        if (! withAudioDevice && juce::File::isAbsolutePath (folder))
        {
            auto& editor = app.synthEditor();
            auto& bar = editor.panel.presetBar;
            const auto area = editor.getLocalArea (&bar, bar.getLocalBounds()).expanded (8);
            const auto file = juce::File (folder).getChildFile ("zr5-preset-bar-after-reset.png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (editor.createComponentSnapshot (area), out);
        }
    }
}

} // namespace
