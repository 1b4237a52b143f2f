// The whole editor on the screen, its display's OpenGL context running, opened, used and closed
// again and again (AddressSanitizer watches the memory; this program does not check leaks).

#include "WaveScopeTestSupport.h"
#include "tests/editor/EditorWorkout.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
TEST (EditorLifetime, OnScreenOpenedUsedAndClosedRepeatedly)
{
    test::OpenEditor open;
    test::NoteCount notes;
    open.editor.reset();
    test::connectKeyboard (open.processor, notes);
    open.processor.introPending = false;

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        open.editor.reset (
            dynamic_cast<TestSynthAudioProcessorEditor*> (open.processor.createEditor()));
        ASSERT_NE (open.editor, nullptr);
        open.editor->addToDesktop (0);
        open.editor->setVisible (true);
        auto* scope = open.panel().waveScope.get();
        ASSERT_TRUE (::test::pumpUntil ([&] { return ! open.panel().nudgePending; }));
        ASSERT_TRUE (::test::pumpUntil ([&] { return scope->shadersReady.load(); }));

        test::workOut (open, round);
        if (round % 2 == 1)
        {
            ASSERT_TRUE (::test::pumpUntil ([&] { return scope->shadersReady.load(); }));
        }
        open.editor.reset(); // still on the screen, its context still rendering
        EXPECT_EQ (notes.ons, notes.offs) << "closing releases the held keys";
        test::touchEverythingAfterClosing (open.processor);
    }
}

} // namespace
} // namespace zr5
