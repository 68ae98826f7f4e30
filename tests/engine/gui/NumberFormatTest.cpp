/*
 * Pins the exact strings for digit grouping, fixed decimals and minute clocks, including the edge
 * inputs where a simple formatter goes wrong.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/gui/NumberFormat.h"

namespace eng {
namespace {

TEST(NumberFormat, ThousandsGroupsWithSpaces) {
    EXPECT_EQ(NumberFormat::Thousands(0), "0");
    EXPECT_EQ(NumberFormat::Thousands(999), "999");
    EXPECT_EQ(NumberFormat::Thousands(1000), "1 000");
    EXPECT_EQ(NumberFormat::Thousands(12500), "12 500");
    EXPECT_EQ(NumberFormat::Thousands(-1234567), "-1 234 567");
    // The minimum int64_t has no positive counterpart, so negating it before splitting off the
    // digits would overflow.
    EXPECT_EQ(NumberFormat::Thousands(std::numeric_limits<int64_t>::min()), "-9 223 372 036 854 775 808");
}

TEST(NumberFormat, DecimalsAndClock) {
    EXPECT_EQ(NumberFormat::OneDecimal(3.25), "3.2");  // 3.25 is exact: ties go to even
    EXPECT_EQ(NumberFormat::OneDecimal(3.26), "3.3");
    // Rounding gives zero here, and the minus sign has to go with it: never "-0.0".
    EXPECT_EQ(NumberFormat::OneDecimal(-0.04), "0.0");
    EXPECT_EQ(NumberFormat::OneDecimal(-1.5), "-1.5");
    EXPECT_EQ(NumberFormat::Fixed(2.0, 0), "2");
    EXPECT_EQ(NumberFormat::MinutesSeconds(0), "0:00");
    EXPECT_EQ(NumberFormat::MinutesSeconds(59.99), "0:59");
    // Seconds are cut, not rounded: 125.7 is 2 * 60 + 5.7, which shows as 2:05.
    EXPECT_EQ(NumberFormat::MinutesSeconds(125.7), "2:05");
    EXPECT_EQ(NumberFormat::MinutesSeconds(3600), "60:00");
    EXPECT_EQ(NumberFormat::MinutesSeconds(-5), "0:00");
    EXPECT_EQ(NumberFormat::MinutesSeconds(std::numeric_limits<double>::quiet_NaN()), "0:00");
}

}  // namespace
}  // namespace eng
