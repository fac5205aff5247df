#include "Math_Functions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(MathTruncate, TowardZeroSaturatingWithNaNAsZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double value; int64_t wide; int32_t narrow; };
    const Case cases[] = {
        {258.7, 258, 258},
        {-1.9, -1, -1},
        {-0.5, 0, 0},
        {3e9, 3000000000, INT32_MAX},
        {-3e9, -3000000000, INT32_MIN},
        {1e300, INT64_MAX, INT32_MAX},
        {-1e300, INT64_MIN, INT32_MIN},
        {inf, INT64_MAX, INT32_MAX},
        {-inf, INT64_MIN, INT32_MIN},
        {nan, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math::TruncateToInt64(c.value), c.wide) << c.value;
        EXPECT_EQ(Math::TruncateToInt32(c.value), c.narrow) << c.value;
    }
}

// A NaN or an out-of-range float converted to an integer anywhere else is
// reported by the sanitizer build, so none reaches a conversion unseen.
// (Only those builds have the test: a shard with a skipped test reads as
// skipped as a whole.)
#if defined(ZORVEL_SANITIZE)
TEST(MathTruncateDeathTest, SanitizerBuildsReportAnUncheckedConversion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const double value : {std::numeric_limits<double>::quiet_NaN(), 3e9, -1e300}) {
        volatile double number = value;
        EXPECT_DEATH(
            {
                volatile int32_t converted = static_cast<int32_t>(number);
                (void)converted;
            },
            "outside the range of representable values")
            << value;
        EXPECT_EQ(Math::TruncateToInt32(number), value > 0 ? INT32_MAX : value < 0 ? INT32_MIN : 0);
    }
}
#endif

} // namespace
