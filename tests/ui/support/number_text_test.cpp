// The texts numbers are shown with in the windows' fields, and reading them back.
#include "ui/support/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks the exact text produced for numbers at the edges where decimals or rounding change. The
// two helpers give a formatter a 64-byte buffer and return its text as a string, so the tests can
// list values beside their texts.
template <typename T>
std::string formatted(void (*format)(char*, size_t, T), T value)
{
    char out[64];
    format(out, sizeof out, value);
    return out;
}

std::string fixed(double value, int digits)
{
    char out[64];
    format_fixed(out, sizeof out, value, digits);
    return out;
}

TEST(NumberText, Formats)
{
    EXPECT_EQ(formatted(format_int, -5), "-5");
    EXPECT_EQ(formatted(format_float2, 2.345), "2.35");
    EXPECT_EQ(formatted(format_float4, 0.97874), "0.9787");
    EXPECT_EQ(formatted(format_general, 0.000012345678), "1.2346e-05");
    EXPECT_EQ(formatted(format_general, 120.0), "120");
    EXPECT_EQ(formatted(format_exp, 12345.0), "1.2e+04");
}

TEST(NumberText, NumberDecimalsByMagnitude)
{
    // Two decimals become one at 10000, and 99999.5 already shows as 100000. A negative number
    // keeps two whatever its size. 0.125 is an exact tie and goes to the even digit.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {10000.0, "10000.0"}, {100000.0, "100000"}, {9999.0, "9999.00"}, {99999.0, "99999.0"},
        {99999.5, "100000"},  {-50000.0, "-50000.00"}, {0.125, "0.12"}, {NAN, "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatted(format_number, c.value), c.text) << c.value;
}

TEST(NumberText, FixedPointWidthAndPrecision)
{
    // The digits are shared across the point: at 6, 12.5 gets four decimals and 123456.7 none.
    // -123.456 gets five, like a number with one integer digit.
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {12.5, 6, "12.5000"},   {0.001234, 6, "0.00123"},     {-123.456, 6, "-123.45600"},
        {123456.7, 6, "123457"}, {1234567.0, 6, "1234567"},   {3.7, 0, "4"},
        {0.172, 6, "0.17200"},  {1.0, 6, "1.00000"},          {5e12, 6, "5000000000000"},
        {99.99, 2, "100"},       {-0.5, 3, "-0.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(fixed(c.value, c.digits), c.text) << c.value << " " << c.digits;
    EXPECT_EQ(fixed_width(5e12, 6), 7);
    EXPECT_EQ(fixed_width(NAN, 6), 1);
}

}  // namespace
