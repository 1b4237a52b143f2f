#include "editor/popups/PopupMappings.h"

#include <gtest/gtest.h>

namespace zr5
{
namespace
{

TEST (PopupMappings, ReadoutsShowTheSliderPositionInTwoDigits)
{
    const std::tuple<double, const char*, const char*> table[] = {
        { 0.0, "FADE SPEED: 00", "CHAOS: 00" }, { 0.05, "FADE SPEED: 05", "CHAOS: 05" },
        { 0.5, "FADE SPEED: 50", "CHAOS: 50" }, // 49.5 goes up
        { 0.1, "FADE SPEED: 10", "CHAOS: 10" }, { 1.0, "FADE SPEED: 99", "CHAOS: 99" },
    };
    for (const auto& [p, fade, chaos] : table)
    {
        EXPECT_EQ (PopupMappings::fadeReadout (p), fade) << p;
        EXPECT_EQ (PopupMappings::chaosReadout (p), chaos) << p;
    }
}

TEST (PopupMappings, ChaosPositionAndAmountMapBothWays)
{
    EXPECT_EQ (PopupMappings::chaosAmountFor (0.0), 0.0f);
    EXPECT_NEAR (PopupMappings::chaosAmountFor (1.0), 0.65f, 1.0e-6f);
    // 0.65 x p^(1 / 0.66): a skewed range, most of the travel on the small amounts.
    EXPECT_NEAR (PopupMappings::chaosAmountFor (0.25), 0.079561f, 1.0e-5f);
    EXPECT_NEAR (PopupMappings::chaosAmountFor (0.5), 0.227409f, 1.0e-5f);

    EXPECT_NEAR (PopupMappings::chaosProportionFor (0.227f), 0.5, 0.002);
    EXPECT_EQ (PopupMappings::chaosProportionFor (2.0f), 1.0) << "clipped to the range";

    // Opening and closing the editor again and again leaves the amount as it was.
    float amount = 0.3f;
    for (int i = 0; i < 50; ++i)
        amount = PopupMappings::chaosAmountFor (PopupMappings::chaosProportionFor (amount));
    EXPECT_NEAR (amount, 0.3f, 1.0e-5f);
}

} // namespace
} // namespace zr5
