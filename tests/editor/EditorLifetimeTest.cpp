// The whole editor opened, used and closed again and again, off the screen (this program checks
// leaks under AddressSanitizer); EditorLifetimeGLTest.cpp does the same on the screen with the
// display's OpenGL context running.

#include "tests/editor/EditorWorkout.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{
TEST (EditorLifetime, OpenedUsedAndClosedRepeatedly)
{
    test::OpenEditor open;
    test::NoteCount notes;
    open.editor.reset();
    test::connectKeyboard (open.processor, notes);

    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE (round);
        open.processor.colourTheme = round % 5;
        open.editor.reset (
            dynamic_cast<TestSynthAudioProcessorEditor*> (open.processor.createEditor()));
        ASSERT_NE (open.editor, nullptr);
        EXPECT_TRUE (open.processor.scopeFeed.isWatched());
        test::workOut (open, round);
        if (round % 2 == 0)
            test::pumpMessages();
        open.editor.reset(); // with or without its posted work delivered
        EXPECT_EQ (open.processor.editorPushes.getTarget(), nullptr);
        EXPECT_FALSE (open.processor.scopeFeed.isWatched()) << "the wave feed rests again";
        EXPECT_EQ (notes.ons, notes.offs) << "closing releases the held keys";
        test::touchEverythingAfterClosing (open.processor);
    }
    EXPECT_GT (notes.ons, 0);
}

} // namespace
} // namespace zr5
