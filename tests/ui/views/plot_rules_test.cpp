#include "ui/views/plot_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::vector<double> values_of(const std::vector<axis_label>& labels)
{
    std::vector<double> v;
    for (const axis_label& l : labels) v.push_back(l.value);
    return v;
}

std::vector<double> range(double first, double last, double step)
{
    std::vector<double> v;
    for (double x = first; x <= last; x += step) v.push_back(x);
    return v;
}

TEST(PlotRules, NiceStep)
{
    struct Case { double t, want; } cases[] = {{0.3, 1}, {7.2, 8}, {23, 30}, {350, 400}, {0, 1}, {10, 10}};
    for (auto c : cases) EXPECT_DOUBLE_EQ(nice_step(c.t), c.want) << c.t;
}

TEST(PlotRules, TickTables)
{
    std::string last;
    EXPECT_EQ(values_of(plot_yaxis_labels(0, 1234, 400, &last)), range(0, 1200, 300));
    EXPECT_EQ(last, "1200");
    EXPECT_EQ(values_of(hist_xaxis_labels(1200, 60, 0, 65535, 1.0, 0.0)), range(0, 60000, 20000));
    EXPECT_EQ(values_of(colour_bar_labels(0, 255, 600, 0)), range(30, 240, 30));
    EXPECT_EQ(values_of(colour_bar_labels(0, 60, 600, 0)), range(10, 60, 10));
    EXPECT_EQ(values_of(colour_bar_labels(1, 65535, 600, 1)),
              (std::vector<double>{10, 30, 60, 200, 400, 1000, 2000, 6000, 20000, 40000}));
    EXPECT_EQ(values_of(profile_xaxis_labels(1200, 60, 360.0f)), range(0, 360, 90));
    EXPECT_TRUE(colour_bar_labels(0, 0, 600, 0).empty());
    EXPECT_TRUE(colour_bar_labels(-9999, -9999, 600, 0).empty());  // limits not known yet
    EXPECT_TRUE(profile_xaxis_labels(1200, 60, 0.0f).empty());
}

// A radial profile out to 1242 pixels of 100 micrometres: its last label,
// "120000", sits 40 pixels short of the Line window's right edge and is
// wider than twice that; it ends at the edge, the others stay centred.
TEST(PlotRules, BottomLabelsStayInsideTheWindow)
{
    const int width = 1203, margin = 57, char_width = 22;
    std::vector<axis_label> labels = profile_xaxis_labels(width, margin, 124200.0f);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back().text, "120000");
    for (const axis_label& l : labels) {
        const int w = char_width * int(l.text.size()), left = bottom_label_left(l.at, w, width);
        EXPECT_GE(left, 0) << l.text;
        EXPECT_LE(left + w, width) << l.text;
        if (l.at - w / 2 >= 0 && l.at + w - w / 2 <= width) {
            EXPECT_EQ(left, l.at - w / 2) << l.text;
        }
    }
    EXPECT_EQ(bottom_label_left(labels.back().at, 132, width), width - 132);
    EXPECT_EQ(bottom_label_left(10, 40, width), 0);
}

// The histogram's value labels over ranges narrow and wide, negative ones
// with long exponent labels among them, in the Line window's width and in a
// narrow one: the labels kept never touch (a blank apart at least), the
// first one stays, and at least two are kept where two fit.
TEST(PlotRules, HistogramLabelsKeptNeverOverlap)
{
    const int char_width = 22, gap = char_width;
    struct Case {
        int lo, hi;
    } ranges[] = {{0, 1}, {0, 1000000}, {-1000000, 1000000}, {20, 21}, {-2, 1000000}};
    for (int width : {1203, 700, 400})
        for (const Case& c : ranges) {
            const std::vector<axis_label> labels = hist_xaxis_labels(width, 57, c.lo, c.hi, 1.0, 0.0);
            std::vector<int> widths;
            for (const axis_label& l : labels) widths.push_back(char_width * int(l.text.size()));
            const std::vector<bool> kept = spaced_bottom_labels(labels, widths, width, gap);
            ASSERT_EQ(kept.size(), labels.size());
            ASSERT_FALSE(labels.empty()) << c.lo << ".." << c.hi;
            EXPECT_TRUE(kept[0]) << c.lo << ".." << c.hi << " at " << width;
            int right = -1000000, shown = 0, longest = 0;
            for (size_t i = 0; i < labels.size(); i++) {
                longest = std::max(longest, widths[i]);
                if (!kept[i]) continue;
                const int left = bottom_label_left(labels[i].at, widths[i], width);
                EXPECT_GE(left, right + gap) << labels[i].text << " in " << c.lo << ".." << c.hi << " at " << width;
                right = left + widths[i];
                shown++;
            }
            if (labels.size() >= 2 && 2 * longest + gap <= width - 57) {
                EXPECT_GE(shown, 2) << c.lo << ".." << c.hi << " at " << width;
            }
        }
}

// Flat ranges draw one label and divide by nothing; a maximum below the
// minimum draws no tick but still names the maximum.
TEST(PlotRules, FlatAndReversedRangesDrawAtMostOneLabel)
{
    std::string last;
    auto flat = plot_yaxis_labels(7, 7, 400, &last);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].at, 0);
    EXPECT_TRUE(plot_yaxis_labels(500, 100, 400, &last).empty());
    EXPECT_EQ(last, "100");
    auto hist = hist_xaxis_labels(1200, 60, 40, 40, 1.0, 0.0);
    ASSERT_EQ(hist.size(), 1u);
    EXPECT_EQ(hist[0].at, 61);
}

// A plot from 100 to 2000 steps by 400 from 0: the step at 0 lies below the
// plot's floor and gets no label; the others keep their places.
TEST(PlotRules, ValueAxisLabelsOnlyWithinThePlot)
{
    std::string last;
    std::vector<axis_label> labels = plot_yaxis_labels(100, 2000, 380, &last);
    EXPECT_EQ(values_of(labels), range(400, 2000, 400));
    EXPECT_EQ(labels.front().at, 60);  // (400 - 100) x 380 / 1900
    EXPECT_EQ(labels.back().at, 380);
    EXPECT_EQ(last, "2000");
    EXPECT_EQ(values_of(plot_yaxis_labels(-500, 500, 380, &last)), range(-500, 500, 200));
}

// Labels move in just far enough to lie whole between two rows; a band too
// narrow for the label keeps its top whole.
TEST(PlotRules, LabelBaselinesKeepTheirInkWithinTheRows)
{
    struct Case {
        int baseline, ascent, descent, top, bottom, want;
    } cases[] = {
        {10, 20, 0, 1, 400, 21},   // the top label of a plot, centred on row 0
        {200, 20, 0, 1, 400, 200}, // clear of both: stays on its tick
        {420, 20, 3, 1, 400, 397}, // the bottom label, above the row of the bottom labels
        {50, 20, 0, 30, 40, 50},   // the band cannot hold it: its top is whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(baseline_within(c.baseline, c.ascent, c.descent, c.top, c.bottom), c.want) << c.baseline;
    // Bottom labels of a 453-row Line window in a font 23 rows high stand at 447 at the highest.
    EXPECT_EQ(yaxis_label_bottom(453, 23), 453 - 6 - 23 - 2);
}

TEST(PlotRules, HistogramRangeAndCountScale)
{
    struct Case { int cmax, high; } cases[] = {{40, 240}, {70, 210}, {200, 300}};
    for (auto c : cases) EXPECT_EQ(hist_high_bin(0, c.cmax, 0, 65535, 0.0, 1.0), c.high) << c.cmax;
    EXPECT_EQ(hist_high_bin(10, 100, -5, 100, 10.0, 2.0), int((100 + 180 + 10.0) * 2.0));
    EXPECT_EQ(hist_low_bin(-10, 100, 0, 20.0, 1.0), int(-10 - 220 + 20.0));

    std::vector<int32_t> h(65537, 0);
    h[0] = 1000000, h[10] = 9000, h[20] = 8000, h[30] = 8000;
    EXPECT_EQ(hist_count_scale(h.data(), 100, 1.0), 8000);  // a tie with the second counts
    std::vector<int32_t> weak(65537, 0);
    weak[0] = 900000, weak[3] = 700, weak[4] = 300, weak[8] = 200;
    EXPECT_EQ(hist_count_scale(weak.data(), 100, 1.0), 300);  // bins 1..5 join below 500, bin 0 never
    std::vector<int32_t> one(65537, 0);
    one[50] = 42;
    EXPECT_EQ(hist_count_scale(one.data(), 100, 1.0), 1);
    EXPECT_EQ(hist_count_scale(one.data(), 0, 1.0), -100000);
}

TEST(PlotRules, PicksMarkersAndDrag)
{
    // A pick left of the margin is the value of the plot's first bin.
    EXPECT_EQ(hist_pick_value(3, 60, 2.0, 100, 1.0, 0.0), 100);
    EXPECT_EQ(hist_pick_value(61 + 40, 60, 2.0, 100, 1.0, 0.0), 120);
    EXPECT_EQ(hist_marker_x(120, 60, 2.0, 100, 1.0, 0.0), 101);
    EXPECT_EQ(marker_dashes(43), (std::vector<std::pair<int, int>>{{40, 32}, {24, 16}, {8, 0}}));
    EXPECT_TRUE(marker_dashes(2).empty());
    EXPECT_DOUBLE_EQ(drag_zoom(2.0, 100, 50), 1.0);
    EXPECT_DOUBLE_EQ(drag_zoom(2.0, 100, -4), 2.0 / 105);
    EXPECT_DOUBLE_EQ(drag_zoom(1.0, 0, 10), 10.0);  // a drag from row 0 counts from 1
}

TEST(PlotRules, ProfileFloor)
{
    struct Case {
        std::vector<float> v;
        float floor, max;
    } cases[] = {
        {{0, 100, 200, 150}, 75, 200}, {{0, 100, 1000}, 100, 1000}, {{0, 0, 0}, 0, 1}, {{5, 9, 7}, 5, 9},
    };
    for (const Case& c : cases) {
        float mx = 0;
        int at = -1;
        EXPECT_FLOAT_EQ(profile_floor(c.v.data(), int(c.v.size()), &mx, &at), c.floor);
        EXPECT_FLOAT_EQ(mx, c.max);
    }
}

}  // namespace
