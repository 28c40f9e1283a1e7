// The one check of the windows' number fields and the socket's numbers: which texts are numbers a
// setting can hold, by form and range, and how a refusal reads.
#include "core/number_check.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// One text with the verdict expected for it and the number expected back. The rule is not part of
// it, so that one list can be run against several rules.
struct check_case {
    const char* text;
    number_verdict verdict;
    double value;  // taken or out of range; unused for not_a_number
};

// Runs each text against the rule and checks both verdict and value. The preset -12345 must
// survive when the text is no number, whereas an out-of-range number is still written, so a caller
// can see what was typed. No row may expect -12345 as its number, or a missing write would go
// unnoticed.
void expect_cases(const number_rule& rule, std::initializer_list<check_case> cases)
{
    for (const check_case& c : cases) {
        double v = -12345;
        EXPECT_EQ(check_number(rule, c.text, &v), c.verdict) << rule.name << " \"" << c.text << '"';
        EXPECT_EQ(v, c.verdict == number_verdict::not_a_number ? -12345 : c.value) << rule.name << " \"" << c.text << '"';
    }
}

// Short names keep the tables below readable.
constexpr number_verdict taken = number_verdict::taken, outside = number_verdict::out_of_range,
                         none = number_verdict::not_a_number;

// Texts that are no number for any rule: what the fields once read as 0,
// the infinities and numbers beyond the doubles, and text after a number.
TEST(NumberCheck, TextsThatAreNoNumberAreRefusedByEveryForm)
{
    // One rule for each form, so a text refused here is refused for its shape and not for the
    // range. That is why "1e999" is no number even where exponents are allowed: it overflows a
    // double.
    for (const number_rule& rule : {whole_int_rule("W"), truncated_int_rule("T"),
                                    number_rule{"R", number_form::real, -1e9, 1e9}}) {
        expect_cases(rule, {{"", none, 0},     {"   ", none, 0},   {"abc", none, 0},    {"inf", none, 0},
                            {"-inf", none, 0}, {"1e999", none, 0}, {"-1e999", none, 0}, {"nan", none, 0},
                            {"-nan", none, 0}, {"12abc", none, 0}, {"-", none, 0},      {".", none, 0},
                            {"1 2", none, 0},  {"e5", none, 0}});
    }
}

TEST(NumberCheck, WholeNumbersAreDigitsWithASignWithinTheRange)
{
    // Blanks around the number and a sign are accepted, but a fraction, an exponent or a
    // hexadecimal prefix is not. Numbers beyond an int are returned in full as doubles, not
    // wrapped or clamped.
    expect_cases(whole_int_rule("Files", 1), {{"1", taken, 1},
                                              {" 42 ", taken, 42},
                                              {"+7", taken, 7},
                                              {"2147483647", taken, 2147483647.0},
                                              {"0", outside, 0},
                                              {"-3", outside, -3},
                                              {"2147483648", outside, 2147483648.0},
                                              {"99999999999", outside, 99999999999.0},
                                              {"1.5", none, 0},
                                              {"1e3", none, 0},
                                              {"0x10", none, 0},
                                              {"- 3", none, 0}});
    // Without further arguments the rule covers the whole int range. The nonzero flag takes 0 out
    // of the middle of it, and "-0" counts as 0 too.
    number_rule stride = whole_int_rule("Stride");
    stride.nonzero = true;
    expect_cases(stride, {{"-2147483648", taken, -2147483648.0}, {"-1", taken, -1}, {"0", outside, 0},
                          {"-0", outside, 0}, {"-2147483649", outside, -2147483649.0}});
}

// An int setting cuts a fraction before the range test; a real one keeps it.
TEST(NumberCheck, TruncatedAndRealNumbersTakeTheirRange)
{
    // The cut comes first: 1000.7 becomes 1000 and is taken, while 0.5 becomes 0, below the
    // minimum of 1. A refused number is reported uncut, hence 0.5 and not 0.
    expect_cases(truncated_int_rule("Thickness", 1, 1000), {{"12.9", taken, 12},
                                                            {"1e3", taken, 1000},
                                                            {"1000.7", taken, 1000},
                                                            {"0.5", outside, 0.5},
                                                            {"1001", outside, 1001},
                                                            {"-0.5", outside, -0.5}});
    // Cutting goes towards zero, so -0.5 is taken as 0, and 2147483647.9 still fits an int.
    expect_cases(truncated_int_rule("Overload"), {{"-0.5", taken, 0},
                                                  {"1e9", taken, 1e9},
                                                  {"2147483647.9", taken, 2147483647.0},
                                                  {"2147483648", outside, 2147483648.0},
                                                  {"1e30", outside, 1e30},
                                                  {"-1e30", outside, -1e30},
                                                  {"-2147483649", outside, -2147483649.0}});
    // The last value leaves the lower limit itself out: 0 is refused but 1e-300 is taken. HUGE_VAL
    // means there is no upper limit.
    const number_rule distance{"Distance", number_form::real, 0, HUGE_VAL, true};
    expect_cases(distance, {{"250.5", taken, 250.5}, {"1e300", taken, 1e300}, {"0", outside, 0},
                            {"-0.1", outside, -0.1}, {"1e-300", taken, 1e-300}});
    // The limits are those of a float, about 3.4028e38, so 3.4e38 passes and 3.5e38 does not. The
    // lower one is -FLT_MAX because FLT_MIN is a tiny positive number.
    const number_rule single{"Min. I/Sigma", number_form::real, -FLT_MAX, FLT_MAX};
    expect_cases(single, {{"3.4e38", taken, 3.4e38}, {"3.5e38", outside, 3.5e38}, {"-3.5e38", outside, -3.5e38}});
}

TEST(NumberCheck, RefusalsNameTheFieldTheTextTheRangeAndWhatStays)
{
    number_rule stride = whole_int_rule("Stride");
    stride.nonzero = true;
    // The wording follows the rule. Whole-number rules say "a whole number", the other two forms
    // "a number". A lower limit that is left out reads "above 0", and an upper limit of HUGE_VAL
    // is not mentioned. An empty in_force drops the closing sentence about what stays.
    const struct {
        number_rule rule;
        const char* text;
        const char* in_force;
        const char* said;
    } cases[] = {
        {truncated_int_rule("Overload"), "1e999", "65000",
         "Overload \"1e999\" refused: a number from -2147483648 to 2147483647. It stays 65000."},
        {whole_int_rule("Files", 1), "0", "1", "Files \"0\" refused: a whole number from 1 to 2147483647. It stays 1."},
        {stride, "", "2",
         "Stride \"\" refused: a whole number from -2147483648 to 2147483647 other than 0. It stays 2."},
        {{"Distance", number_form::real, 0, HUGE_VAL, true}, "-5", "250.000",
         "Distance \"-5\" refused: a number above 0. It stays 250.000."},
        {{"Wavelength", number_form::real, 0, 10, true}, "11", "1", "Wavelength \"11\" refused: a number above 0 and "
                                                                    "at most 10. It stays 1."},
        {{"X", number_form::real, -1e6, 1e6}, "abc", "", "X \"abc\" refused: a number from -1000000 to 1000000."},
    };
    for (const auto& c : cases) EXPECT_EQ(number_refusal(c.rule, c.text, c.in_force), c.said);
    // A long pasted text is cut in the message.
    const std::string said = number_refusal(whole_int_rule("Slab"), std::string(300, '7'), "4");
    // Of the 300 digits the first 100 are quoted, with no sign of the cut.
    EXPECT_EQ(said, "Slab \"" + std::string(100, '7') + "\" refused: a whole number from -2147483648 to 2147483647. "
                                                        "It stays 4.");
}

}  // namespace
