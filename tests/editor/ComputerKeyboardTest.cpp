/*
 * Tests how typed characters become note messages, with no window or real keys. The fixture keeps
 * a set of the characters that are down, which the keyboard asks about through a callback, and
 * collects what the sink receives. press adds to the set before reporting the key; lift removes
 * from it before reporting a state change, which names no key, so the keyboard has to find the
 * release by asking.
 */
#include "editor/keyboard/ComputerKeyboard.h"

#include <gtest/gtest.h>

#include <set>

namespace zr5
{
namespace
{

struct ComputerKeyboardTest : ::testing::Test
{
    ComputerKeyboardTest()
    {
        keyboard.setSink ([this] (const juce::MidiMessage& m) { sent.push_back (m); });
    }

    void press (juce::juce_wchar c)
    {
        down.insert (c);
        keyboard.keyPressed (c);
    }

    void lift (juce::juce_wchar c)
    {
        down.erase (c);
        keyboard.keyStateChanged();
    }

    // Reduces the messages to pairs of on or off and note number, checking on the way what all of
    // them share, note offs included.
    std::vector<std::pair<bool, int>> notes() const
    {
        std::vector<std::pair<bool, int>> result;
        for (const auto& m : sent)
        {
            EXPECT_EQ (m.getChannel(), 1);
            EXPECT_EQ (m.getVelocity(), 127);
            EXPECT_GT (m.getTimeStamp(), 0.0);
            result.push_back ({ m.isNoteOn(), m.getNoteNumber() });
        }
        return result;
    }

    std::set<juce::juce_wchar> down;
    ComputerKeyboard keyboard { [this] (juce::juce_wchar c) { return down.count (c) > 0; } };
    std::vector<juce::MidiMessage> sent;
};

using Notes = std::vector<std::pair<bool, int>>;

TEST_F (ComputerKeyboardTest, TheKeyTableCoversOneAndAThirdOctavesFrom48)
{
    const juce::String keys ("awsedftgyhujkolp");
    for (int i = 0; i < keys.length(); ++i)
    {
        sent.clear();
        // A key's note is 48 plus its place in the string: "k" is at 12 and gives 60, the last "p"
        // at 15 gives 63.
        press (keys[i]);
        lift (keys[i]);
        EXPECT_EQ (notes(), (Notes { { true, 48 + i }, { false, 48 + i } })) << keys[i];
    }
}

TEST_F (ComputerKeyboardTest, RepeatShiftAndOtherKeysSendNothingMore)
{
    press ('a');
    keyboard.keyPressed ('a'); // auto-repeat
    keyboard.keyPressed ('a');
    press ('A');
    press ('z');
    press ('1');
    keyboard.keyStateChanged(); // a key state change with "a" still down
    EXPECT_EQ (notes(), (Notes { { true, 48 } }));

    lift ('a');
    EXPECT_EQ (notes(), (Notes { { true, 48 }, { false, 48 } }));
}

TEST_F (ComputerKeyboardTest, TwoKeysReleasedOneAfterTheOther)
{
    press ('a');
    press ('k');
    lift ('k');
    lift ('a');
    EXPECT_EQ (notes(), (Notes { { true, 48 }, { true, 60 }, { false, 60 }, { false, 48 } }));
}

TEST_F (ComputerKeyboardTest, LosingTheFocusReleasesEveryHeldKey)
{
    press ('a');
    press ('d');
    keyboard.releaseAll();
    EXPECT_EQ (notes(), (Notes { { true, 48 }, { true, 52 }, { false, 48 }, { false, 52 } }));
    // Keys are numbered by table place, so "d", note 52, is 4.
    EXPECT_FALSE (keyboard.isHeld (0) || keyboard.isHeld (4));

    keyboard.releaseAll();
    lift ('a');
    EXPECT_EQ (sent.size(), 4u) << "nothing is released twice";

    press ('a');
    EXPECT_EQ (sent.size(), 5u) << "the key plays again after the focus loss";
}

TEST_F (ComputerKeyboardTest, WithoutASinkNothingIsSentAndTheKeyIsLeftToTheHost)
{
    keyboard.setSink (nullptr);
    EXPECT_FALSE (keyboard.hasSink());
    down.insert ('a');
    // Called directly and not through press, because the returned value is what tells the host the
    // key is free.
    EXPECT_FALSE (keyboard.keyPressed ('a'));
    EXPECT_FALSE (keyboard.isHeld (0));
    keyboard.releaseAll();
    EXPECT_TRUE (sent.empty());
}

} // namespace
} // namespace zr5
