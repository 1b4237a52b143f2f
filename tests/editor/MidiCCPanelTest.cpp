// The MIDI CC popup: its buttons and marks on their own, then in the open editor with MIDI learn
// driven from the panel and controllers arriving through processBlock.

#include "ControlTestSupport.h"
#include "editor/PanelThemes.h"
#include "editor/popups/MidiCC.h"
#include "engine/midi/MidiControllerMap.h"
#include "processor/SharedConstants.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace zr5
{
namespace
{
using namespace MidiCCLayout;

/** The colour at a point of a button, in the popup's own snapshot. */
juce::Colour pixelOf (const juce::Image& popupImage, MidiCC& popup, int button, int x, int y)
{
    const auto at = popup.button (button).getPosition();
    return popupImage.getPixelAt (at.x + x, at.y + y);
}

/** Which buttons the popup draws with a dot, read from its pixels. */
std::vector<bool> drawnMarks (MidiCC& popup)
{
    const auto image = popup.createComponentSnapshot (popup.getLocalBounds());
    std::vector<bool> marks;
    for (int i = 0; i < numButtons; ++i)
    {
        const int middle = popup.button (i).getWidth() / 2;
        marks.push_back (pixelOf (image, popup, i, middle, middle) == juce::Colours::white);
    }
    return marks;
}

std::vector<bool> marksOf (std::initializer_list<int> active)
{
    std::vector<bool> marks (numButtons, false);
    for (auto i : active)
        marks[(size_t) i] = true;
    return marks;
}

void click (juce::Component& c)
{
    c.mouseDown (::test::mouseEventOn (c));
}

struct MidiCCPopup : ::test::WithDisplay
{
    MidiCCPopup() { popup.setSize (440, 47); }

    MidiControllerMap map { {}, {} };
    MidiCC popup { display.slot, map };
};

TEST_F (MidiCCPopup, ButtonsWriteTheModeAndTheLearnSwitchAndMarkOneOfEachGroup)
{
    map.setMode (MidiControllerMap::customMap);
    map.setLearning (true);
    EXPECT_EQ (drawnMarks (popup), marksOf ({ ccCustom, learnOn })) << "the first paint reads";

    struct Case
    {
        int button;
        int mode;
        bool learning;
        std::vector<bool> marks;
    };
    const Case cases[] {
        { ccOff, 0, true, marksOf ({ ccOff, learnOn }) },
        { ccDefault, 1, true, marksOf ({ ccDefault, learnOn }) },
        { ccDefault, 1, true, marksOf ({ ccDefault, learnOn }) }, // again: the same value
        { learnOff, 1, false, marksOf ({ ccDefault, learnOff }) },
        { ccCustom, 2, false, marksOf ({ ccCustom, learnOff }) },
        { learnOn, 2, true, marksOf ({ ccCustom, learnOn }) },
    };
    for (const auto& c : cases)
    {
        click (popup.button (c.button));
        EXPECT_EQ (map.getMode(), c.mode) << c.button;
        EXPECT_EQ (map.isLearning(), c.learning) << c.button;
        EXPECT_EQ (drawnMarks (popup), c.marks) << c.button;
    }

    // Between refreshes the buttons keep their own marks; a refresh shows the map as it is.
    map.setMode (MidiControllerMap::off);
    EXPECT_EQ (drawnMarks (popup), marksOf ({ ccCustom, learnOn }));
    popup.refreshFromEngine();
    EXPECT_EQ (drawnMarks (popup), marksOf ({ ccOff, learnOn }));
}

TEST_F (MidiCCPopup, AModeFromAnOddStateMarksNoModeButtonUntilOneIsClicked)
{
    for (const int odd : { 3, -1, INT_MAX })
    {
        map.setMode (odd);
        MidiCC fresh (display.slot, map);
        fresh.setSize (440, 47);
        EXPECT_EQ (drawnMarks (fresh), marksOf ({ learnOff })) << odd;
        click (fresh.button (ccDefault));
        EXPECT_EQ (map.getMode(), MidiControllerMap::defaultMap);
    }
}

TEST_F (MidiCCPopup, HoverTextsAndTheLook)
{
    popup.mouseEnter (::test::mouseEventOn (popup));
    EXPECT_EQ (scope.hoverText, "MIDI CC");
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.65f);
    EXPECT_FLOAT_EQ (scope.hoverOpacity, 1.0f);
    popup.mouseExit (::test::mouseEventOn (popup));
    EXPECT_FLOAT_EQ (scope.hoverAlpha, 0.0f);
    EXPECT_FLOAT_EQ (scope.hoverOpacity, 0.0f);

    const char* texts[] { "MIDI CC: OFF", "MIDI CC: DEFAULT", "MIDI CC: CUSTOM", "MIDI LEARN: OFF",
                          "MIDI LEARN: ON" };
    for (int i = 0; i < numButtons; ++i)
    {
        auto& button = popup.button (i);
        EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor::PointingHandCursor);
        button.mouseEnter (::test::mouseEventOn (button));
        EXPECT_EQ (scope.hoverText, juce::String (texts[i]));
        EXPECT_FLOAT_EQ (scope.hoverOpacity, 1.0f);
        button.mouseExit (::test::mouseEventOn (button));
        EXPECT_FLOAT_EQ (scope.hoverOpacity, 0.0f);
    }

    // The box takes its theme's colour; rings are grey until marked, marked ones white.
    for (int theme = 0; theme < PanelThemes::count; ++theme)
    {
        popup.theme = theme;
        const auto image = popup.createComponentSnapshot (popup.getLocalBounds());
        EXPECT_EQ (image.getPixelAt (25, 9), PanelThemes::accentColour (theme)) << theme;
        EXPECT_EQ (pixelOf (image, popup, ccOff, 2, 10), juce::Colours::white);
        EXPECT_EQ (pixelOf (image, popup, ccDefault, 2, 10), juce::Colour (0xffb4b4b4));
        EXPECT_EQ (pixelOf (image, popup, ccDefault, 10, 10), PanelThemes::accentColour (theme));
        EXPECT_EQ (image.getPixelAt (278, 40).getRed(), 0xe6) << "the divider";
    }
}

//==============================================================================
/** An open editor on a prepared processor, with a machine data folder of the test's own. */
struct MidiLearnFromThePanel : ::testing::Test
{
    MidiLearnFromThePanel() { prepare (open.processor); }

    static void prepare (TestSynthAudioProcessor& p)
    {
        p.setRateAndBufferSizeDetails (44100.0, 128);
        p.prepareToPlay (44100.0, 128);
    }

    static void render (TestSynthAudioProcessor& p, juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> buffer (2, 128);
        buffer.clear();
        p.processBlock (buffer, midi);
    }

    static void sendController (TestSynthAudioProcessor& p, int channel, int controller, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), 3);
        render (p, midi);
    }

    static juce::StringArray configLines()
    {
        juce::StringArray lines;
        lines.addLines (settingsFolder().getChildFile ("midiConfig.kivo").loadFileAsString());
        return lines;
    }

    test::ScopedDataFolder home;
    test::OpenEditor open;
    TopLevelComponent& panel = open.panel();
    MidiCC& popup = panel.midiCcPanel;
};

TEST_F (MidiLearnFromThePanel, PopupOpensInTheStripsPlaceAndMidiCcTwiceClosesIt)
{
    EXPECT_FALSE (popup.isVisible());
    EXPECT_EQ (popup.getName(), "midi");
    EXPECT_EQ (popup.getComponentID(), "CC");
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (1532, 12, 440, 47));

    panel.toggleArpeggiatorStrip();
    panel.toggleMidiCcPanel();
    EXPECT_TRUE (popup.isVisible());
    EXPECT_FALSE (panel.arpStrip.isVisible());
    EXPECT_TRUE (panel.smallControls.midiCCButton.selected);

    // Drawn above the second BYPASS button it covers, in the theme's colour.
    auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto box = popup.getBounds();
    EXPECT_EQ (image.getPixelAt (box.getX() + 25, box.getY() + 9), PanelThemes::accentColour (0));

    panel.toggleMidiCcPanel(); // MIDI CC twice
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (panel.arpStrip.isVisible());
    EXPECT_FALSE (panel.smallControls.midiCCButton.selected);

    panel.toggleMidiCcPanel();
    panel.background.onClick();
    EXPECT_FALSE (popup.isVisible() || panel.smallControls.midiCCButton.selected);
}

TEST_F (MidiLearnFromThePanel, LearntControllerMovesTheParameterAndSurvivesAReload)
{
    auto& map = open.processor.engine.getMidiMap();
    panel.toggleMidiCcPanel();
    click (popup.button (learnOn));
    ASSERT_TRUE (map.isLearning());

    // Touch FM on the panel, then turn controller 21 on the last channel: FM takes the
    // controller, and its fader follows.
    auto* fm = panel.slider ("FM");
    fm->setValue (fm->proportionOfLengthToValue (0.1), juce::sendNotificationSync);
    sendController (open.processor, 16, 21, 96);
    EXPECT_EQ (map.getEntry (15), 21);
    EXPECT_NEAR (test::normalisedValue (open.processor, "FM"), 0.75f, 1.0e-4f);
    test::pumpMessages();
    EXPECT_NEAR (fm->valueToProportionOfLength (fm->getValue()), 0.75, 1.0e-3);

    // Nothing is written while learning; learn off and custom mode from the panel, then the
    // processor's next tick writes the file.
    open.processor.timerCallback();
    EXPECT_NE (configLines()[15], "15 : 21;");
    click (popup.button (learnOff));
    click (popup.button (ccCustom));
    open.processor.timerCallback();
    EXPECT_EQ (configLines()[15], "15 : 21;");

    juce::MemoryBlock state;
    open.processor.getStateInformation (state);
    open.editor.reset();

    // Another instance reads the map from the file, the mode and learn switch from the state;
    // its popup shows them when it opens, and controller 21 moves FM.
    test::OpenEditor next;
    next.processor.setStateInformation (state.getData(), (int) state.getSize());
    prepare (next.processor);
    EXPECT_EQ (next.processor.engine.getMidiMap().getEntry (15), 21);
    sendController (next.processor, 1, 21, 32);
    EXPECT_NEAR (test::normalisedValue (next.processor, "FM"), 0.25f, 1.0e-4f);

    next.panel().toggleMidiCcPanel();
    EXPECT_EQ (drawnMarks (next.panel().midiCcPanel), marksOf ({ ccCustom, learnOff }));
}

TEST_F (MidiLearnFromThePanel, ControllerBytesOutsideMidiNeverReachOutsideTheMap)
{
    auto& map = open.processor.engine.getMidiMap();
    panel.toggleMidiCcPanel();
    click (popup.button (learnOn));
    test::setParameterValue (open.processor, "ATTACKS", 0.5f); // the last index
    ASSERT_EQ (map.getLearnTargetIndex(), MidiControllerMap::numParameters - 1);

    // Data bytes with the top bit set are read as their seven bits (controller 119, value 127);
    // a controller cut short and the channel mode controllers (here 127) assign nothing.
    juce::MidiBuffer midi;
    const juce::uint8 wide[] { 0xbf, 0xf7, 0xff };
    const juce::uint8 shortened[] { 0xb3, 0x05 };
    const juce::uint8 modeMessage[] { 0xbf, 0xff, 0xff };
    midi.addEvent (wide, 3, 0);
    midi.addEvent (shortened, 2, 1);
    midi.addEvent (modeMessage, 3, 2);
    render (open.processor, midi);
    EXPECT_EQ (map.getEntry (MidiControllerMap::numParameters - 1), 119);
    EXPECT_GT (test::normalisedValue (open.processor, "ATTACKS"), 0.9f);

    // In custom mode the taught controller moves only its parameter.
    click (popup.button (learnOff));
    click (popup.button (ccCustom));
    const auto fm = test::normalisedValue (open.processor, "FM");
    midi.clear();
    const juce::uint8 low[] { 0xbf, 0xf7, 0x80 };
    midi.addEvent (low, 3, 0);
    midi.addEvent (modeMessage, 3, 1);
    render (open.processor, midi);
    EXPECT_EQ (test::normalisedValue (open.processor, "ATTACKS"), 0.0f);
    EXPECT_EQ (test::normalisedValue (open.processor, "FM"), fm);
}

TEST_F (MidiLearnFromThePanel, ResetAndRestoredStatesShowTheSettingsAsTheyAre)
{
    auto& map = open.processor.engine.getMidiMap();
    panel.toggleMidiCcPanel();
    EXPECT_EQ (drawnMarks (popup), marksOf ({ ccOff, learnOff }));

    // Changed behind the popup's back: shown after RESET, even while it is hidden.
    map.setMode (MidiControllerMap::defaultMap);
    map.setLearning (true);
    panel.toggleMidiCcPanel();
    panel.resetAllParameters();
    EXPECT_TRUE (popup.refreshPending);
    panel.toggleMidiCcPanel();
    EXPECT_EQ (drawnMarks (popup), marksOf ({ ccDefault, learnOn }));

    // A state restored while the editor is open shows at the popup's next opening.
    panel.toggleMidiCcPanel();
    open.processor.setStateInformation (nullptr, 0);
    auto xml = open.processor.parameters.copyState().createXml();
    xml->setAttribute ("MIDICLEAR", 2);
    xml->setAttribute ("MIDILEARN", 0);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    open.processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (map.getMode(), MidiControllerMap::customMap);
    panel.toggleMidiCcPanel();
    EXPECT_EQ (drawnMarks (popup), marksOf ({ ccCustom, learnOff }));

    // ZR5_SHOT_DIR=folder writes the panel with the popup open and learning, in every theme.
    click (popup.button (learnOn));
    const auto shots = juce::SystemStats::getEnvironmentVariable ("ZR5_SHOT_DIR", {});
    for (int theme = 0; theme < PanelThemes::count && shots.isNotEmpty(); ++theme)
    {
        panel.selectColourTheme (theme);
        popup.button (learnOn).mouseEnter (::test::mouseEventOn (popup.button (learnOn)));
        const auto all = open.render();
        juce::FileOutputStream out (
            juce::File (shots).getChildFile ("zr5-midicc-theme" + juce::String (theme) + ".png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (all, out);
    }
}

} // namespace
} // namespace zr5
