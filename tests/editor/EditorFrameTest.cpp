// The editor frame as a host drives it: first size from the stored scale, the panel's
// transform, the wave display's place, resizing within the limits and the stored scale, the
// one-shot size nudge, the automation hook, and many openings in a row.

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
using test::OpenEditor;

TEST (EditorFrame, OpensAtTheStoredScale)
{
    // Bounds are in editor coordinates. The expected display figures are cut down to whole pixels:
    // at width 1000 the left edge is 78 * 1000 / 2174 = 35.9 and is expected as 35. The last
    // scale, 0.05, would ask for a width of about 109 and is held at 838.
    struct Case
    {
        float scale;
        juce::Rectangle<int> editor, display;
    };
    const Case cases[] {
        { 1306.0f / 2174.0f, { 0, 0, 1306, 503 }, { 46, 82, 227, 147 } },
        { 1.0f, { 0, 0, 2174, 836 }, { 78, 137, 378, 245 } },
        { 1000.0f / 2174.0f, { 0, 0, 1000, 385 }, { 35, 63, 173, 112 } },
        { 0.05f, { 0, 0, 838, 323 }, { 30, 52, 145, 94 } },
    };
    for (auto& c : cases)
    {
        OpenEditor open (0, c.scale);
        EXPECT_EQ (open.editor->getBounds(), c.editor) << c.scale;
        EXPECT_EQ (open.panel().waveScope->getBounds(), c.display) << c.scale;
        // The display is a child of the editor, not of the panel, so the panel's transform does
        // not reach it and the editor has to place it in scaled pixels itself. The panel keeps its
        // 2174 x 836 bounds at each scale and is shrunk by its transform alone.
        EXPECT_EQ (open.panel().waveScope->getParentComponent(), open.editor.get());
        EXPECT_EQ (open.panel().getBounds(), juce::Rectangle<int> (0, 0, 2174, 836));
        EXPECT_TRUE (open.editor->isResizable());
    }
}

TEST (EditorFrame, FullSizeIsTheIdentityTransform)
{
    OpenEditor open (0, 1.0f);
    // Scale 1.0 has already opened the editor at 2174 x 836, so this call changes no bounds and
    // the identity transform has to be in place from the opening.
    open.editor->setSize (2174, 836);
    EXPECT_TRUE (open.panel().getTransform().isIdentity());
    EXPECT_EQ (open.panel().waveScope->getBounds(), juce::Rectangle<int> (78, 137, 378, 245));
}

TEST (EditorFrame, ResizingKeepsTheAspectRatioAndStoresTheScale)
{
    juce::MemoryBlock state;
    {
        OpenEditor open;
        auto* constrainer = open.editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        // Three shapes that break the rules in different ways: far too tall for its width, wider
        // than the upper limit, and below the lower limit. The flags passed to the constrainer
        // (top and left false, bottom and right true) make each one a drag of the bottom right
        // corner. The 0.01 tolerance leaves room for whole-pixel heights: 838 / 323 is 2.594
        // against 2.600.
        for (auto wanted :
             { juce::Rectangle<int> (0, 0, 1000, 900), { 0, 0, 3000, 300 }, { 0, 0, 200, 100 } })
        {
            constrainer->setBoundsForComponent (open.editor.get(), wanted, false, false, true,
                                                true);
            const auto b = open.editor->getBounds();
            EXPECT_NEAR ((double) b.getWidth() / b.getHeight(), 2174.0 / 836.0, 0.01);
            EXPECT_GE (b.getWidth(), 838);
            EXPECT_LE (b.getWidth(), 2174);
        }

        // A plain setSize does not pass through the constrainer. The stored scale follows from the
        // width alone, and it must land both in the processor's atomic and in the state tree's
        // SIZE property.
        open.editor->setSize (1000, 385);
        EXPECT_FLOAT_EQ (open.processor.guiScale.load(), 1000.0f / 2174.0f);
        EXPECT_FLOAT_EQ ((float) (double) open.processor.parameters.state.getProperty ("SIZE"),
                         1000.0f / 2174.0f);
        // Each axis has its own factor, because the height is a whole number of pixels: 1000 /
        // 2174 is 0.45998 while 385 / 836 is 0.46053. One shared factor would fail one of these
        // two checks.
        const auto t = open.panel().getTransform();
        EXPECT_FLOAT_EQ (t.mat00, 1000.0f / 2174.0f);
        EXPECT_FLOAT_EQ (t.mat11, 385.0f / 836.0f);
        open.processor.getStateInformation (state);
    }
    // The state goes into a fresh processor before its editor is created, since the first size is
    // taken from the stored scale at that moment. The memory block is declared outside the inner
    // scope so that it outlives the first processor.
    TestSynthAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> editor (restored.createEditor());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1000, 385));
}

TEST (EditorFrame, AReopenedEditorHasExactlyTheSizeItWasClosedAt)
{
    // Corner drags to these sizes (the reported 1617 x 622 among them), each followed by three
    // closings and openings: the editor and the scale it stores stay exactly as they were.
    const juce::Point<int> drags[] { { 1617, 622 }, { 1615, 621 }, { 1613, 620 }, { 1616, 700 },
                                     { 838, 322 },  { 2174, 836 }, { 1000, 385 }, { 1999, 700 },
                                     { 1306, 502 }, { 1201, 462 } };
    for (const auto drag : drags)
    {
        SCOPED_TRACE (juce::String (drag.x) + " x " + juce::String (drag.y));
        TestSynthAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        // The constrainer may alter the dragged size, as it must for 1616 x 700, so the size to
        // compare with is read back afterwards instead of being taken from the drag.
        editor->setBoundsConstrained ({ 0, 0, drag.x, drag.y });
        const auto closedAt = editor->getLocalBounds();
        const float storedScale = processor.guiScale.load();

        for (int reopening = 0; reopening < 3; ++reopening)
        {
            // The old editor is destroyed first; passing createEditor() straight to reset would
            // build the new one while the old one still existed. The float comparison below is
            // exact on purpose, so that a drift of one rounding step per reopening shows.
            editor.reset();
            editor.reset (processor.createEditor());
            EXPECT_EQ (editor->getLocalBounds(), closedAt) << "reopening " << reopening;
            EXPECT_EQ (processor.guiScale.load(), storedScale) << "reopening " << reopening;
        }
    }
}

TEST (EditorFrame, NudgesTheSizeOnceAfterTheFirstPaint)
{
    OpenEditor open;
    auto& panel = open.panel();
    EXPECT_TRUE (panel.waveScope->skipRender);

    // The test calls the timer's callback by hand, which makes the order certain: a tick before
    // the first paint must leave both flags set, and the first tick after it does the nudge.
    open.editor->timerCallback(); // before the first paint: nothing happens
    EXPECT_TRUE (panel.nudgePending);
    EXPECT_TRUE (panel.firstPaintPending);

    open.render();
    EXPECT_FALSE (panel.firstPaintPending);
    // Whatever the nudge does to the size in between, it must end on the bounds it started from,
    // clear its pending flag and let the display render.
    const auto before = open.editor->getBounds();
    open.editor->timerCallback();
    EXPECT_FALSE (panel.nudgePending);
    EXPECT_FALSE (panel.waveScope->skipRender);
    EXPECT_EQ (open.editor->getBounds(), before);

    open.editor->setSize (1100, 423); // later resizes leave the display rendering
    EXPECT_FALSE (panel.waveScope->skipRender);
    open.editor->timerCallback();
    EXPECT_EQ (open.editor->getBounds(), juce::Rectangle<int> (0, 0, 1100, 423));
}

TEST (EditorFrame, HostsFindTheParameterUnderTheMouse)
{
    OpenEditor open;
    auto& panel = open.panel();
    const auto& params = open.processor.getParameters();
    // A missing ID gives -2, which differs from the editor's own -1 for "no parameter here", so a
    // misspelt name cannot pass as a match.
    auto indexOf = [&] (const char* id)
    {
        for (auto* p : params)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->getParameterID() == id)
                    return p->getParameterIndex();
        return -2;
    };
    EXPECT_EQ (open.editor->getControlParameterIndex (*panel.slider ("FILTERFREQ")),
               indexOf ("FILTERFREQ"));
    EXPECT_EQ (open.editor->getControlParameterIndex (*panel.verticalSwitch ("SNAP")),
               indexOf ("SNAP"));
    EXPECT_EQ (open.editor->getControlParameterIndex (panel.convSwitch), indexOf ("CONVAMNT"));
    EXPECT_EQ (open.editor->getControlParameterIndex (*panel.pwmPlaceholder), -1);
    // Having a component ID is not enough: "CC" gives -1, just as the PWM placeholder does.
    juce::Component other;
    other.setComponentID ("CC");
    EXPECT_EQ (open.editor->getControlParameterIndex (other), -1);
}

TEST (EditorFrame, OpensAndClosesManyTimes)
{
    TestSynthAudioProcessor processor;
    for (int i = 0; i < 25; ++i)
    {
        processor.colourTheme = i % 5;
        std::unique_ptr<TestSynthAudioProcessorEditor> editor (
            dynamic_cast<TestSynthAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        // Rounds 0, 5, 10, 15 and 20 draw the editor, each with theme 0; the other rounds close it
        // without a first paint, which has to work as well.
        if (i % 5 == 0)
            editor->createComponentSnapshot (editor->getLocalBounds());
        processor.parameters.getParameter ("CHORUS")->setValueNotifyingHost ((float) (i % 2));
        processor.parameters.getParameter ("FILTERFREQ")->setValueNotifyingHost (0.1f * (i % 10));
        // The switch sets the amount (the first time it is already Off: the amount stays).
        EXPECT_DOUBLE_EQ (editor->panel.slider ("CHORUS")->getValue(),
                          i == 0 ? 1.0 : (double) (i % 2));
        // The slider's position is compared as a proportion of its length, the same 0 to 1 scale
        // the parameter was set on, so the check does not depend on the slider's range or skew.
        // Round 13, for example, expects 0.3.
        EXPECT_NEAR (
            editor->panel.slider ("FILTERFREQ")
                ->valueToProportionOfLength (editor->panel.slider ("FILTERFREQ")->getValue()),
            0.1 * (i % 10), 1e-6);
    }
    // Changes after the last editor closed must reach no attachment (AddressSanitizer watches).
    processor.parameters.getParameter ("CHORUS")->setValueNotifyingHost (1.0f);
    processor.parameters.getParameter ("FILTERFREQ")->setValueNotifyingHost (0.5f);
    test::pumpMessages();
}

} // namespace
} // namespace zr5
