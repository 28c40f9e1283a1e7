/*
 * Checks the pure arithmetic and text rules behind the image window's commands by calling them
 * directly, so no display or viewer is needed. The typed-position tests follow the order of use:
 * characters are first filtered into a buffer, then the finished text is parsed into two numbers.
 * The others run tables of hand-computed cases, mostly at the limits.
 */
#include "ui/input/command_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TypedPosition, DigitsAndBlanksUpToTheLimit)
{
    char buffer[typed_position_limit + 1] = "";
    // A comma is stored as a blank and a tab is kept; letters and the minus sign are dropped, so
    // no negative number can be typed.
    for (char c : std::string("1a00,\t2x0-0 "))
        append_typed_char(buffer, c);
    EXPECT_STREQ(buffer, "100 \t200 ");
    std::string longest(typed_position_limit, '7');
    buffer[0] = '\0';
    for (char c : longest) EXPECT_EQ(append_typed_char(buffer, c), 1);
    EXPECT_EQ(append_typed_char(buffer, '8'), 0);  // the 256th is dropped
    EXPECT_EQ(std::string(buffer), longest);
}

TEST(TypedPosition, TwoWholeNumbersOrNothing)
{
    const struct {
        const char* text;
        int ok, x, y;
    } cases[] = {
        {"100 200", 1, 100, 200},
        {"  7\t8 ", 1, 7, 8},
        {"100", 0, 100, -1},  // y stays -1, outside every image
        {"", 0, -1, -1},
        {"   ", 0, -1, -1},
        {"99999999999 5", 0, -1, -1},  // overflowing int: a bad entry
        {"5 99999999999", 0, -1, -1},
        {"2147483647 0", 1, 2147483647, 0},
    };
    for (const auto& c : cases) {
        // Starting from 0 shows that a failed parse writes its outputs too: an overflow in either
        // number sets both to -1, while a lone "100" keeps its x.
        int x = 0, y = 0;
        EXPECT_EQ(parse_typed_position(c.text, &x, &y), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(x, c.x) << '"' << c.text << '"';
        EXPECT_EQ(y, c.y) << '"' << c.text << '"';
    }
}

// A 1000 x 800 drawing area in a 600 x 500 window: at least 10 pixels of it stay inside.
TEST(PanLimits, TenPixelsStayInside)
{
    // Across, the limits are 10 - 1000 = -990 and 600 - 10 = 590; down, -790 and 490.
    const struct {
        int x, y;
        bool allowed;
    } cases[] = {
        {0, 0, true},      {-990, -790, true}, {-991, 0, false}, {0, -791, false},
        {590, 490, true},  {591, 0, false},    {0, 491, false},  {-500, 200, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pan_position_allowed(c.x, c.y, 1000, 800, 600, 500), c.allowed) << c.x << "," << c.y;
}

TEST(VisibleRect, ImagePixelsUnderTheWindow)
{
    // Corners are inclusive and not cut to the image: at offset 30, width 100 and scale 0.5, x
    // runs from -30 / 0.5 = -60 to (99 - 30) / 0.5 = 138.
    const struct {
        int ox, oy, w, h;
        double s;
        visible_rect r;
    } cases[] = {
        {0, 0, 100, 50, 1.0, {0, 0, 99, 49}},
        {-200, -100, 100, 50, 1.0, {200, 100, 299, 149}},
        {-200, -100, 101, 51, 2.0, {100, 50, 150, 75}},
        {30, 10, 100, 100, 0.5, {-60, -20, 138, 178}},
    };
    for (const auto& c : cases) {
        visible_rect r = visible_image_rect(c.ox, c.oy, c.w, c.h, c.s);
        EXPECT_EQ(r.x0, c.r.x0);
        EXPECT_EQ(r.y0, c.r.y0);
        EXPECT_EQ(r.x1, c.r.x1);
        EXPECT_EQ(r.y1, c.r.y1);
    }
}

TEST(HistogramPlotTop, TwiceTheBinOfTheMaximumHeldInRange)
{
    // The offset is added after doubling: 2 * 100 * 0.5 + 1000 = 1100. Doubling 2e9 exceeds a
    // 32-bit int, so the range must be applied before converting.
    const struct {
        double cmax, offset, factor;
        int top;
    } cases[] = {
        {100, 0, 1, 200}, {100, 1000, 0.5, 1100}, {40000, 0, 1, 65535}, {-50, 0, 1, 0}, {2e9, 0, 1, 65535},
        {10.7, 0, 1, 21},
    };
    for (const auto& c : cases) EXPECT_EQ(histogram_plot_top(c.cmax, c.offset, c.factor), c.top) << c.cmax;
}

}  // namespace
