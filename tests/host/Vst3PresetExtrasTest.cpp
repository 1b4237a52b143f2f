// The synthesizer's chorus amount and its other preset settings through the built bundle, as a
// host meets them: a fresh instance plays what its default preset stores whether its editor was
// ever opened or not; the host's "Chorus" switch sets the amount with or without an editor; a
// restored session keeps its amount, its switch and its settings when the host sends its saved
// values again; and every opening of the editor shows the CHORUS fader at the amount that plays.

#include "HostEditorWindow.h"
#include "Vst3HostSupport.h"
#include "editor/PanelLayout.h"
#include "tests/golden/SoundComparison.h"
#include "tests/support/XvfbAtoms.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

/** The data folder the bundle reads and writes, new for this program and removed when it ends:
    the factory presets in it are the ones this build installs. */
const juce::File& dataFolder()
{
    struct Folder
    {
        Folder()
        {
            file.createDirectory();
            ::setenv ("XDG_CONFIG_HOME", file.getFullPathName().toRawUTF8(), 1);
        }
        // At the program's end the framework's own objects may be gone: the standard library
        // removes it.
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all (path, ignored);
        }

        const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("zr5-host-extras-", {});
        const std::string path = file.getFullPathName().toStdString();
    };
    static const Folder folder;
    return folder.file;
}

std::unique_ptr<juce::AudioPluginInstance> loadZr5()
{
    dataFolder();
    juce::String error;
    auto plugin = loadBundle (ZR5_VST3_PATH, error, rate, block);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
    {
        plugin->enableAllBuses();
        plugin->prepareToPlay (rate, block);
    }
    return plugin;
}

double attribute (juce::AudioPluginInstance& plugin, const char* name)
{
    const auto xml = HostState (plugin).pluginXml();
    return xml != nullptr ? xml->getDoubleAttribute (name, -1.0) : -1.0;
}

double chorusAmountOf (juce::AudioPluginInstance& plugin)
{
    return attribute (plugin, "CHORUSSLIDER");
}

/** The stored value of the first entry of that name in a preset file, or -1. */
double presetEntry (const juce::File& file, const char* name)
{
    if (const auto xml = juce::parseXML (file))
        for (auto* entry : xml->getChildIterator())
            if (entry->getStringAttribute ("id") == name)
                return entry->getDoubleAttribute ("value");
    return -1.0;
}

juce::File defaultPresetFile()
{
    return dataFolder().getChildFile (
        "KIVO Audio/presets/ZR-5/01 BRASS + STRINGS/Analog Brass Kivo.kivo");
}

/** The host's automation of one parameter, as a lane sends it: the message loop runs, a block
    is processed. */
void automate (juce::AudioPluginInstance& plugin, const char* name, float normalised)
{
    auto* parameter = parameterByName (plugin, name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
    keepProcessing (plugin, 30, block);
}

//==============================================================================
/** A host's run: silent blocks while the message loop runs (the start-up's output dip and the
    default preset's announcement land there), then the eight-note chord at velocity 100, held and
    released. A fixed number of blocks, so the chorus and the LFOs stand at the same phase when the
    chord starts. */
std::vector<std::vector<float>> renderChord (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (
        juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
        block);
    juce::MidiBuffer midi;
    for (int b = 0; b < 250; ++b)
    {
        pumpPending();
        buffer.clear();
        plugin.processBlock (buffer, midi);
        juce::Thread::sleep (4);
    }

    std::vector<std::vector<float>> channels (2);
    const int held = (int) (1.2 * rate / block), total = held + (int) (0.4 * rate / block);
    for (int b = 0; b < total; ++b)
    {
        buffer.clear();
        midi.clear();
        for (int note : { 36, 48, 52, 55, 59, 62, 66, 69 })
        {
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            if (b == held)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            channels[(size_t) ch].insert (channels[(size_t) ch].end(), buffer.getReadPointer (ch),
                                          buffer.getReadPointer (ch) + block);
    }
    return channels;
}

//==============================================================================
/** Where the CHORUS fader's cap stands on screen, as a proportion of its travel (0 bottom,
    1 top), or -1 when no cap is found. The cap is the one light thing in the fader's dark slot:
    the middle column of the fader is read from the screen and the first light row gives its top
    (its bottom may be cut off by the slot). */
double chorusFaderOnScreen (juce::Component& editor)
{
    static Display* const display = XOpenDisplay (nullptr);
    auto* peer = editor.getPeer();
    const auto* control = zr5::PanelLayout::findControl ("CHORUS");
    if (display == nullptr || peer == nullptr || control == nullptr)
        return -1.0;

    const double scale = editor.getWidth() / (double) zr5::PanelLayout::designWidth;
    const auto origin = peer->getComponent().getLocalPoint (&editor, juce::Point<int>());
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, (::Window) peer->getNativeHandle(), DefaultRootWindow (display),
                           origin.x, origin.y, &x, &y, &child);

    const auto fader = control->bounds.toDouble() * scale;
    const int column = x + (int) std::lround (fader.getCentreX());
    const int top = y + (int) std::lround (fader.getY());
    const int height = (int) std::lround (fader.getHeight());

    XImage* image = XGetImage (display, DefaultRootWindow (display), column, top, 1,
                               (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1.0;

    int first = -1;
    for (int row = 0; row < height && first < 0; ++row)
    {
        const auto pixel = XGetPixel (image, 0, row);
        const auto r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        if (r > 150 && g > 150 && b > 150)
            first = row;
    }
    XDestroyImage (image);
    if (first < 0)
        return -1.0;

    // The cap's top travels from the fader's top to a cap above its bottom; its light face
    // starts two and a half design pixels below the top of its picture.
    const double cap = zr5::PanelLayout::faderCapSize().y * scale;
    const double capTop = first - 2.5 * scale;
    return juce::jlimit (0.0, 1.0, 1.0 - capTop / (height - cap));
}

class Vst3PresetExtras : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prepareBareXServer();
        keepXErrorsNonFatal();
    }

    static void runFor (int milliseconds)
    {
        keepXErrorsNonFatal();
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        pumpUntil ([until] { return juce::Time::getMillisecondCounter() >= until; },
                   milliseconds + 1000);
    }
};

} // namespace

TEST_F (Vst3PresetExtras, AFreshInstancePlaysItsDefaultPresetWhetherItsEditorOpenedOrNot)
{
    auto never = loadZr5();
    ASSERT_NE (never, nullptr);
    const auto withoutEditor = renderChord (*never);

    // The preset's stored extras are what the instance plays and saves.
    const auto preset = defaultPresetFile();
    ASSERT_TRUE (preset.existsAsFile());
    const std::pair<const char*, const char*> stored[] {
        { "Chorus", "CHORUSSLIDER" }, { "LFO Fade Speed", "LFOFADE" }, { "Chaos", "CHAOS" },
        { "Arp On/Off", "ARP_ISON" }, { "Arp Sync", "ARP_ISSYNC" },    { "Arp Speed", "ARP_SPEED" },
    };
    const auto state = HostState (*never).pluginXml();
    ASSERT_NE (state, nullptr);
    for (const auto& [entry, saved] : stored)
    {
        ASSERT_GE (presetEntry (preset, entry), 0.0) << entry;
        EXPECT_NEAR (state->getDoubleAttribute (saved, -1.0), presetEntry (preset, entry), 1.0e-6)
            << saved;
    }

    // Its editor opened before the first block and closed again.
    auto opened = std::unique_ptr<juce::AudioPluginInstance> (loadZr5());
    ASSERT_NE (opened, nullptr);
    {
        HostEditorWindow window (*opened);
        ASSERT_NE (window.editor, nullptr);
        ASSERT_TRUE (window.waitUntilDrawn());
        runFor (300);
    }
    runFor (100);
    const auto withEditor = renderChord (*opened);

    const auto difference =
        zr5::test::compareSound (withEditor, rate, zr5::test::measureSound (withoutEditor, rate));
    std::printf ("editor opened before the first block: %s\n", difference.describe().c_str());
    EXPECT_TRUE (difference.within ({})) << difference.describe();
    EXPECT_NEAR (chorusAmountOf (*opened), presetEntry (preset, "Chorus"), 1.0e-6);

    never->releaseResources();
    opened->releaseResources();
}

TEST_F (Vst3PresetExtras, TheChorusSwitchSetsTheAmountWithOrWithoutAnEditor)
{
    auto plugin = loadZr5();
    ASSERT_NE (plugin, nullptr);
    keepProcessing (*plugin, 200, block);
    ASSERT_NEAR (chorusAmountOf (*plugin), presetEntry (defaultPresetFile(), "Chorus"), 1.0e-6)
        << "the default preset's amount";

    // Each step: the switch's value, then the amount it leaves. Setting it again to the value it
    // has leaves the amount where the fader or a preset put it.
    const std::function<void (const char*)> run = [&] (const char* context)
    {
        SCOPED_TRACE (context);
        automate (*plugin, "Chorus", 1.0f);
        EXPECT_NEAR (chorusAmountOf (*plugin), 1.0, 1.0e-6);
        automate (*plugin, "Chorus", 0.0f);
        EXPECT_NEAR (chorusAmountOf (*plugin), 0.0, 1.0e-6);
        automate (*plugin, "Chorus", 1.0f);
        EXPECT_NEAR (chorusAmountOf (*plugin), 1.0, 1.0e-6);
        automate (*plugin, "Chorus", 1.0f);
        EXPECT_NEAR (chorusAmountOf (*plugin), 1.0, 1.0e-6);
        automate (*plugin, "Chorus", 0.0f);
    };

    run ("no editor");
    {
        HostEditorWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        ASSERT_TRUE (window.waitUntilDrawn());
        run ("editor open");
        automate (*plugin, "Chorus", 1.0f);
        runFor (200);
        EXPECT_NEAR (chorusFaderOnScreen (*window.editor), 1.0, 0.03) << "the fader follows";
    }
    run ("editor closed again");
    plugin->releaseResources();
}

TEST_F (Vst3PresetExtras, ARestoredSessionKeepsItsAmountItsSwitchAndItsSettings)
{
    // A session saved with the switch On and the fader drawn back to 0.65 since (not the
    // default preset's amount, which a restore that dropped it would leave), and its own LFO
    // fade, chaos and arpeggiator settings.
    auto source = loadZr5();
    ASSERT_NE (source, nullptr);
    keepProcessing (*source, 200, block);
    automate (*source, "Chorus", 1.0f);
    HostState session (*source);
    auto xml = session.pluginXml();
    ASSERT_NE (xml, nullptr);
    const std::pair<const char*, double> saved[] {
        { "CHORUSSLIDER", 0.65 }, { "LFOFADE", 0.4 },     { "CHAOS", 0.2 },
        { "ARP_ISON", 1.0 },      { "ARP_PATTERN", 1.0 }, { "ARP_SPEEDSYNC", 6.0 },
    };
    for (const auto& [name, value] : saved)
        xml->setAttribute (name, value);
    session.setPluginXml (*xml);

    // The host's record of each parameter as it saved it.
    std::vector<float> hostValues;
    for (auto* parameter : source->getParameters())
        hostValues.push_back (parameter->getValue());

    auto restored = loadZr5();
    ASSERT_NE (restored, nullptr);
    keepProcessing (*restored, 200, block);
    auto* chorus = parameterByName (*restored, "Chorus");
    ASSERT_NE (chorus, nullptr);
    ASSERT_EQ (chorus->getValue(), 0.0f) << "the switch stands Off before the restore";
    const auto expectAsSaved = [&] (const char* context)
    {
        SCOPED_TRACE (context);
        EXPECT_EQ (chorus->getValue(), 1.0f) << "the switch as saved";
        const auto now = HostState (*restored).pluginXml();
        ASSERT_NE (now, nullptr);
        for (const auto& [name, value] : saved)
            EXPECT_NEAR (now->getDoubleAttribute (name, -1.0), value, 1.0e-6) << name;
    };

    session.restoreInto (*restored);
    keepProcessing (*restored, 100, block);
    expectAsSaved ("restored");

    // Then it sends every value it saved, as hosts do after a restore.
    const auto& parameters = restored->getParameters();
    ASSERT_EQ ((size_t) parameters.size(), hostValues.size());
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (hostValues[(size_t) i]);
    keepProcessing (*restored, 100, block);
    expectAsSaved ("restored, the host's values sent again");

    {
        HostEditorWindow window (*restored);
        ASSERT_NE (window.editor, nullptr);
        ASSERT_TRUE (window.waitUntilDrawn());
        runFor (400);
        expectAsSaved ("with the editor open");
        EXPECT_NEAR (chorusFaderOnScreen (*window.editor), 0.65, 0.03);
    }
    expectAsSaved ("with the editor closed again");
    source->releaseResources();
    restored->releaseResources();
}

TEST_F (Vst3PresetExtras, EveryOpeningOfTheEditorShowsTheAmountThatPlays)
{
    // The host builds the view before it attaches it, as Linux hosts do: the attachments' first
    // updates then come later, from the framework's own message thread.
    auto plugin = loadZr5();
    ASSERT_NE (plugin, nullptr);
    keepProcessing (*plugin, 200, block);

    HostState onAtPointThree (*plugin);
    {
        auto xml = onAtPointThree.pluginXml();
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("CHORUSSLIDER", 0.3);
        for (auto* entry : xml->getChildWithTagNameIterator ("PARAM"))
            if (entry->getStringAttribute ("id") == "CHORUS")
                entry->setAttribute ("value", 1.0);
        onAtPointThree.setPluginXml (*xml);
    }

    struct Opening
    {
        const char* what;
        std::function<void()> before;
        double amount;
    };
    const Opening openings[] {
        { "the default preset, switch Off", [] {}, presetEntry (defaultPresetFile(), "Chorus") },
        { "after the host switched it On", [&] { automate (*plugin, "Chorus", 1.0f); }, 1.0 },
        { "a session with the switch On and the amount 0.3",
          [&]
          {
              onAtPointThree.restoreInto (*plugin);
              keepProcessing (*plugin, 100, block);
          },
          0.3 },
        { "the same, opened again", [] {}, 0.3 },
    };

    for (const auto& opening : openings)
    {
        SCOPED_TRACE (opening.what);
        opening.before();
        EXPECT_NEAR (chorusAmountOf (*plugin), opening.amount, 1.0e-6) << "what plays";

        HostEditorWindow window (*plugin);
        ASSERT_NE (window.editor, nullptr);
        ASSERT_TRUE (window.waitUntilDrawn());
        EXPECT_NEAR (chorusFaderOnScreen (*window.editor), opening.amount, 0.03)
            << "after the first paint";

        runFor (700);
        EXPECT_NEAR (chorusFaderOnScreen (*window.editor), opening.amount, 0.03)
            << "once the message queue has run dry";
        EXPECT_NEAR (chorusAmountOf (*plugin), opening.amount, 1.0e-6) << "opening changed it";
    }
    plugin->releaseResources();
}
