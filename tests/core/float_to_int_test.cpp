/*
 * Checks how doubles and 64-bit integers become int under rules that differ in rounding and in
 * their answer for NaN and out-of-range input. One table pairs each double with an answer per
 * rule, and a single loop feeds it to the five conversions. The last test covers integers too wide
 * for int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/float_to_int.h"

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Each rule's answer for the inputs where the rules part: NaN, both ends of the
// int range and beyond them, and halves.
struct rule_case {
    double v;
    int truncate, truncate_nan_min, truncate_or_min, round_even, round_even_or_min;
};

// Columns follow the field order of rule_case. 2147483647.5 truncates to 2147483647, which fits,
// but rounds to 2147483648, which does not, so round_even_or_min alone gives INT32_MIN there.
constexpr rule_case cases[] = {
    {nan_value, 0, INT32_MIN, INT32_MIN, 0, INT32_MIN},
    {inf, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
    {-inf, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
    {3e9, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN},
    {-3e9, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
    {2147483647.5, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN},
    {-2147483648.5, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
    {2.5, 2, 2, 2, 2, 2},
    {-2.5, -2, -2, -2, -2, -2},
    {3.5, 3, 3, 3, 4, 4},
    {-0.7, 0, 0, 0, -1, -1},
};

TEST(FloatToInt, EachRuleKeepsItsNanAndOverflowAnswer)
{
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(truncate_to_int(c.v), c.truncate);
        EXPECT_EQ(truncate_to_int_nan_min(c.v), c.truncate_nan_min);
        EXPECT_EQ(truncate_to_int_or_min(c.v), c.truncate_or_min);
        EXPECT_EQ(round_even_to_int(c.v), c.round_even);
        EXPECT_EQ(round_even_to_int_or_min(c.v), c.round_even_or_min);
    }
}

TEST(FloatToInt, WideIntegersSaturate)
{
    EXPECT_EQ(saturate_to_int(int64_t(1) << 40), INT32_MAX);
    EXPECT_EQ(saturate_to_int(-(int64_t(1) << 40)), INT32_MIN);
    EXPECT_EQ(saturate_to_int(-5), -5);
}

}  // namespace
