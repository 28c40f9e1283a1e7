/*
 * Checks the pieces a peak search builds on: the growing global peak list, the comparison that
 * orders records by I/sigma, and the test for dead pixels around a position. The list tests rely
 * on start_peak_list resetting peak_count and peak_capacity, and the pixel test sets the global
 * minval for each case.
 */
#include "peaks/peak_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/sort.h"
#include "peak_support.h"

namespace {

TEST(PeakList, GrowsBy8192AsSoonAsTheCountReachesTheCapacity)
{
    ASSERT_TRUE(start_peak_list());
    EXPECT_EQ(peak_count, 0);
    EXPECT_EQ(peak_capacity, 8192);
    // After 8191 appends one slot is still free. The next append fills it and grows the list at
    // once to 16384, so a free slot remains after every append checked here.
    for (int i = 0; i < 8191; i++) ASSERT_TRUE(append_peak({float(i), 1, 1, 0, 0}));
    EXPECT_EQ(peak_capacity, 8192);
    ASSERT_TRUE(append_peak({8191, 1, 1, 0, 0}));
    EXPECT_EQ(peak_count, 8192);
    EXPECT_EQ(peak_capacity, 16384);
    EXPECT_EQ(peak_list[8191].row, 8191);
    // A new search starts afresh.
    ASSERT_TRUE(start_peak_list());
    EXPECT_EQ(peak_count, 0);
    EXPECT_EQ(peak_capacity, 8192);
}

TEST(PeakList, SortsLargestIsigmaFirstRejectedLast)
{
    std::vector<peak_record> r = {{1, 1, 5, 0, 0}, {-9999, -9999, -9999, 0, 0}, {2, 2, 7, 0, 0}};
    quick_sort(r.data(), r.size(), sizeof(peak_record), compare_isigma_desc);
    EXPECT_EQ(r[0].isigma, 7);
    EXPECT_EQ(r[1].isigma, 5);
    // The -9999 mark is lower than the other measures, so a descending sort moves rejected records
    // to the end without a special case.
    EXPECT_EQ(r[2].isigma, -9999);
    const peak_record a{0, 0, 3, 0, 0}, b{0, 0, 4, 0, 0};
    EXPECT_EQ(compare_isigma_desc(&a, &b), 1);
    EXPECT_EQ(compare_isigma_desc(&b, &a), -1);
    EXPECT_EQ(compare_isigma_desc(&a, &a), 0);
}

TEST(HasZeroPixels, NeedsADeadPixelWithTwoDeadNeighbours)
{
    struct dead_case {
        const char* what;
        int minval;
        std::vector<std::pair<int, int>> pixels;  // offsets from the centre set to the dead value
        int dead_value;
        int expected;
    };
    // The box reaches 5 pixels from the centre. A dead pixel at (5, 5) counts with its neighbours
    // (6, 5) and (5, 6) although those lie outside, while the same neighbours around (6, 6) do not
    // count. A pixel equal to minval is dead; with minval -1 a zero is not.
    const dead_case cases[] = {
        {"lone dead pixel", 0, {{3, 3}}, 0, 0},
        {"two dead side by side", 0, {{3, 3}, {4, 3}}, 0, 0},
        {"three in a row", 0, {{-2, 1}, {-1, 1}, {0, 1}}, 0, 1},
        {"three at the box corner, neighbours outside it", 0, {{5, 5}, {6, 5}, {5, 6}}, 0, 1},
        {"three just outside the box", 0, {{6, 6}, {6, 5}, {5, 6}}, 0, 0},
        {"zeros with minval -1", -1, {{-2, 1}, {-1, 1}, {0, 1}}, 0, 0},
        {"masked pixels with minval -1", -1, {{-2, 1}, {-1, 1}, {0, 1}}, -1, 1},
    };
    for (const dead_case& c : cases) {
        SCOPED_TRACE(c.what);
        peak_test::image im(21, 21, 100);
        for (auto [dx, dy] : c.pixels) im.at(10 + dx, 10 + dy) = c.dead_value;
        minval = c.minval;
        EXPECT_EQ(has_zero_pixels(im.v.data(), im.width, 10, 10), c.expected);
    }
    // minval is global, so later tests get the usual 0 back.
    minval = 0;
}

}  // namespace
