// The browser's name prompts in the editor's window on the screen, the keys typed on the X
// server's keyboard: an opened prompt takes them into its field, replacing the last name, and no
// note reaches the computer keyboard; once the prompt closes the keys play again. Return answers
// every prompt as its confirm button, Escape as its cancel button.

#include "EditorWorkout.h"
#include "LibraryTree.h"

#include "editor/browser/FileItemP.h"
#include "tests/browser/BrowserTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XvfbKeyboard.h"

namespace zr5
{
namespace
{

// Puts the editor in a real window on the X server, so keys and clicks reach it through the same
// path as a user's. The base's library folders hold one pack, Mine, and the tests work on it
// through the browser's own prompts and menu callbacks.
struct BrowserPromptFocus : LibraryTree
{
    BrowserPromptFocus()
    {
        preset ("Mine", "Old.kivo");
        // Notes that reach the processor are tallied here. The tests compare the tally before and
        // after typing to tell a played key from one a text field took.
        test::connectKeyboard (open.processor, notes);
        // createEditor returns a base pointer that the caller owns; the cast gives the concrete
        // editor, and open.editor takes over its lifetime.
        open.editor.reset (
            dynamic_cast<TestSynthAudioProcessorEditor*> (open.processor.createEditor()));
        // A component gets key and pointer events from the X server only through a native window.
        // The 0 asks for no window style flags.
        open.editor->addToDesktop (0);
        open.editor->setVisible (true);
    }

    // JUCE wants an editor deleted before its processor, so the editor goes here, while all
    // members are still alive.
    ~BrowserPromptFocus() override { open.editor.reset(); }

    TopLevelComponent& panel() { return open.panel(); }
    PresetWindowMenu& browser() { return panel().presetBar.browser; }

    // Scans every key and not just the typed ones, so a key left stuck in the held state shows up
    // even when it sent no note.
    bool anyKeyHeld()
    {
        for (int i = 0; i < ComputerKeyboard::numKeys; ++i)
            if (panel().computerKeyboard.isHeld (i))
                return true;
        return false;
    }

    // Declared before open so that it is destroyed after it: the processor in there was connected
    // to this counter.
    test::NoteCount notes;
    test::OpenEditor open;
};

// Runs the same round on each prompt with a name field: open it, type note letters into it, close
// it, then play a note.
TEST_F (BrowserPromptFocus, AnOpenedPromptTakesTheKeysAndTypingReplacesTheLastName)
{
    // The panel holds the keyboard, as in the standalone app: a key plays a note.
    ASSERT_TRUE (::test::pumpUntil (
        [&]
        {
            // The grab is repeated on each poll because the window system gives a new window the
            // keyboard in its own time, and a single early grab can be lost. Passing false asks
            // that the panel itself has the focus, not a child.
            panel().grabKeyboardFocus();
            return panel().hasKeyboardFocus (false);
        }));
    ASSERT_TRUE (::test::typeOnKeyboard ("a"));
    // Waiting for the note off means the key has gone down and up again, so the first case starts
    // with nothing held.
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
              // onRenamePack takes no argument; the pack it works on is passed through editedPack,
              // which must be set first.
              b.menu.packModel.editedPack = folders.presets.getChildFile ("Mine").getFullPathName();
              b.menu.packModel.onRenamePack();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each round ends with one more note, so the count is taken afresh: the rounds start from
        // 1, 2 and 3.
        const int ons = notes.ons;
        c.prompt.textEditor.setText ("Old name"); // left from the last use
        c.openIt();
        // No messages are pumped between opening and these checks, so the prompt has to show, take
        // the focus and select its text within the click's own handler.
        ASSERT_TRUE (c.prompt.isShowing());
        EXPECT_TRUE (c.prompt.textEditor.hasKeyboardFocus (false));
        // "Old name" has 8 characters, so 0 to 8 is the whole field, and the first letter typed
        // replaces all of it.
        EXPECT_EQ (c.prompt.textEditor.getHighlightedRegion(), juce::Range<int> (0, 8));

        // One picture is enough for the three prompts. The area is converted to the editor's
        // coordinates and cut to the prompt's top 160 rows.
        if (c.name == std::string ("save"))
            writeScreenshot (open.editor->createComponentSnapshot (open.editor->getLocalArea (
                                 &c.prompt, c.prompt.getLocalBounds().withHeight (160))),
                             "browser-name-prompt-focused");

        // All four letters are note keys too (48, 52, 55 and 59), so any that slipped past the
        // field would sound.
        ASSERT_TRUE (::test::typeOnKeyboard ("adgj"));
        EXPECT_TRUE (::test::pumpUntil ([&] { return c.prompt.textEditor.getText() == "adgj"; }))
            << c.prompt.textEditor.getText();
        // Checked only after the text has arrived: by then the presses have been delivered, and an
        // unchanged count says something.
        EXPECT_EQ (notes.ons, ons);
        EXPECT_FALSE (anyKeyHeld());

        // Closed, the prompt gives the keys back to the synthesizer.
        c.prompt.cancelButton.onClick();
        ASSERT_TRUE (::test::typeOnKeyboard ("a"));
        EXPECT_TRUE (::test::pumpUntil ([&] { return notes.ons == ons + 1; }));
        // The release must be in before the next round, or anyKeyHeld could report this key there.
        ASSERT_TRUE (::test::pumpUntil ([&] { return notes.offs == notes.ons; }));
    }
}

// The cases share one library on disk and build on each other: Mine is renamed to zz, qw.kivo is
// saved into it, the pack is exported, the preset is deleted and the import brings it back.
// Reordering or dropping a case changes what the later ones find.
TEST_F (BrowserPromptFocus, ReturnConfirmsAndEscapeCancelsEveryPrompt)
{
    panel().presetBar.openBrowser();
    auto& b = browser();
    // Of these paths only mine exists at the start. renamed appears with the rename that Return
    // confirms, and saved with the save dialog's Return.
    const auto mine = folders.presets.getChildFile ("Mine");
    const auto renamed = folders.presets.getChildFile ("zz");
    const auto saved = renamed.getChildFile ("qw.kivo");
    const auto exports = root.getChildFile ("exports");
    ASSERT_TRUE (exports.createDirectory());
    const auto picture = root.getChildFile ("picture.png");
    {
        // The stream lives in its own block so that the file is flushed and closed before a case
        // hands it to the browser.
        juce::FileOutputStream out (picture);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (
            juce::Image (juce::Image::RGB, 64, 64, true), out));
    }

    // The file choosers answer at once with what a case picks; with nothing picked they stay
    // open, as a chooser the user has not answered yet.
    juce::Array<juce::File> picks;
    // done runs before the opener returns, so the answer arrives while the button's handler is
    // still running. picks is captured by reference, so a case must set it before it opens a
    // chooser.
    b.openChooser =
        [&] (juce::FileChooser&, int, std::function<void (juce::Array<juce::File>)> done)
    {
        if (! picks.isEmpty())
            done (picks);
    };
    // The action is one of the menu's callbacks, called only once editedPack names the pack it
    // should work on.
    const auto onPack = [&] (const juce::File& pack, std::function<void()>& action)
    {
        b.menu.packModel.editedPack = pack.getFullPathName();
        action();
    };
    // Goes through the name step to reach the save dialog and picks the folder through the
    // dialog's callback, which leaves just the confirmation to the key under test.
    const auto openSave = [&]
    {
        panel().presetBar.saveButton.onClick();
        b.presetNamePrompt.textEditor.setText ("qw");
        b.presetNamePrompt.confirmButton.onClick();
        b.saveDialog.onFolderChosen (renamed);
    };
    const auto openDeletePreset = [&]
    {
        // The delete button is given no file, so the preset is chosen first.
        b.menu.choosePreset (saved);
        b.deleteButton.onClick();
    };
    // Counts files instead of testing for one, so Escape must leave 0 and Return must make exactly
    // 1.
    const auto pictures = [&] { return folders.picturesOf (folders.customImages(), "zz").size(); };
    // A press and release of the X server's pointer on the save dialog's tile of a pack.
    const auto clickTileOf = [&] (const juce::File& pack)
    {
        auto& grid = b.saveDialog.gridTable;
        juce::Component* tile = nullptr;
        // Table column ids start at 1 in JUCE, rows at 0. Cells with no component or another kind
        // of component fail the cast and are passed over.
        for (int row = 0; row < grid.getNumRows() && tile == nullptr; ++row)
            for (int column = 1; column <= FileTableDir2::numColumns; ++column)
                if (auto* item = dynamic_cast<FileItemP*> (grid.getCellComponent (column, row)))
                    if (item->getFile() == pack)
                        tile = item;
        ASSERT_NE (tile, nullptr);
        const auto centre = tile->getScreenBounds().getCentre();
        // An earlier case chose this same folder. Without the reset, the wait at the end could
        // succeed though no click had landed.
        b.saveDialog.onFolderChosen ({}); // no tile picked yet
        ASSERT_TRUE (::test::movePointerTo (centre.x, centre.y));
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        // The press goes wherever JUCE believes the pointer is, so the move has to have been seen
        // first, and by the tile itself.
        ASSERT_TRUE (
            ::test::pumpUntil ([&] { return mouse.getComponentUnderMouse() == tile; }, 3000));
        ASSERT_TRUE (::test::pressPointerButton (true));
        // The press must have been handled before the release is sent, so that the two arrive as
        // separate steps of one click.
        ASSERT_TRUE (::test::pumpUntil (
            [] { return juce::ModifierKeys::getCurrentModifiers().isLeftButtonDown(); }, 3000));
        ASSERT_TRUE (::test::pressPointerButton (false));
        ASSERT_TRUE (::test::pumpUntil (
            [&] { return b.saveDialog.chosenFolder == pack.getFullPathName(); }, 3000));
    };

    // prompt is held as a plain component so that dialogs of different types fit one table; the
    // loop casts it back only where there is text to type.
    struct Case
    {
        const char* name;
        juce::Component& prompt;
        std::function<void()> openIt;
        const char* typed; // into the name field, where the prompt has one
        const char* key;
        std::function<bool()> answered; // what the answer did, besides closing the prompt
    };
    // Where Return would change what Escape must leave alone, Escape comes first, as with renaming
    // and with deleting the preset. "save name, Return" leaves the save dialog open, which is why
    // the next case has nothing to do to open it.
    const Case cases[] = {
        { "create pack, Return", b.createPrompt, [&] { b.createButton.onClick(); }, "adgj",
          "Return", [&] { return folders.presets.getChildFile ("adgj").isDirectory(); } },
        { "rename pack, Escape", b.renamePrompt,
          [&] { onPack (mine, b.menu.packModel.onRenamePack); }, "zz", "Escape",
          [&] { return mine.isDirectory() && ! renamed.exists(); } },
        { "delete pack, Escape", b.deletePackPrompt,
          [&] { onPack (mine, b.menu.packModel.onDeletePack); }, "", "Escape",
          [&] { return mine.isDirectory(); } },
        { "rename pack, Return", b.renamePrompt,
          [&] { onPack (mine, b.menu.packModel.onRenamePack); }, "zz", "Return",
          [&] { return renamed.isDirectory() && ! mine.exists(); } },
        { "save name, Return", b.presetNamePrompt, [&] { panel().presetBar.saveButton.onClick(); },
          "qw", "Return", [&] { return b.saveDialog.isShowing(); } },
        { "save dialog, Escape", b.saveDialog, [] {}, "", "Escape",
          [&] { return ! saved.exists(); } },
        { "save dialog, Return", b.saveDialog, openSave, "", "Return",
          [&] { return saved.existsAsFile(); } },
        // A click on a pack's tile leaves Return to the dialog.
        { "save dialog after a click on a tile, Return", b.saveDialog,
          [&]
          {
              panel().presetBar.saveButton.onClick();
              // Another name than qw, which is already saved in this pack, so the file found
              // afterwards can only come from this case.
              b.presetNamePrompt.textEditor.setText ("qx");
              b.presetNamePrompt.confirmButton.onClick();
              // The tile's place on the screen is needed for the click, so the dialog has to be
              // showing first.
              ASSERT_TRUE (::test::pumpUntil ([&] { return b.saveDialog.isShowing(); }, 3000));
              clickTileOf (renamed);
          },
          "", "Return", [&] { return renamed.getChildFile ("qx.kivo").existsAsFile(); } },
        { "delete preset, Escape", b.deletePresetPrompt, openDeletePreset, "", "Escape",
          [&] { return saved.existsAsFile(); } },
        { "pack image, Escape", b.imagePrompt,
          [&]
          {
              // With nothing picked the chooser never answers, so the prompt is still waiting when
              // Escape arrives.
              picks.clear();
              onPack (renamed, b.menu.packModel.onChangePackImage);
          },
          "", "Escape", [&] { return pictures() == 0; } },
        { "pack image, Return", b.imagePrompt,
          [&]
          {
              picks = { picture };
              onPack (renamed, b.menu.packModel.onChangePackImage);
          },
          "", "Return", [&] { return pictures() == 1; } },
        { "export, Return", b.exportPrompt,
          [&]
          {
              // The pick is a folder, and the archive gets the pack's name inside it: zz.zkivo.
              picks = { exports };
              onPack (renamed, b.menu.packModel.onExportPack);
              // The archive is written on the worker; its confirm shows once it is there.
              ASSERT_TRUE (::test::pumpUntil (
                  [&] { return b.exportPrompt.confirmButton.isVisible(); }, 5000));
          },
          "", "Return", [&] { return exports.getChildFile ("zz.zkivo").existsAsFile(); } },
        { "delete preset, Return", b.deletePresetPrompt, openDeletePreset, "", "Return",
          [&] { return ! saved.exists(); } },
        // A refusal shows only cancel: Return closes it as Escape does, and nothing goes.
        { "delete INIT refused, Return", b.deletePresetPrompt,
          [&]
          {
              panel().presetBar.loadInitPreset();
              b.deleteButton.onClick();
          },
          "", "Return", [&] { return folders.initPreset().existsAsFile(); } },
        { "import report, Return", b.importPanel,
          [&]
          {
              // Reads the archive the export case wrote. qw.kivo was in the pack then and has been
              // deleted since, so finding it again proves the import.
              picks = { exports.getChildFile ("zz.zkivo") };
              b.importButton.onClick();
              ASSERT_TRUE (::test::pumpUntil (
                  [&] { return b.importPanel.confirmButton.isVisible(); }, 5000));
          },
          // The archive brings back the preset deleted since it was written.
          "", "Return", [&] { return saved.existsAsFile(); } },
        // A report offers no cancel: Escape closes it as its confirm does.
        { "import report, Escape", b.importPanel,
          [&]
          {
              // picks still holds the archive from the case before, so the same import runs again,
              // now over presets that are already there.
              b.importButton.onClick();
              ASSERT_TRUE (::test::pumpUntil (
                  [&] { return b.importPanel.confirmButton.isVisible(); }, 5000));
          },
          "", "Escape", [&] { return saved.existsAsFile(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.openIt();
        ASSERT_TRUE (::test::pumpUntil ([&] { return c.prompt.isShowing(); }, 3000));
        // true also accepts a focused child, which covers prompts whose name field holds the keys.
        ASSERT_TRUE (::test::pumpUntil ([&] { return c.prompt.hasKeyboardFocus (true); }, 3000));
        if (*c.typed != 0)
        {
            ASSERT_TRUE (::test::typeOnKeyboard (c.typed));
            // Casting a reference throws if the type is wrong, so a case may give text only for a
            // prompt that is a ConfirmActionPanel.
            auto& field = dynamic_cast<ConfirmActionPanel&> (c.prompt).textEditor;
            // The key must not overtake the letters: Return after "ad" would create a pack named
            // ad, not adgj.
            ASSERT_TRUE (::test::pumpUntil ([&] { return field.getText() == c.typed; }, 3000))
                << field.getText();
        }
        ASSERT_TRUE (::test::pressNamedKey (c.key));
        // isVisible looks at the prompt's own flag, while isShowing would also turn false if a
        // parent were hidden.
        EXPECT_TRUE (::test::pumpUntil ([&] { return ! c.prompt.isVisible(); }, 3000));
        // Asked once with no waiting, so the answer's effect has to be complete by the time the
        // prompt has closed.
        EXPECT_TRUE (c.answered());
    }
}

TEST_F (BrowserPromptFocus, AClickInTheSearchBoxAfterASearchSelectsItSoTypingReplacesIt)
{
    panel().presetBar.openBrowser();
    auto& box = browser().searchBox;
    const auto clickBox = [&]
    {
        const auto centre = box.getScreenBounds().getCentre();
        ASSERT_TRUE (::test::movePointerTo (centre.x, centre.y));
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        ASSERT_TRUE (
            ::test::pumpUntil ([&] { return mouse.getComponentUnderMouse() != nullptr; }, 3000));
        ASSERT_TRUE (::test::pressPointerButton (true));
        ASSERT_TRUE (::test::pumpUntil (
            [] { return juce::ModifierKeys::getCurrentModifiers().isLeftButtonDown(); }, 3000));
        ASSERT_TRUE (::test::pressPointerButton (false));
        // Waits for the release as well, because the selection is read straight after this
        // returns, with no more messages pumped.
        ASSERT_TRUE (::test::pumpUntil (
            [] { return ! juce::ModifierKeys::getCurrentModifiers().isLeftButtonDown(); }, 3000));
    };

    ASSERT_TRUE (::test::pumpUntil (
        [&]
        {
            box.grabKeyboardFocus();
            return box.hasKeyboardFocus (false);
        },
        3000));
    ASSERT_TRUE (::test::typeOnKeyboard ("mi"));
    ASSERT_TRUE (::test::pressNamedKey ("Return"));
    ASSERT_TRUE (::test::pumpUntil ([&] { return box.getText() == "mi"; }, 3000));
    // The click has to land in a box that already holds the keys; otherwise gaining the focus
    // could do the selecting and the case would not be tested.
    ASSERT_TRUE (box.hasKeyboardFocus (false)) << "the box keeps the keys after Return";

    // Right after Return, a click selects the search as one from outside the box does.
    clickBox();
    // 0 to 2 covers both letters of "mi". Had the click only placed the caret, the next letters
    // would join the old ones, as in "miol".
    EXPECT_EQ (box.getHighlightedRegion(), juce::Range<int> (0, 2));
    ASSERT_TRUE (::test::typeOnKeyboard ("ol"));
    EXPECT_TRUE (::test::pumpUntil ([&] { return box.getText() == "ol"; }, 3000)) << box.getText();
}

// The report opens while another window has the keyboard, and the search box then claims the focus
// after it. The report must still end up with the keys.
TEST_F (BrowserPromptFocus, AReportShownFromAChoosersAnswerTakesTheKeysWhenTheWindowIsBack)
{
    panel().presetBar.openBrowser();
    auto& b = browser();
    const auto mine = folders.presets.getChildFile ("Mine");
    const auto exports = root.getChildFile ("exports");
    ASSERT_TRUE (exports.createDirectory());

    // A chooser as the system shows one: a window of its own that takes the keyboard and answers
    // while it still has it; when it has gone, the window manager gives the editor's window the
    // keyboard back, and the window gives it to what held it before (here the search box, where
    // the musician typed last).
    std::unique_ptr<juce::TextEditor> chooserWindow;
    juce::Array<juce::File> picks;
    juce::Component* heldBefore = &b.searchBox;
    b.openChooser =
        [&] (juce::FileChooser&, int, std::function<void (juce::Array<juce::File>)> done)
    {
        chooserWindow = std::make_unique<juce::TextEditor>();
        chooserWindow->setBounds (1400, 100, 300, 40);
        chooserWindow->addToDesktop (0);
        chooserWindow->setVisible (true);
        // Answers after the opener has returned, as a real chooser does. done is copied because
        // the parameter is gone by then; the rest is captured by reference and outlives the call,
        // since the test waits for the chooser to vanish.
        juce::MessageManager::callAsync (
            [&, done]
            {
                ASSERT_TRUE (::test::pumpUntil (
                    [&]
                    {
                        chooserWindow->grabKeyboardFocus();
                        return chooserWindow->hasKeyboardFocus (false);
                    },
                    3000));
                // The order is the point: the answer comes while the chooser has the keyboard,
                // then its window goes, the editor's window is focused, and last the old holder
                // takes the keys.
                done (picks);
                chooserWindow.reset();
                if (auto* peer = open.editor->getPeer())
                    peer->grabFocus();
                heldBefore->grabKeyboardFocus();
            });
    };
    const auto typeIntoSearch = [&]
    {
        ASSERT_TRUE (::test::pumpUntil (
            [&]
            {
                b.searchBox.grabKeyboardFocus();
                return b.searchBox.hasKeyboardFocus (false);
            },
            3000));
        // The text also serves as a marker: at the end of a round it must still read "mi", so the
        // answering key went elsewhere.
        ASSERT_TRUE (::test::typeOnKeyboard ("mi"));
        ASSERT_TRUE (::test::pumpUntil ([&] { return b.searchBox.getText() == "mi"; }, 3000));
    };

    struct Case
    {
        const char* name;
        juce::Component& prompt;
        std::function<void()> start;
        std::function<bool()> reported;
        const char* key;
    };
    // The import reads the archive that the export leaves in exports, so the two cannot be
    // swapped.
    const Case cases[] = {
        { "export, Return", b.exportPrompt,
          [&]
          {
              picks = { exports };
              b.menu.packModel.editedPack = mine.getFullPathName();
              b.menu.packModel.onExportPack();
          },
          [&] { return b.exportPrompt.confirmButton.isVisible(); }, "Return" },
        { "import report, Escape", b.importPanel,
          [&]
          {
              picks = { exports.getChildFile ("Mine.zkivo") };
              b.importButton.onClick();
          },
          [&] { return b.importPanel.confirmButton.isVisible(); }, "Escape" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        typeIntoSearch();
        c.start();
        // The chooser's end and the report may come in either order, so both are awaited before
        // looking at the focus.
        ASSERT_TRUE (
            ::test::pumpUntil ([&] { return chooserWindow == nullptr && c.reported(); }, 5000));
        ASSERT_TRUE (::test::pumpUntil ([&] { return open.editor->getPeer()->isFocused(); }, 3000));
        EXPECT_TRUE (::test::pumpUntil ([&] { return c.prompt.hasKeyboardFocus (true); }, 3000))
            << "the keys went back to the search box";
        ASSERT_TRUE (::test::pressNamedKey (c.key));
        EXPECT_TRUE (::test::pumpUntil ([&] { return ! c.prompt.isVisible(); }, 3000));
        EXPECT_EQ (b.searchBox.getText(), "mi") << "the key went into the search box";
    }
    EXPECT_TRUE (exports.getChildFile ("Mine.zkivo").existsAsFile());
}

} // namespace
} // namespace zr5
