#include "engine/dsp/RowScan.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zr5
{
namespace
{

TEST (RowScan, AllEqualToLooksAtEveryValueWhereverTheRowDiffers)
{
    // The scan answers from the first value when that one differs, from the four-wide pass and
    // from the tail otherwise: a row that differs in any of those places, or holds no number,
    // is not at the value; an empty row is.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int length, changed;
        float changedTo;
        bool atValue, allSame;
    };

    for (const auto& c : { Case { 0, -1, 0.0f, true, true }, Case { 1, -1, 0.0f, true, true },
                           Case { 1, 0, 2.0f, false, true }, Case { 1, 0, nan, false, false },
                           Case { 9, -1, 0.0f, true, true }, Case { 9, 0, 2.0f, false, false },
                           Case { 9, 0, nan, false, false }, Case { 9, 3, 2.0f, false, false },
                           Case { 9, 8, 2.0f, false, false }, Case { 128, 127, nan, false, false },
                           Case { 128, 64, -0.0f, true, true } })
    {
        std::vector<float> row ((size_t) c.length, 0.0f);
        if (c.changed >= 0)
            row[(size_t) c.changed] = c.changedTo;

        EXPECT_EQ (allEqualTo (row.data(), 0.0f, c.length), c.atValue)
            << c.length << " values, " << c.changed << " changed";
        EXPECT_EQ (allEqual (row.data(), c.length), c.allSame)
            << c.length << " values, " << c.changed << " changed";
    }

    const float nans[4] { nan, nan, nan, nan };
    EXPECT_FALSE (allEqual (nans, 4));
    EXPECT_FALSE (allEqualTo (nans, nan, 4));
}

} // namespace
} // namespace zr5
