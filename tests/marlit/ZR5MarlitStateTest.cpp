/*
 * Saves a processor's settings to the binary block a host stores, restores them into the same or
 * another processor, and checks what arrives. Two helpers move a state between processor and block
 * and two between block and XML, so a test can save, edit the XML by hand and load the result.
 * Parameters sit in child elements and are compared in plain units; the editor's scale is an
 * attribute of the root and is checked apart from them. Each test builds its own processors, so
 * nothing carries over between tests.
 */
#include "marlit/ZR5MarlitAudioProcessor.h"

#include "ProcessorTools.h"
#include "marlit/ParameterIDs.h"

#include <gtest/gtest.h>

namespace marlit
{

namespace
{
namespace ids = ParameterIDs;

juce::MemoryBlock stateOf (ZR5MarlitAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (ZR5MarlitAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Packs edited XML in the binary form that setStateInformation expects, the reverse of xmlOf.
juce::MemoryBlock binaryOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Gives null when the bytes do not hold XML in JUCE's binary form; a caller unsure of the block
// has to check before using it.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

/** Every parameter's plain value, in host order. */
std::vector<float> valuesOf (ZR5MarlitAudioProcessor& processor)
{
    std::vector<float> values;
    // getValue gives a position from 0 to 1, which the parameter's own range turns into plain
    // units. Every parameter must be a RangedAudioParameter, as the cast's result is used
    // unchecked.
    for (auto* parameter : processor.getParameters())
        values.push_back (dynamic_cast<juce::RangedAudioParameter*> (parameter)->convertFrom0to1 (
            parameter->getValue()));
    return values;
}
} // namespace

TEST (MarlitState, RoundTripsParametersAndScale)
{
    ZR5MarlitAudioProcessor source;
    test::setParameter (source, ids::cutoff, 800.0f);
    test::setParameter (source, ids::driveMode, 0.0f);
    test::setParameter (source, ids::delayLengthSteps, 5.0f);
    test::setParameter (source, ids::mix, 0.4f);
    test::setParameter (source, ids::volume, -12.0f);
    source.guiScale = 0.85f;

    const auto saved = stateOf (source);
    auto xml = xmlOf (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("ZR5Marlit"));
    EXPECT_NEAR (xml->getDoubleAttribute ("SIZE"), 0.85, 1.0e-6);
    // A fixed count: a parameter added to or dropped from the saved state needs this number
    // changed too.
    EXPECT_EQ (xml->getNumChildElements(), 16);
    ASSERT_NE (xml->getChildByAttribute ("id", "CUTOFF"), nullptr);
    EXPECT_TRUE (xml->getChildByAttribute ("id", "CUTOFF")->hasTagName ("PARAM"));

    ZR5MarlitAudioProcessor copy;
    restore (copy, saved);
    EXPECT_FLOAT_EQ (copy.guiScale.load(), 0.85f);
    // Reading the expected values from the source covers the parameters this test left alone as
    // well as the five it set.
    const auto expected = valuesOf (source);
    const auto restored = valuesOf (copy);
    // The tolerance is relative above 1 and absolute below it: a cutoff of 800 may be off by 0.8,
    // a mix of 0.4 by 0.001.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i], expected[i], 1.0e-3f * std::max (1.0f, std::abs (expected[i])))
            << i;
}

TEST (MarlitState, OlderFormKeepsTheScaleInAChildAndIsConverted)
{
    ZR5MarlitAudioProcessor source;
    test::setParameter (source, ids::dark, 3.0f);
    auto xml = xmlOf (stateOf (source));
    // With the attribute gone, the child is the one place the scale can come from. Its 7 counts
    // tenths, hence the 0.7 expected below.
    xml->removeAttribute ("SIZE");
    auto* sizeChild = xml->createNewChildElement ("PARAM");
    sizeChild->setAttribute ("id", "SIZE");
    sizeChild->setAttribute ("value", 7);

    ZR5MarlitAudioProcessor older;
    restore (older, binaryOf (*xml));
    EXPECT_FLOAT_EQ (older.guiScale.load(), 0.7f);
    EXPECT_NEAR (test::plainValue (older, ids::dark), 3.0f, 1.0e-4f);

    // Saved again, it is the current form.
    const auto resaved = xmlOf (stateOf (older));
    EXPECT_EQ (resaved->getChildByAttribute ("id", "SIZE"), nullptr);
    EXPECT_NEAR (resaved->getDoubleAttribute ("SIZE"), 0.7, 1.0e-6);
}

TEST (MarlitState, ForeignOrBrokenStatesChangeNothing)
{
    ZR5MarlitAudioProcessor processor;
    test::setParameter (processor, ids::resonance, 0.6f);
    processor.guiScale = 0.9f;
    const auto before = valuesOf (processor);

    // Another product's state, with a parameter of the same ID.
    juce::XmlElement foreign ("Parameters");
    auto* param = foreign.createNewChildElement ("PARAM");
    param->setAttribute ("id", "RESONANCE");
    param->setAttribute ("value", 1.0);
    // Well formed and readable, so the root's tag is what must rule it out, for the scale as much
    // as for the parameter.
    foreign.setAttribute ("SIZE", 0.3);
    restore (processor, binaryOf (foreign));

    // Bytes that are no state at all, a truncated state, and nothing.
    juce::Random random (99);
    juce::MemoryBlock garbage (512);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());
    restore (processor, garbage);
    auto truncated = stateOf (processor);
    truncated.setSize (truncated.getSize() / 2);
    restore (processor, truncated);
    processor.setStateInformation (nullptr, 0);

    // Checked once after all four attempts and without a tolerance, since none of them may write a
    // value.
    EXPECT_EQ (valuesOf (processor), before);
    EXPECT_FLOAT_EQ (processor.guiScale.load(), 0.9f);
}

// A scale that is absent comes through as 0; it is not raised to 0.5 as a stored value that is too
// small would be.
TEST (MarlitState, MissingScaleReadsAsZero)
{
    ZR5MarlitAudioProcessor processor;
    auto xml = xmlOf (stateOf (processor));
    xml->removeAttribute ("SIZE");
    restore (processor, binaryOf (*xml));
    EXPECT_EQ (processor.guiScale.load(), 0.0f);
}

TEST (MarlitState, RestoredScaleStaysInsideTheEditorsRange)
{
    // Finite scales are limited to 0.5 to 1, so 3.0 gives 1 and -2.0 gives 0.5. NaN and both
    // infinities give 0.7 instead: an infinity does not go to the nearer end, while 1.0e30, huge
    // but finite, does.
    const std::pair<double, float> cases[] { { 0.85, 0.85f },    { std::nan (""), 0.7f },
                                             { HUGE_VAL, 0.7f }, { -HUGE_VAL, 0.7f },
                                             { 1.0e30, 1.0f },   { 3.0, 1.0f },
                                             { 0.1, 0.5f },      { -2.0, 0.5f } };
    for (auto [stored, expected] : cases)
    {
        ZR5MarlitAudioProcessor processor;
        auto xml = xmlOf (stateOf (processor));
        xml->setAttribute ("SIZE", stored);
        restore (processor, binaryOf (*xml));
        EXPECT_EQ (processor.guiScale.load(), expected) << stored;
        // Equal to the last bit, so saving and loading again cannot make the scale drift.
        EXPECT_EQ (xmlOf (stateOf (processor))->getDoubleAttribute ("SIZE"), (double) expected)
            << stored << " is saved back as read";

        // The older form holds the scale times ten.
        xml->removeAttribute ("SIZE");
        auto* child = xml->createNewChildElement ("PARAM");
        child->setAttribute ("id", "SIZE");
        // 0.85 goes in as 8.5 and must come back as the same float. 0.1 goes in as 1 and must
        // still end at 0.5, so the limits apply to the scale, not to the stored number.
        child->setAttribute ("value", stored * 10.0);
        restore (processor, binaryOf (*xml));
        EXPECT_EQ (processor.guiScale.load(), expected) << stored << " in the older form";
    }
}

TEST (MarlitState, ASessionSavedWhileBypassedKeepsTheUsersMix)
{
    ZR5MarlitAudioProcessor source;
    test::setParameter (source, ids::mix, 0.4f);
    // Bypassing works through MIX itself, which drops to 0 while the user's 0.4 is kept aside. The
    // saved state has to carry that 0.4, not the 0 the parameter shows.
    source.toggleBypass();
    ASSERT_FLOAT_EQ (test::plainValue (source, ids::mix), 0.0f);

    const auto saved = stateOf (source);
    ZR5MarlitAudioProcessor reopened;
    restore (reopened, saved);
    EXPECT_FALSE (reopened.isBypassed());
    EXPECT_NEAR (test::plainValue (reopened, ids::mix), 0.4f, 1.0e-6f);

    // Restored into an instance that is bypassed, the state's MIX is what the user hears and
    // the next toggle bypasses it rather than bringing back an older MIX.
    restore (source, saved);
    EXPECT_FALSE (source.isBypassed());
    EXPECT_NEAR (test::plainValue (source, ids::mix), 0.4f, 1.0e-6f);
    source.toggleBypass();
    EXPECT_TRUE (source.isBypassed());
    EXPECT_FLOAT_EQ (test::plainValue (source, ids::mix), 0.0f);
}

TEST (MarlitState, AValueThatIsNoNumberGivesTheDefault)
{
    ZR5MarlitAudioProcessor source;
    test::setParameter (source, ids::mix, 0.3f);
    test::setParameter (source, ids::dark, 3.0f);
    test::setParameter (source, ids::cutoff, 500.0f);
    auto xml = xmlOf (stateOf (source));
    // Written as text, so the test covers how these words are parsed as well as what becomes of
    // the result.
    xml->getChildByAttribute ("id", ids::mix)->setAttribute ("value", "nan");
    xml->getChildByAttribute ("id", ids::dark)->setAttribute ("value", "-nan");
    xml->getChildByAttribute ("id", ids::cutoff)->setAttribute ("value", "inf");

    ZR5MarlitAudioProcessor restored;
    // Neither the saved 0.3 nor the default 1, so the 1 expected below shows that MIX was reset
    // rather than left as it was.
    test::setParameter (restored, ids::mix, 0.6f);
    restore (restored, binaryOf (*xml));
    EXPECT_EQ (test::plainValue (restored, ids::mix), 1.0f);
    EXPECT_NEAR (test::plainValue (restored, ids::dark), 1.0f, 1.0e-5f);
    EXPECT_EQ (test::plainValue (restored, ids::cutoff), 18000.0f); // the top of its range
}

} // namespace marlit
