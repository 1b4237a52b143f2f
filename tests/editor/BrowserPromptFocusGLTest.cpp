// The browser's name prompts in the editor's window on the screen, the keys typed on the X
// server's keyboard: an opened prompt takes them into its field, replacing the last name, and no
// note reaches the computer keyboard; once the prompt closes the keys play again.

#include "EditorWorkout.h"
#include "LibraryTree.h"

#include "tests/browser/BrowserTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XvfbKeyboard.h"

namespace zr5
{
namespace
{

struct BrowserPromptFocus : LibraryTree
{
    BrowserPromptFocus()
    {
        preset ("Mine", "Old.kivo");
        test::connectKeyboard (open.processor, notes);
        open.editor.reset (
            dynamic_cast<TestSynthAudioProcessorEditor*> (open.processor.createEditor()));
        open.editor->addToDesktop (0);
        open.editor->setVisible (true);
    }

    ~BrowserPromptFocus() override { open.editor.reset(); }

    TopLevelComponent& panel() { return open.panel(); }
    PresetWindowMenu& browser() { return panel().presetBar.browser; }

    bool anyKeyHeld()
    {
        for (int i = 0; i < ComputerKeyboard::numKeys; ++i)
            if (panel().computerKeyboard.isHeld (i))
                return true;
        return false;
    }

    test::NoteCount notes;
    test::OpenEditor open;
};

TEST_F (BrowserPromptFocus, AnOpenedPromptTakesTheKeysAndTypingReplacesTheLastName)
{
    // The panel holds the keyboard, as in the standalone app: a key plays a note.
    ASSERT_TRUE (::test::pumpUntil (
        [&]
        {
            panel().grabKeyboardFocus();
            return panel().hasKeyboardFocus (false);
        }));
    ASSERT_TRUE (::test::typeOnKeyboard ("a"));
    ASSERT_TRUE (::test::pumpUntil ([&] { return notes.offs == 1; }));
    ASSERT_EQ (notes.ons, 1);

    auto& b = browser();
    struct Case
    {
        const char* name;
        ConfirmActionPanel& prompt;
        std::function<void()> openIt;
    };
    const Case cases[] = {
        { "save", b.presetNamePrompt, [&] { panel().presetBar.saveButton.onClick(); } },
        { "create pack", b.createPrompt, [&] { b.createButton.onClick(); } },
        { "rename pack", b.renamePrompt,
          [&]
          {
              b.menu.packModel.editedPack = folders.presets.getChildFile ("Mine").getFullPathName();
              b.menu.packModel.onRenamePack();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int ons = notes.ons;
        c.prompt.textEditor.setText ("Old name"); // left from the last use
        c.openIt();
        ASSERT_TRUE (c.prompt.isShowing());
        EXPECT_TRUE (c.prompt.textEditor.hasKeyboardFocus (false));
        EXPECT_EQ (c.prompt.textEditor.getHighlightedRegion(), juce::Range<int> (0, 8));

        if (c.name == std::string ("save"))
            writeScreenshot (open.editor->createComponentSnapshot (open.editor->getLocalArea (
                                 &c.prompt, c.prompt.getLocalBounds().withHeight (160))),
                             "browser-name-prompt-focused");

        ASSERT_TRUE (::test::typeOnKeyboard ("adgj"));
        EXPECT_TRUE (::test::pumpUntil ([&] { return c.prompt.textEditor.getText() == "adgj"; }))
            << c.prompt.textEditor.getText();
        EXPECT_EQ (notes.ons, ons);
        EXPECT_FALSE (anyKeyHeld());

        // Closed, the prompt gives the keys back to the synthesizer.
        c.prompt.cancelButton.onClick();
        ASSERT_TRUE (::test::typeOnKeyboard ("a"));
        EXPECT_TRUE (::test::pumpUntil ([&] { return notes.ons == ons + 1; }));
        ASSERT_TRUE (::test::pumpUntil ([&] { return notes.offs == notes.ons; }));
    }
}

TEST_F (BrowserPromptFocus, ReturnConfirmsAndEscapeCancelsEveryPrompt)
{
    panel().presetBar.openBrowser();
    auto& b = browser();
    const auto mine = folders.presets.getChildFile ("Mine");
    const auto openRename = [&]
    {
        b.menu.packModel.editedPack = mine.getFullPathName();
        b.menu.packModel.onRenamePack();
    };
    const auto openDelete = [&]
    {
        b.menu.packModel.editedPack = mine.getFullPathName();
        b.menu.packModel.onDeletePack();
    };

    struct Case
    {
        const char* name;
        juce::Component& prompt;
        std::function<void()> openIt;
        const char* typed; // into the name field, where the prompt has one
        const char* key;
        std::function<bool()> answered;
    };
    const Case cases[] = {
        { "create pack, Return", b.createPrompt, [&] { b.createButton.onClick(); }, "adgj",
          "Return", [&] { return folders.presets.getChildFile ("adgj").isDirectory(); } },
        { "rename pack, Escape", b.renamePrompt, openRename, "zz", "Escape",
          [&] { return mine.isDirectory() && ! folders.presets.getChildFile ("zz").exists(); } },
        { "delete pack, Escape", b.deletePackPrompt, openDelete, "", "Escape",
          [&] { return mine.isDirectory(); } },
        { "rename pack, Return", b.renamePrompt, openRename, "zz", "Return",
          [&] { return folders.presets.getChildFile ("zz").isDirectory() && ! mine.exists(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.openIt();
        ASSERT_TRUE (::test::pumpUntil ([&] { return c.prompt.isShowing(); }, 3000));
        ASSERT_TRUE (::test::pumpUntil ([&] { return c.prompt.hasKeyboardFocus (true); }, 3000));
        if (*c.typed != 0)
        {
            ASSERT_TRUE (::test::typeOnKeyboard (c.typed));
            auto& field = dynamic_cast<ConfirmActionPanel&> (c.prompt).textEditor;
            ASSERT_TRUE (::test::pumpUntil ([&] { return field.getText() == c.typed; }, 3000))
                << field.getText();
        }
        ASSERT_TRUE (::test::pressNamedKey (c.key));
        EXPECT_TRUE (::test::pumpUntil ([&] { return ! c.prompt.isVisible(); }, 3000));
        EXPECT_TRUE (c.answered());
    }
}

} // namespace
} // namespace zr5
