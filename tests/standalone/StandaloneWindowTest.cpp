// The standalone window, its Options menu, the settings dialog and the settings file across two
// runs. They need a display.

#include "standalone/SettingsComponent.h"
#include "standalone/StandaloneFilterApp.h"
#include "standalone/StandaloneFilterWindow.h"
#include "tests/standalone/ShellTestSupport.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros would clash with its names.
#include "tests/support/XErrors.h"

#include <cstdlib>

using namespace zr5;
using namespace zr5::test;

namespace
{

// Static initialisation makes this call, so the X error handling is in place before a test body
// opens its first window.
const bool xErrorsIgnored = ::test::ignoreXErrors();

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip returns from this function alone. The test body is then left out, but TearDown
        // still runs, and a derived SetUp that called this one carries on.
        if (! hasDisplay())
            GTEST_SKIP() << "no display";
    }

    // The caller keeps ownership of settings. The tests declare it ahead of the window, so the
    // window is destroyed first and can still reach it while closing.
    std::unique_ptr<StandaloneFilterWindow> openWindow (juce::PropertySet* settings)
    {
        return std::make_unique<StandaloneFilterWindow> ("ZR-5", juce::Colours::black,
                                                         fakeDeviceOptions (settings));
    }
};

// Searches depth first: a child is tested, then everything below it, before its next sibling. An
// empty name accepts the first component of the type. The parent itself is not tested, and null
// means no match.
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            if (name.isEmpty() || typed->getName() == name)
                return typed;

        if (auto* found = findChild<ComponentType> (*child, name))
            return found;
    }

    return nullptr;
}

/** Writes a picture for a person to look at, when ZR5_SHOT_DIR names a folder. */
void writeShot (const juce::Image& image, const char* fileName)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ZR5_SHOT_DIR", {});

    // Without the variable the text is empty, which is no absolute path, so an ordinary run writes
    // nothing. A relative path is passed over as well.
    if (! juce::File::isAbsolutePath (folder))
        return;

    const auto file = juce::File (folder).getChildFile (fileName);
    // A juce::FileOutputStream starts at the end of an existing file, so without this the picture
    // of an earlier run would stay in front of the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Looks through the top-level windows on the desktop. The tests use it both ways: a pointer shows
// that the dialog opened, null that it has gone.
juce::DialogWindow* findDialog (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (dialog->getName() == title)
                return dialog;

    return nullptr;
}

TEST_F (WindowTest, IsBlackWithACloseButtonOnlyNoTitleAndExactlyTheEditor)
{
    juce::PropertySet settings;
    auto window = openWindow (&settings);

    // The constructor was given "ZR-5", yet the window's own name has to stay empty.
    EXPECT_EQ (window->getName(), "");
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_EQ (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    EXPECT_EQ (window->getBackgroundColour(), juce::Colours::black);

    auto* editor = window->getAudioProcessor()->getActiveEditor();
    ASSERT_NE (editor, nullptr);
    // The local bounds start at 0, 0, so equality means that the editor sits in the content's top
    // left corner and fills it without a margin.
    EXPECT_EQ (window->getContentComponent()->getLocalBounds(), editor->getBounds());

    auto& options = window->getOptionsButton();
    EXPECT_EQ (options.getButtonText(), "Options");
    // Starting at 6 with 8 less than the title bar's height, the button ends 2 pixels above the
    // bar's height: for a bar of 30 it runs from 6 to 28.
    EXPECT_EQ (options.getBounds(),
               juce::Rectangle<int> (8, 6, 60, window->getTitleBarHeight() - 8));
    EXPECT_TRUE (options.isVisible());
    EXPECT_TRUE (options.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    // Menus and dialogs without a look-and-feel of their own fall back on this process-wide one,
    // so its colours decide how they are drawn.
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
               juce::Colours::black);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colours::black);
    // The first byte is the alpha: 0xa6 is 166 of 255, which makes the highlight white at about 65
    // percent.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId),
               juce::Colour (0xa6ffffff));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), juce::Colours::black);

    // No title text: the title bar right of the Options button is one colour up to the close
    // button.
    const auto shot = window->createComponentSnapshot (window->getLocalBounds());
    const auto barY = window->getTitleBarHeight() / 2;
    const auto reference = shot.getPixelAt (options.getRight() + 10, barY);
    // The 10-pixel gaps keep both buttons out of the scan. The assertion ends the test at the
    // first differing pixel, so a stray title gives one message instead of one for each column,
    // and no picture is written.
    for (int x = options.getRight() + 10; x < window->getCloseButton()->getX() - 10; ++x)
        ASSERT_EQ (shot.getPixelAt (x, barY), reference) << "x " << x;

    writeShot (shot, "standalone-window.png");
}

TEST_F (WindowTest, OptionsMenuOffersSettingsSaveLoadAndReset)
{
    struct Item
    {
        int id;
        juce::String text;
    };
    std::vector<Item> items;
    auto menu = StandaloneFilterWindow::createOptionsMenu();

    // The iterator stays on the top level of the menu. Separators are recorded as "-", so their
    // places are compared along with the texts.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (
            { it.getItem().itemID, it.getItem().isSeparator ? "-" : it.getItem().text });

    // The ids are what handleMenuResult receives: other tests pass 1 to open the settings and 4 to
    // reset. Renumbering the menu means changing those calls too.
    const std::vector<std::pair<int, juce::String>> expected {
        { 1, "Audio/MIDI Settings..." }, { 0, "-" }, { 2, "Save current state..." },
        { 3, "Load a saved state..." },  { 0, "-" }, { 4, "Reset to default state" },
    };
    // The loop indexes both lists by the length of the first, so a difference in length has to end
    // the test here.
    ASSERT_EQ (items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, expected[i].first);
        EXPECT_EQ (items[i].text, expected[i].second);
    }
}

TEST_F (WindowTest, ResetMakesAFreshProcessorAndForgetsTheStoredState)
{
    juce::PropertySet settings;
    auto window = openWindow (&settings);
    auto* holder = window->getPluginHolder();
    // The edited state is saved first so that filterState exists. Otherwise its absence after the
    // reset would prove nothing.
    testProcessorOf (*holder).stateText = "edited";
    holder->savePluginState();
    // Muted is the starting value, so only an unmuted input can show that the reset leaves this
    // setting alone. The moved window does the same for the position.
    holder->getMuteInputValue() = false;
    window->setTopLeftPosition (123, 234);
    ASSERT_TRUE (settings.containsKey ("filterState"));

    window->handleMenuResult (4);

    // The reset replaces the processor, so it has to be fetched again from the holder; a reference
    // taken before the reset would no longer be valid.
    auto& fresh = testProcessorOf (*holder);
    EXPECT_EQ (fresh.stateText, "fresh");
    EXPECT_FALSE (settings.containsKey ("filterState"));
    // Equal block sizes show that the new processor was prepared for the running device, not
    // merely constructed.
    EXPECT_EQ (fresh.getBlockSize(), fakeDeviceOf (*holder)->getCurrentBufferSizeSamples());
    ASSERT_NE (fresh.getActiveEditor(), nullptr);
    EXPECT_EQ (window->getContentComponent()->getChildComponent (0), fresh.getActiveEditor());
    EXPECT_FALSE ((bool) holder->getMuteInputValue().getValue());
    EXPECT_EQ (window->getPosition(), juce::Point<int> (123, 234));

    // Closing afterwards stores the fresh processor's state again.
    holder->savePluginState();
    juce::MemoryBlock stored;
    // The state is stored in the Base64 form of juce::MemoryBlock, which has to be read back by
    // the same class. The bytes inside are the plain text of stateText.
    ASSERT_TRUE (stored.fromBase64Encoding (settings.getValue ("filterState")));
    EXPECT_EQ (stored.toString(), "fresh");
}

TEST_F (WindowTest, SettingsDialogIsBlackAndOffersTheMutedSidechainInput)
{
    juce::PropertySet settings;
    auto window = openWindow (&settings);
    auto* holder = window->getPluginHolder();

    window->handleMenuResult (1);
    // The dialog is looked up after the queued messages have been handled, so that it has had the
    // chance to open.
    pumpMessages();

    auto* dialog = findDialog ("Audio/MIDI Settings");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colours::black);
    EXPECT_TRUE (dialog->isCurrentlyModal());

    auto* content = dynamic_cast<SettingsComponent*> (dialog->getContentComponent());
    ASSERT_NE (content, nullptr);
    // The search goes by component name, which still reads "Feedback Loop:", while the text on
    // show is "Sidechain input:". Changing one does not change the other.
    auto* label = findChild<juce::Label> (*content, "Feedback Loop:");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Sidechain input:");

    auto* toggle = findChild<juce::ToggleButton> (*content, "Mute audio input");
    ASSERT_NE (toggle, nullptr);
    EXPECT_TRUE (toggle->getToggleState());
    // The label sits left of the toggle in a strip above the device selector.
    auto* selector = findChild<juce::AudioDeviceSelectorComponent> (*content, {});
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (label->getRight(), toggle->getX());
    // The toggle may reach into the selector's bounds by half an item height: with items of 24
    // pixels, by up to 12.
    EXPECT_LE (toggle->getBottom(), selector->getY() + selector->getItemHeight() / 2);
    // The tolerance of 1 absorbs rounding: for a content width of 500 the toggle may start at 174
    // to 176.
    EXPECT_NEAR (toggle->getX(), content->proportionOfWidth (0.35f), 1);

    const auto shot = content->createComponentSnapshot (content->getLocalBounds());
    EXPECT_EQ (shot.getPixelAt (2, content->getHeight() - 2), juce::Colours::black);
    writeShot (shot, "settings-dialog.png");

    // triggerClick posts the click as a message, so the holder's value can be checked only after
    // the queue has been pumped. The toggle was on, so one click has to unmute the input.
    toggle->triggerClick();
    pumpMessages();
    EXPECT_FALSE (holder->isInputMuted());

    // A quit request closes every dialog first.
    EXPECT_TRUE (juce::ModalComponentManager::getInstance()->cancelAllModalComponents());
    // Cancelling asks the dialog to end its modal state; it leaves the desktop when the queued
    // messages are handled.
    pumpMessages();
    EXPECT_EQ (findDialog ("Audio/MIDI Settings"), nullptr);
}

TEST_F (WindowTest, ResizingFollowsTheEditorsConstraints)
{
    juce::PropertySet settings;
    // The flag is static and shared by the test processors, so it is on just while this window and
    // its editor are built. Left on, it would change the windows of later tests.
    ShellTestProcessor::resizableEditor = true;
    auto window = openWindow (&settings);
    ShellTestProcessor::resizableEditor = false;

    auto* editor = window->getAudioProcessor()->getActiveEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (window->isResizable());
    EXPECT_EQ (window->getContentComponent()->getLocalBounds(), editor->getBounds());

    const auto border = window->getContentComponentBorder();
    const auto before = window->getBounds();
    // The limits are far larger than the sizes allowed, so the editor's constraints decide the
    // result and not the edge of a screen.
    const juce::Rectangle<int> limits (0, 0, 4000, 4000);
    struct Drag
    {
        const char* edge;
        juce::Rectangle<int> proposed;
        bool top, left, bottom, right;
    };
    // The flags follow the order top, left, bottom, right. The last case asks for a content almost
    // 3000 high, which at 2:1 would be nearly 6000 wide, so the width limit of 1600 has to hold it
    // to 800 high.
    const Drag drags[] = {
        { "right edge wider", before.withWidth (before.getWidth() + 300), false, false, false,
          true },
        { "left edge narrower", before.withLeft (before.getX() + 100), false, true, false, false },
        { "bottom edge far down", before.withHeight (3000), false, false, true, false },
    };

    for (const auto& drag : drags)
    {
        // checkBounds changes the rectangle it is given, so each case works on a copy of its
        // proposal.
        auto bounds = drag.proposed;
        window->getConstrainer()->checkBounds (bounds, before, limits, drag.top, drag.left,
                                               drag.bottom, drag.right);
        // Proportions and width limits apply to the content. The frame and title bar have to come
        // off first, or the 2:1 comparison would fail.
        const auto inner = border.subtractedFrom (bounds);
        EXPECT_EQ (inner.getWidth(), 2 * inner.getHeight()) << drag.edge;
        EXPECT_LE (inner.getWidth(), 1600) << drag.edge;
        EXPECT_GE (inner.getWidth(), 400) << drag.edge;
        EXPECT_EQ (bounds.getY(), before.getY()) << drag.edge;

        // The edge opposite the dragged one has to stay put. For a drag on the left that is the
        // right edge, so x moves; in the other cases x is fixed.
        if (drag.left)
            EXPECT_EQ (bounds.getRight(), before.getRight()) << drag.edge;
        else
            EXPECT_EQ (bounds.getX(), before.getX()) << drag.edge;
    }

    // Resizing the window resizes the editor within its own limits.
    window->setSize (border.getLeftAndRight() + 1000, border.getTopAndBottom() + 500);
    // 1000 x 500 is already 2:1 and lies between the width limits of 400 and 1600, so the editor
    // takes it unchanged.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1000, 500));
}

TEST_F (WindowTest, WithoutAnyAudioDeviceTheWindowAndTheSettingsDialogStillOpen)
{
    juce::PropertySet settings;
    // Built directly because openWindow supplies fake devices, and this case needs options that
    // offer none.
    StandaloneFilterWindow window ("ZR-5", juce::Colours::black, noDeviceOptions (&settings));
    window.setVisible (true);
    EXPECT_EQ (window.getDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_NE (window.getAudioProcessor()->getActiveEditor(), nullptr);

    window.handleMenuResult (1);
    pumpMessages();
    auto* dialog = findDialog ("Audio/MIDI Settings");
    ASSERT_NE (dialog, nullptr);
    // The selector has to be there even now, since it is where a device would be chosen.
    EXPECT_NE (findChild<juce::AudioDeviceSelectorComponent> (*dialog, {}), nullptr);

    // The dialog is closed while the window still exists, and none is left on the desktop for the
    // next test's findDialog to pick up.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages();
}

//==============================================================================
class SettingsFileTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // When there is no display the lines below still run after the skip, and TearDown undoes
        // them.
        WindowTest::SetUp();
        previousConfigHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        configHome.createDirectory();
        // Has to come before a test asks for the default settings file: that path is worked out
        // from this variable, and would otherwise lead to the user's own settings.
        setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        // A variable that was unset comes back empty, which the XDG convention treats as unset.
        setenv ("XDG_CONFIG_HOME", previousConfigHome.toRawUTF8(), 1);
        configHome.deleteRecursively();
    }

    // createTempFile picks an unused name without creating anything; SetUp makes the folder. The
    // fixture is built anew for each test, so no two tests share settings.
    juce::File configHome = juce::File::createTempFile ("config");
    juce::String previousConfigHome;
};

TEST_F (SettingsFileTest, AudioSetupMuteSoundAndPositionSurviveARestart)
{
    const auto options = standaloneSettingsOptions ("ZR-5");
    const auto file = configHome.getChildFile ("KIVO Audio/ZR-5/ZR-5.settings");
    EXPECT_EQ (options.getDefaultFile(), file);

    {
        juce::ApplicationProperties properties;
        properties.setStorageParameters (options);
        {
            // The inner scope ends the first run: the window is destroyed before saveIfNeeded, so
            // whatever it stores while closing is written to disk too.
            auto window = openWindow (properties.getUserSettings());
            auto& manager = window->getDeviceManager();
            auto setup = manager.getAudioDeviceSetup();
            setup.bufferSize = 256;
            setup.sampleRate = 48000.0;
            // The call returns an error text, empty on success. Passing true marks the setup as
            // the user's choice, without which the device manager would not include it in its
            // saved state.
            ASSERT_EQ (manager.setAudioDeviceSetup (setup, true), juce::String());

            window->getPluginHolder()->getMuteInputValue() = false;
            testProcessorOf (*window->getPluginHolder()).stateText = "my sound";
            window->getPluginHolder()->savePluginState();
            window->setTopLeftPosition (310, 220);
        }
        properties.saveIfNeeded();
    }

    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    juce::StringArray keys;
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        keys.add (value->getStringAttribute ("name"));
    // Sorting makes the comparison independent of the order in the file. The list is exact, so a
    // key that is added or dropped fails the test.
    keys.sort (false);
    EXPECT_EQ (keys.joinIntoString (" "), "audioSetup filterState shouldMuteInput windowX windowY");

    // A second properties object has nothing in memory from the first, so the values checked below
    // must have come through the file.
    juce::ApplicationProperties properties;
    properties.setStorageParameters (options);
    auto window = openWindow (properties.getUserSettings());
    pumpMessages();

    auto* device = window->getDeviceManager().getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
    EXPECT_FALSE (window->getPluginHolder()->isInputMuted());
    EXPECT_EQ (testProcessorOf (*window->getPluginHolder()).stateText, "my sound");
    EXPECT_EQ (window->getPosition(), juce::Point<int> (310, 220));
}

TEST_F (SettingsFileTest, AnUnreadableSettingsFileStartsFromTheDefaults)
{
    const auto options = standaloneSettingsOptions ("ZR-5 Marlit");
    ASSERT_TRUE (options.getDefaultFile().create());
    // The text breaks off inside an attribute, so XML parsing fails and no stored value can be
    // read. The create call above also makes the missing parent folders.
    ASSERT_TRUE (options.getDefaultFile().replaceWithText ("<PROPERTIES><VALUE name="));

    juce::ApplicationProperties properties;
    properties.setStorageParameters (options);
    auto window = openWindow (properties.getUserSettings());
    pumpMessages();

    EXPECT_TRUE (window->getPluginHolder()->isInputMuted());
    EXPECT_EQ (testProcessorOf (*window->getPluginHolder()).stateText, "fresh");
    EXPECT_NE (window->getDeviceManager().getCurrentAudioDevice(), nullptr);

    // Centred on the main display (the generic editor may settle its size a little afterwards).
    const auto main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window->getBounds().getCentreX(), main.getCentreX(), 8);
    EXPECT_NEAR (window->getBounds().getCentreY(), main.getCentreY(), 8);
}

} // namespace
