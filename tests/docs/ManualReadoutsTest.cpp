// docs/manual.md quotes the readouts of both panels in `code spans`. Every readout a control can
// show at the ends of its travel, and every word of its tables, comes from the functions the
// panels call; each must stand in the manual as a span of its own, so a renamed label, a changed
// range or a new word fails here until the manual says what the display shows.

#include "editor/ReadoutFormat.h"
#include "editor/arp/ArpStripMapping.h"
#include "editor/popups/PopupMappings.h"
#include "engine/midi/MidiControllerMap.h"
#include "marlit/editor/PanelLayout.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray codeSpansOf (const juce::String& text)
{
    juce::StringArray spans;
    for (int start = text.indexOfChar ('`'); start >= 0;)
    {
        const int end = text.indexOfChar (start + 1, '`');
        if (end < 0)
            break;
        spans.addIfNotAlreadyThere (text.substring (start + 1, end));
        start = text.indexOfChar (end + 1, '`');
    }
    return spans;
}

juce::StringArray manualSpans()
{
    const juce::File manual (ZR5_MANUAL_FILE);
    return codeSpansOf (manual.loadFileAsString());
}

void add (juce::StringArray& texts, const juce::String& text)
{
    // A value outside a word table leaves the label alone; that is no readout a control shows.
    if (text.isNotEmpty() && ! text.endsWith (": "))
        texts.addIfNotAlreadyThere (text);
}

/** The synthesizer's readouts: each fader at both ends and at every step a word table holds,
    each switch both ways, the popups, the arpeggiator strip and the mode buttons. */
juce::StringArray synthReadouts()
{
    namespace R = zr5::ReadoutFormat;
    juce::StringArray texts;
    for (const auto* id : zr5::MidiControllerMap::parameterIds)
    {
        for (const double p : { 0.0, 1.0 })
            for (int v = 0; v <= 12; ++v)
                add (texts, R::forSlider (id, p, v));
        add (texts, R::forSwitch (id, 0.0f));
        add (texts, R::forSwitch (id, 1.0f));
    }

    add (texts, R::lfoFade());
    for (const double p : { 0.0, 1.0 })
    {
        add (texts, zr5::PopupMappings::fadeReadout (p));
        add (texts, zr5::PopupMappings::chaosReadout (p));
        add (texts, zr5::ArpStripMapping::speedReadout (p));
    }

    namespace A = zr5::ArpStripMapping;
    for (const bool on : { false, true })
    {
        add (texts, A::onOffReadout (on));
        add (texts, A::syncReadout (on));
    }
    for (int step = 0; step <= 2; ++step)
    {
        add (texts, A::patternReadout ((float) step));
        add (texts, A::rangeReadout ((float) step));
    }
    for (int step = 0; step <= 9; ++step)
        add (texts, A::speedSyncReadout ((float) step));

    for (const auto* swatch : { "DARK", "BLUE", "PURPLE", "ORANGE", "BLACK" })
        add (texts, R::swatch (swatch));
    for (const int setting : { 0, 1 })
    {
        add (texts, R::velocity (setting));
        add (texts, R::sidechain (setting));
    }
    add (texts, R::outputLevel (4.765));
    return texts;
}

/** Marlit's readouts: each fader at both ends, the synced echo at every step, each switch. */
juce::StringArray marlitReadouts()
{
    using namespace marlit::PanelLayout;
    juce::StringArray texts;
    for (const auto& control : controls())
    {
        if (control.readout == Readout::delaySteps)
        {
            for (int step = 1; step <= 8; ++step)
                add (texts, readoutText (control, 0.0, step, false));
            continue;
        }
        for (const double p : { 0.0, 1.0 })
            for (const bool on : { false, true })
                add (texts, readoutText (control, p, 0.0, on));
    }
    return texts;
}

void expectAllInManual (const juce::StringArray& readouts)
{
    const auto spans = manualSpans();
    ASSERT_FALSE (spans.isEmpty()) << "no code spans in " << ZR5_MANUAL_FILE;
    ASSERT_GT (readouts.size(), 0);
    for (const auto& readout : readouts)
        EXPECT_TRUE (spans.contains (readout))
            << "docs/manual.md does not quote the readout `" << readout << "`";
}
} // namespace

TEST (ManualReadouts, TheSynthesizersReadoutsAreInTheManual)
{
    expectAllInManual (synthReadouts());
}

TEST (ManualReadouts, MarlitsReadoutsAreInTheManual)
{
    expectAllInManual (marlitReadouts());
}
