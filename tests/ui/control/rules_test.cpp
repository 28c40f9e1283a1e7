// The Control window's arithmetic: its screen position, the slider's ramp
// shape, typed contrast limits, the selectors' codes and the histogram plot's bins.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include "display/histogram.h"
#include "ui/control/rules.h"

namespace {

TEST(ControlRules, WindowPositionOnScreensOfEveryWidth)
{
    // The rows fit x = screen - 2742 + dx and y = 95 + dy, each cut to a multiple of 3: dy 5 gives
    // 100, so 99. A negative result becomes 3, as -105 does for dy -200, while exactly 0 stays 0.
    const struct {
        int screen, dx, dy, x, y;
    } cases[] = {
        {3840, 0, 0, 1098, 93}, {3840, 1, 0, 1098, 93},  // truncated to a multiple of 3
        {2742, 0, 0, 0, 93},    {2744, 0, 0, 0, 93},     // 0: the shell keeps 1131
        {1920, 0, 0, 3, 93},                             // out of sight at -822: 3
        {3840, 0, 5, 1098, 99}, {3840, 0, -95, 1098, 0}, {3840, 0, -200, 1098, 3},
    };
    for (const auto& c : cases) {
        // No row expects -1, so an output left unwritten fails.
        int x = -1, y = -1;
        control_window_position(c.screen, c.dx, c.dy, &x, &y);
        EXPECT_EQ(x, c.x) << c.screen << " " << c.dx;
        EXPECT_EQ(y, c.y) << c.dy;
    }
}

TEST(ControlRules, SliderShapesTheRampInSinglePrecision)
{
    // The values run geometrically from 7 to 1.3 over 0 to 50 and from 1.3 to 0.5 over 50 to 100:
    // slider 75 gives sqrt(1.3 * 0.5) = 0.806, not the mean 0.9.
    const struct {
        int slider;
        float alpha;
    } cases[] = {{0, 7.0f},          {10, 4.9988155f},  {25, 3.0166206f}, {40, 1.8204312f},
                 {49, 1.3445175f},   {50, 1.3f},        {51, 1.2753925f}, {60, 1.0738626f},
                 {75, 0.80622578f},  {90, 0.60529166f}, {95, 0.55013257f}, {100, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(alpha_for_slider(c.slider), c.alpha) << c.slider;
    EXPECT_EQ(alpha_for_slider(50), 1.3f);  // exactly the option default
}

// A limit is a number an image value can be: no number, an infinity and
// numbers beyond the int range are refused; a fraction is cut.
TEST(ControlRules, TypedLimitsAreNumbersAnImageValueCanBe)
{
    const number_verdict taken = number_verdict::taken, refused = number_verdict::not_a_number,
                         outside = number_verdict::out_of_range;
    // A refused text leaves 0 in the limit, but an out-of-range one still hands back the number
    // read. 1e999 overflows a double to infinity, so it is refused rather than out of range.
    const struct {
        const char* text;
        number_verdict verdict;
        double limit;
    } cases[] = {{"inf", refused, 0},       {"1e999", refused, 0},         {"-1e30", outside, -1e30},
                 {"99999999999", outside, 99999999999.0}, {"250abc", refused, 0}, {"-7.9", taken, -7},
                 {"2147483647", taken, 2147483647.0},    {"-2147483648", taken, -2147483648.0}};
    for (bool maximum : {false, true})
        for (const auto& c : cases) {
            double limit = 0;
            EXPECT_EQ(check_number(contrast_limit_rule(maximum), c.text, &limit), c.verdict) << c.text;
            EXPECT_EQ(limit, c.limit) << c.text;
        }
    EXPECT_STREQ(contrast_limit_rule(false).name, "Contrast minimum");
    EXPECT_STREQ(contrast_limit_rule(true).name, "Contrast maximum");
}

TEST(ControlRules, SelectorCodes)
{
    // Indexed by code; the order is not ascending, since 1 and 2 come after 64.
    const int factors[] = {4, 8, 16, 32, 64, 1, 2, 128};
    for (unsigned long code = 0; code < 8; code++) EXPECT_EQ(magnification_for_code(code), factors[code]);
    EXPECT_EQ(magnification_for_code(8), -1);
    // The largest code would turn into -1 if narrowed to int before the range check.
    EXPECT_EQ(magnification_for_code(~0UL), -1);
    EXPECT_EQ(fixed_scale_for_code(0), 1.0);
    EXPECT_EQ(fixed_scale_for_code(1), 0.5);
    EXPECT_EQ(fixed_scale_for_code(2), 0.25);
    // Code 3 breaks the halving: 0, not 0.125.
    EXPECT_EQ(fixed_scale_for_code(3), 0.0);
}

TEST(ControlRules, AutoFitKeepsTheScaleWithoutASize)
{
    // The smaller of the width and height ratios wins, so the whole image fits: 1800 by 900 over
    // 1024 by 1024 takes 900 / 1024.
    EXPECT_FLOAT_EQ(float(auto_fit_ratio(1800, 1800, 1024, 1024, 1.0)), 1800.0f / 1024);
    EXPECT_FLOAT_EQ(float(auto_fit_ratio(1800, 900, 1024, 1024, 1.0)), 900.0f / 1024);
    EXPECT_FLOAT_EQ(float(auto_fit_ratio(600, 1800, 1024, 1024, 1.0)), 600.0f / 1024);
    // A zero in either size returns the last argument unchanged, with no division by zero.
    for (auto sizes : {std::array<int, 4>{1800, 1800, 0, 0}, {0, 0, 512, 512}, {1800, 0, 512, 512}}) {
        double s = auto_fit_ratio(sizes[0], sizes[1], sizes[2], sizes[3], 0.25);
        EXPECT_EQ(s, 0.25);
    }
}

TEST(ControlRules, HistogramPlotBinsAreClampedBeforeTheyBecomeInts)
{
    // The rows fit twice the whole part of (limit + offset) * factor, held to 0 through 65536:
    // 100.9 gives 200, not 201, and (50 + 50) * 0.5 gives 100. Converting NaN or a double beyond
    // int's range to int is undefined, so the clamp must come first, and NaN needs its own answer
    // because it fails every ordered comparison.
    const struct {
        double limit, offset, factor;
        int bins;
    } cases[] = {{-5, 0, 1, 0},          {100, 0, 1, 200},   {100.9, 0, 1, 200},  {32768, 0, 1, 65536},
                 {40000, 0, 1, 65536},   {1e300, 0, 1, 65536}, {-0.5, 0, 1, 0},   {50, 50, 0.5, 100},
                 {std::nan(""), 0, 1, 0}, {INT_MAX, 0, 1e10, 65536}};
    for (const auto& c : cases) EXPECT_EQ(histogram_plot_bins(c.limit, c.offset, c.factor), c.bins) << c.limit;
}

}  // namespace
