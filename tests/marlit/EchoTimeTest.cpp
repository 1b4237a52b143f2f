#include "marlit/EchoTime.h"

#include <gtest/gtest.h>

namespace marlit
{

TEST (EchoTime, FollowsSyncStepsAndTempo)
{
    struct Case
    {
        float sync, steps, length, bpm;
        double seconds;
    };
    const Case cases[] {
        { 0.0f, 6.0f, 0.05f, 120.0f, 0.05 }, // free: DELAYLENGTH, whatever the step and tempo
        { 0.0f, 1.0f, 1.0f, 300.0f, 1.0 },   //
        { 1.0f, 1.0f, 0.3f, 120.0f, 0.125 }, // 1/4 beat
        { 1.0f, 2.0f, 0.3f, 90.0f, 0.41666666 * 60.0 / 90.0 },
        { 1.0f, 3.0f, 0.3f, 120.0f, 0.25 },  // 1/2 beat
        { 1.0f, 4.0f, 0.3f, 120.0f, 0.375 }, // 3/4 beat, also the standalone's
        { 1.0f, 5.0f, 0.3f, 60.0f, 0.8333333 },
        { 1.0f, 6.0f, 0.3f, 120.0f, 0.5 },  // 1 beat
        { 1.0f, 7.0f, 0.3f, 120.0f, 0.75 }, // 3/2 beats
        { 1.0f, 8.0f, 0.3f, 20.0f, 6.0 },   // 2 beats at the slowest tempo: the longest echo
        { 1.0f, 8.0f, 0.3f, 300.0f, 0.4 },
        { 1.0f, 4.7f, 0.3f, 120.0f, 0.375 }, // the integer part of the step counts
        { 1.0f, 0.0f, 0.3f, 120.0f, 0.5 },   // outside 1 to 8: one beat
        { 1.0f, 9.0f, 0.3f, 120.0f, 0.5 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (EchoTime::seconds (c.sync, c.steps, c.length, c.bpm), c.seconds, 1.0e-7)
            << "sync " << c.sync << " step " << c.steps << " at " << c.bpm;
}

TEST (EchoTime, HostTempoIsLimitedTo20To300)
{
    EXPECT_EQ (EchoTime::limitTempo (10.0), 20.0f);
    EXPECT_EQ (EchoTime::limitTempo (20.0), 20.0f);
    EXPECT_EQ (EchoTime::limitTempo (133.5), 133.5f);
    EXPECT_EQ (EchoTime::limitTempo (400.0), 300.0f);
    EXPECT_EQ (EchoTime::defaultTempo, 120.0f);
}

} // namespace marlit
