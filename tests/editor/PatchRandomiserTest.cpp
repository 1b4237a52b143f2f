/*
 * Presses the randomiser many times with fixed seeds and checks the rules its results keep, since
 * single values cannot be predicted by hand. The fixture holds a processor and a recorder that
 * listens to it, so each write is seen both as a parameter value and as the gesture a host would
 * receive. The chorus amount is set to an impossible value before a press, which tells the two
 * variants apart: one overwrites it, the other leaves it. Attack, release and SNAP depend on the
 * presses before, so these tests follow one randomiser through a sequence, and a new one starts
 * that sequence again.
 */
#include "editor/commands/PatchRandomiser.h"

#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace zr5
{
namespace
{

/** Records the gestures and changes the host sees. */
struct GestureRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ({ 'c', index });
        // A change counts as outside when its parameter never began a gesture or has already ended
        // it. Testing count first keeps the lookup from adding an entry for a parameter that has
        // none.
        if (open.count (index) == 0 || open[index] == 0)
            changesOutsideGestures++;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'b', index });
        open[index]++;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'e', index });
        open[index]--;
    }

    // A depth above zero is a gesture left open and one below zero an end without a begin; both
    // fail. With no gestures recorded at all the answer is true.
    bool allClosed() const
    {
        for (const auto& [index, depth] : open)
            if (depth != 0)
                return false;
        return true;
    }

    // In order of arrival: b for begin, c for change and e for end, each with the parameter's
    // index.
    std::vector<std::pair<char, int>> events;
    // How many gestures are open for each parameter index. A count, and not a flag, keeps nested
    // gestures apart.
    std::map<int, int> open;
    int changesOutsideGestures = 0;
};

struct PatchRandomiserTest : ::testing::Test
{
    PatchRandomiserTest() { processor.addListener (&recorder); }
    // The recorder is declared last and so destroyed first; it has to be removed here, while both
    // objects still exist.
    ~PatchRandomiserTest() override { processor.removeListener (&recorder); }

    float value (const char* id) const
    {
        return processor.parameters.getParameter (id)->getValue();
    }

    // Declared before the processor, so it is set up before the processor is built and taken down
    // after it is gone.
    test::ScopedDataFolder home;
    TestSynthAudioProcessor processor;
    GestureRecorder recorder;
};

// Far above the 0.0975 a normal press can reach, so finding exactly this value afterwards means
// that the press did not write the amount.
constexpr float sentinelChorus = 5.0f;

TEST_F (PatchRandomiserTest, ManyPressesKeepTheShapingRules)
{
    // The fixed seed makes all 600 presses repeatable, so a failure comes back on the next run.
    PatchRandomiser randomiser (processor.parameters, processor.chorusAmount, 20261216);

    std::map<juce::String, float> untouched;
    for (const auto& id : PatchRandomiser::untouchedParameterIds())
        untouched[id] = value (id.toRawUTF8());

    // These follow the randomiser's own alternation from outside. Both start false, as the first
    // normal press leaves attack and release free and the first zeroing press leaves SNAP alone.
    bool zeroAttackNext = false, snapNext = false;
    int normalPresses = 0, wildPresses = 0;

    for (int press = 0; press < 600; ++press)
    {
        // Read before the press, as the wild variant must keep all three and a zeroing press may
        // keep SNAP.
        const auto attackBefore = value ("ATTACK");
        const auto releaseBefore = value ("RELEASE");
        const auto snapBefore = value ("SNAP");
        processor.chorusAmount = sentinelChorus;

        const auto roll = randomiser.randomisePatch();

        const auto chorus = processor.chorusAmount.load();
        ASSERT_NE (roll, PatchRandomiser::Roll::none);
        EXPECT_EQ (roll == PatchRandomiser::Roll::wild, chorus == sentinelChorus)
            << "only the wild variant leaves the chorus amount alone";
        if (chorus == sentinelChorus)
        {
            // The wild variant: the envelope and the chorus stay, the speaker is on.
            ++wildPresses;
            EXPECT_EQ (value ("ATTACK"), attackBefore);
            EXPECT_EQ (value ("RELEASE"), releaseBefore);
            EXPECT_EQ (value ("SNAP"), snapBefore);
            EXPECT_EQ (value ("CONVAMNT"), 1.0f);
            EXPECT_EQ (value ("DETUNERANGE"), 1.0f);
        }
        else
        {
            ++normalPresses;
            ASSERT_GE (chorus, 0.0f);
            // A normal press draws at most 0.975 and stores a tenth of it, hence 0.0975 plus a
            // margin for float rounding.
            ASSERT_LE (chorus, 0.0975f + 1.0e-6f);

            const auto fm = value ("FM");
            EXPECT_TRUE (fm == 0.5f || fm <= 0.15f + 1.0e-6f || (fm >= 0.6f && fm <= 0.8f)) << fm;
            const auto drift = value ("DRIFTAMNT");
            // The parameter's skewed range stores 0.4 back a rounding step away.
            const auto near = [] (float a, float b) { return std::abs (a - b) < 1.0e-5f; };
            EXPECT_TRUE (near (drift, 1.0f) || near (drift, 0.4f) || (drift > 0.5f && drift < 0.8f))
                << drift;
            EXPECT_LE (value ("FILTERRES"), 0.75f);
            // Strong resonance is allowed only with the cutoff in a middle band, above 0.3 and up
            // to 0.7.
            if (value ("FILTERRES") > 0.45f)
            {
                EXPECT_GT (value ("FILTERFREQ"), 0.3f);
                EXPECT_LE (value ("FILTERFREQ"), 0.7f);
            }
            EXPECT_LE (value ("REVAMNT"), 0.65f);
            EXPECT_LE (value ("LFOFREQ"), 0.6f);
            EXPECT_LE (value ("GLIDEMOD"), 0.5f);
            // The drive follows the variant draw: chorus v / 10 with v below 0.72, else none.
            const auto v = chorus * 10.0f;
            // The chorus amount reveals the draw that the drive depends on. An amount of 0.05
            // gives v = 0.5 and a drive of 0.5, while 0.08 gives v = 0.8, which is past 0.72, so
            // the drive is 0.
            EXPECT_NEAR (value ("DRIVE"), v < 0.72f ? v : 0.0f, 1.0e-5f);

            if (zeroAttackNext)
            {
                EXPECT_EQ (value ("ATTACK"), 0.0f);
                EXPECT_EQ (value ("RELEASE"), 0.0f);
                // Zeroing presses take turns with SNAP: the first keeps it as it was, the next
                // switches it on, and so on.
                EXPECT_EQ (value ("SNAP"), snapNext ? 1.0f : snapBefore);
                snapNext = ! snapNext;
            }
            else
            {
                EXPECT_LE (value ("ATTACK"), 0.6f);
                EXPECT_EQ (value ("SNAP"), 0.0f);
            }
        }
        // Flips after wild presses too, while snapNext flips only when a normal press zeroes the
        // envelope. A wild press can thus use up a zeroing turn without moving SNAP's turn on.
        zeroAttackNext = ! zeroAttackNext;

        for (const auto& [id, before] : untouched)
            ASSERT_EQ (value (id.toRawUTF8()), before) << id << " written by press " << press;
    }

    // With wild presses on draws above 0.975, about 600 x 0.025 = 15 are expected, which leaves
    // both limits plenty of room.
    EXPECT_GT (wildPresses, 0);
    EXPECT_GT (normalPresses, 500);
    EXPECT_TRUE (recorder.allClosed());
    EXPECT_EQ (recorder.changesOutsideGestures, 0);
}

TEST_F (PatchRandomiserTest, EveryWriteIsOneCompleteGesture)
{
    PatchRandomiser randomiser (processor.parameters, processor.chorusAmount, 7);
    randomiser.randomisePatch();

    ASSERT_FALSE (recorder.events.empty());
    // The loop reads three events at a time, so an incomplete group has to stop the test before it
    // indexes past the end.
    ASSERT_EQ (recorder.events.size() % 3, 0u);
    for (size_t i = 0; i < recorder.events.size(); i += 3)
    {
        const auto index = recorder.events[i].second;
        EXPECT_EQ (recorder.events[i].first, 'b');
        // Begin, change and end must follow each other directly for one index, so no two
        // parameters' gestures overlap.
        EXPECT_EQ (recorder.events[i + 1], std::make_pair ('c', index));
        EXPECT_EQ (recorder.events[i + 2], std::make_pair ('e', index));
    }
    EXPECT_LE (recorder.events.size() / 3, 45u);
}

TEST_F (PatchRandomiserTest, FourNormalPressesAlternateAttackReleaseAndSnap)
{
    // Seeds whose first four presses all take the normal variant give the documented sequence.
    for (juce::int64 seed = 1; seed < 40; ++seed)
    {
        // The processor is shared by all seeds and an earlier sequence may have left SNAP on, so
        // each one starts from off. The randomiser is new for each seed, which restarts its
        // alternation.
        processor.parameters.getParameter ("SNAP")->setValueNotifyingHost (0.0f);
        PatchRandomiser randomiser (processor.parameters, processor.chorusAmount, seed);

        std::vector<std::array<float, 3>> presses;
        bool allNormal = true;
        for (int press = 0; press < 4; ++press)
        {
            processor.chorusAmount = sentinelChorus;
            randomiser.randomisePatch();
            allNormal = allNormal && processor.chorusAmount.load() != sentinelChorus;
            // Stored as attack, release and SNAP, the order in which the checks below index them.
            presses.push_back ({ value ("ATTACK"), value ("RELEASE"), value ("SNAP") });
        }
        // A wild press would shift the sequence, so such a seed is skipped. With a chance of 0.975
        // for each press, four normal ones in a row come up with about 0.90.
        if (! allNormal)
            continue;

        EXPECT_EQ (presses[0][2], 0.0f);
        EXPECT_EQ (presses[1][0], 0.0f);
        EXPECT_EQ (presses[1][1], 0.0f);
        EXPECT_EQ (presses[1][2], 0.0f) << "SNAP stays as it was on press 2";
        EXPECT_EQ (presses[2][2], 0.0f);
        EXPECT_EQ (presses[3][0], 0.0f);
        EXPECT_EQ (presses[3][1], 0.0f);
        EXPECT_EQ (presses[3][2], 1.0f) << "SNAP on after press 4";
    }
}

TEST_F (PatchRandomiserTest, TheSameSeedRollsTheSameSound)
{
    auto roll = [this] (juce::int64 seed)
    {
        // A new randomiser for each call starts both the draws and the alternation afresh. Two
        // presses cover both sides of that alternation.
        PatchRandomiser randomiser (processor.parameters, processor.chorusAmount, seed);
        randomiser.randomisePatch();
        randomiser.randomisePatch();
        std::vector<float> values;
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    };

    const auto first = roll (99);
    // Another seed's sound is put in between, so the second run with 99 has to produce its values
    // again and cannot simply find them left over.
    roll (100);
    EXPECT_EQ (roll (99), first);
    EXPECT_NE (roll (100), first);
}

TEST_F (PatchRandomiserTest, APressFromInsideAPressChangesNothing)
{
    PatchRandomiser randomiser (processor.parameters, processor.chorusAmount, 11);
    std::vector<PatchRandomiser::Roll> nestedRolls;
    size_t eventsBeforeNested = 0, eventsAfterNested = 0;

    // A listener of the first parameter a press writes presses again while the press runs.
    struct Nester : juce::AudioProcessorValueTreeState::Listener
    {
        std::function<void()> onChange;
        void parameterChanged (const juce::String&, float) override { onChange(); }
    } nester;
    nester.onChange = [&]
    {
        // Lets a single nested press through; later changes of the parameter are ignored, so the
        // event counts stay those of that press.
        if (! nestedRolls.empty())
            return;
        // Counted just before and just after the nested call, because the outer press adds events
        // of its own on either side.
        eventsBeforeNested = recorder.events.size();
        nestedRolls.push_back (randomiser.randomisePatch());
        eventsAfterNested = recorder.events.size();
    };
    processor.parameters.addParameterListener ("GLIDEMOD", &nester);
    const auto outer = randomiser.randomisePatch();
    // Removed before the local listener goes out of scope, since the processor lives longer than
    // this test's body.
    processor.parameters.removeParameterListener ("GLIDEMOD", &nester);

    ASSERT_EQ (nestedRolls.size(), 1u);
    EXPECT_EQ (nestedRolls[0], PatchRandomiser::Roll::none);
    EXPECT_EQ (eventsAfterNested, eventsBeforeNested) << "the nested press wrote nothing";
    // The outer press still finishes with a real variant, and its gestures are all closed in spite
    // of the refused call inside it.
    EXPECT_NE (outer, PatchRandomiser::Roll::none);
    EXPECT_TRUE (recorder.allClosed());
}

} // namespace
} // namespace zr5
