/*
 * Checks that Money turns a count of cents into text with a comma before the last two digits and
 * dots between thousands, down to LLONG_MIN, whose magnitude does not fit in a long long.
 */
#include "examples/VendasReport.h"

#include <gtest/gtest.h>

#include <climits>

namespace qdx {
namespace {

TEST(Money, GroupsThousandsAndKeepsTheSignBeforeTheDigits)
{
    const struct {
        long long cents;
        const char* text;
    } cases[] = {
        {0, "0,00"},
        {5, "0,05"},
        {123450, "1.234,50"},
        {100000000, "1.000.000,00"},
        {12345, "123,45"},
        {-5, "-0,05"},
        {-50, "-0,50"},
        {-12345, "-123,45"},
        {-123405, "-1.234,05"},
        {-100000000, "-1.000.000,00"},
        {LLONG_MAX, "92.233.720.368.547.758,07"},
        {LLONG_MIN, "-92.233.720.368.547.758,08"},
    };
    for (const auto& c : cases) EXPECT_EQ(Money(c.cents), c.text) << c.cents;
}

}  // namespace
}  // namespace qdx
