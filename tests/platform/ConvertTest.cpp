// Integer conversions of report numbers: in range they round as before; out of range they
// saturate at the same bound, so that no conversion overflows.
#include "platform/Convert.h"

#include <gtest/gtest.h>

#include <limits>

namespace qdx {
namespace {

constexpr std::int64_t kBound = 1'000'000'000'000'000;

TEST(IntegerConversion, RoundsTruncatesAndCeilsWithinTheBound)
{
    EXPECT_EQ(2, RoundHalfEven(2.5L));
    EXPECT_EQ(4, RoundHalfEven(3.5L));
    EXPECT_EQ(-2, RoundHalfEven(-2.5L));
    EXPECT_EQ(-3, Trunc(-3.9L));
    EXPECT_EQ(4, Ceil(3.1L));
    EXPECT_EQ(kBound, RoundHalfEven(1e15L));
    EXPECT_EQ(999'999'999'999'999, Trunc(999'999'999'999'999.5L));
}

TEST(IntegerConversion, SaturatesBeyondTheBound)
{
    constexpr long double inf = std::numeric_limits<long double>::infinity();
    const struct {
        long double value;
        std::int64_t expected;
    } cases[] = {
        {1e308L, kBound}, {-1e308L, -kBound}, {1e300L, kBound}, {1e16L, kBound},
        {inf, kBound},    {-inf, -kBound},    {1e309L, kBound}, {std::numeric_limits<long double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(c.expected, RoundHalfEven(c.value));
        EXPECT_EQ(c.expected, Trunc(c.value));
        EXPECT_EQ(c.expected, Ceil(c.value));
    }
}

}  // namespace
}  // namespace qdx
