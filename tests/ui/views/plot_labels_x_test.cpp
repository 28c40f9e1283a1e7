// The Line window's axis labels drawn on the X server of $DISPLAY in the
// font the Line window uses, at its size, and read back from the pixels: the
// value labels of every range lie whole in the window, each as tall as the
// others, and clear of the distance and histogram labels along the bottom;
// the colour bar's labels lie whole in their bar.
#include "tests/display/x_support.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/image.h"
#include "display/colors_x.h"
#include "display/fonts.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/views/plot_axes.h"
#include "ui/views/plot_rules.h"
#include "ui/views/xstate.h"

namespace {

// The Line window's size as the builder makes it; the drawing target is
// large enough for the colour bar too.
constexpr int width = 1203, height = 453, target_height = 600;

struct box {
    int left, top, right, bottom;  // inclusive
};

bool touch(const box& a, const box& b)
{
    return a.left <= b.right + 1 && b.left <= a.right + 1 && a.top <= b.bottom + 1 && b.top <= a.bottom + 1;
}

class XPlotLabels : public xtest::session {
protected:
    Pixmap target = 0;
    GC gc = nullptr;
    int w = width, h = height;

    void SetUp() override
    {
        session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(init_fixed_colors(), 0);
        testing::internal::CaptureStderr();
        load_fonts(d);
        testing::internal::GetCapturedStderr();
        line_font = fonts[8];
        ASSERT_NE(line_font, nullptr);
        target =
            XCreatePixmap(d, RootWindow(d, screen_number), unsigned(width), unsigned(target_height), unsigned(depth));
        gc = XCreateGC(d, target, 0, nullptr);
        line_win = target, line_gc = gc;
        line_win_width = width, line_win_height = height;
    }
    void TearDown() override
    {
        if (gc) XFreeGC(d, gc);
        if (target) XFreePixmap(d, target);
        line_win = 0, line_gc = nullptr, line_font = nullptr;
        session::TearDown();
    }
    // What draw leaves on a white w x h area: true where it drew.
    template <class Draw>
    std::vector<bool> ink_of(Draw draw)
    {
        XSetForeground(d, gc, white_pixel);
        XFillRectangle(d, target, gc, 0, 0, unsigned(width), unsigned(target_height));
        XSetForeground(d, gc, black_pixel);
        draw();
        std::vector<unsigned long> px = read_back(target, 0, 0, w, h);
        std::vector<bool> ink(px.size());
        for (size_t i = 0; i < px.size(); i++) ink[i] = px[i] != white_pixel;
        return ink;
    }
    // The value labels: one band of rows with ink between columns x0 and x1
    // for each (they stand far apart).
    std::vector<box> row_bands(const std::vector<bool>& ink, int x0, int x1) const
    {
        std::vector<box> bands;
        bool open = false;
        for (int y = 0; y < h; y++) {
            int left = x1, right = -1;
            for (int x = x0; x < x1; x++)
                if (ink[size_t(y) * w + x]) left = std::min(left, x), right = std::max(right, x);
            if (right < 0) {
                open = false;
                continue;
            }
            if (!open) bands.push_back({left, y, right, y});
            box& b = bands.back();
            b.left = std::min(b.left, left), b.right = std::max(b.right, right), b.bottom = y;
            open = true;
        }
        return bands;
    }
    // The bottom labels: runs of columns with ink below row y0, the
    // characters of a label joined across gaps of a few columns.
    std::vector<box> column_runs(const std::vector<bool>& ink, int y0) const
    {
        std::vector<box> runs;
        int last = -100;
        for (int x = 0; x < w; x++) {
            int top = h, bottom = -1;
            for (int y = y0; y < h; y++)
                if (ink[size_t(y) * w + x]) top = std::min(top, y), bottom = std::max(bottom, y);
            if (bottom < 0) continue;
            if (x - last > 6) runs.push_back({x, top, x, bottom});
            box& b = runs.back();
            b.right = x, b.top = std::min(b.top, top), b.bottom = std::max(b.bottom, bottom);
            last = x;
        }
        return runs;
    }
};

// Profiles whose values run 0 .. 21, 100 .. 2000, -500 .. 500 and 0 .. 10^6,
// and a histogram's counts of 0 .. 9: the top label is as tall as the
// others (not cut at the window's edge), the lowest stands above the
// bottom labels, and the plot starts right of the widest.
TEST_F(XPlotLabels, ValueLabelsLieWholeAndClearOfTheBottomLabels)
{
    const int a = line_font->ascent;
    const struct {
        double vmin, vmax;
    } ranges[] = {{0, 21}, {100, 2000}, {-500, 500}, {0, 1e6}, {0, 9}};
    hist_factor = 1.0, hist_offset = 0.0;
    for (const auto& r : ranges) {
        const std::string what = std::to_string(r.vmin) + " .. " + std::to_string(r.vmax);
        int margin = 0;
        std::vector<bool> values = ink_of([&] {
            margin = draw_plot_yaxis(target, gc, line_font, width, height, 0, r.vmin, r.vmax);
        });
        // The ticks run from the right edge, ascent pixels long.
        std::vector<box> labels = row_bands(values, 0, width - a - 4);
        std::string last;
        ASSERT_EQ(labels.size(), plot_yaxis_labels(r.vmin, r.vmax, height - a - 3, &last).size()) << what;
        ASSERT_GE(labels.size(), 2u) << what;
        std::vector<std::vector<box>> bottoms;
        bottoms.push_back(column_runs(ink_of([&] {
            draw_profile_xaxis(target, gc, line_font, width, height, margin, 1500.0);
        }), a + 3));
        bottoms.push_back(column_runs(ink_of([&] {
            draw_hist_xaxis(target, gc, line_font, width, height, margin, int(r.vmin), int(r.vmax));
        }), a + 3));
        for (const box& l : labels) {
            EXPECT_GE(l.top, 1) << what;
            EXPECT_LE(l.bottom, height - 2) << what;
            EXPECT_GE(l.left, 0) << what;
            EXPECT_LE(l.right, margin) << what << ": the curve starts at " << margin + 1;
            EXPECT_EQ(l.bottom - l.top, labels.back().bottom - labels.back().top) << what << ": a label cut";
            for (const std::vector<box>& row : bottoms) {
                ASSERT_FALSE(row.empty()) << what;
                for (const box& b : row)
                    EXPECT_FALSE(touch(l, b)) << what << ": the label at rows " << l.top << " .. " << l.bottom
                                              << " touches the bottom label at columns " << b.left << " .. "
                                              << b.right;
            }
        }
    }
}

// The colour bar's labels, the top one at the bar's top edge: each whole.
TEST_F(XPlotLabels, ColourBarLabelsLieWholeInTheBar)
{
    w = 240, h = 561;  // the Control window's colour bar
    std::vector<bool> ink = ink_of([&] {
        draw_plot_axes(target, gc, line_font, w, h, 0, 500, 0);
    });
    std::vector<box> labels = row_bands(ink, 0, w);
    ASSERT_EQ(labels.size(), colour_bar_labels(0, 500, h - 3, 0).size());
    for (const box& l : labels) {
        EXPECT_GE(l.top, 1);
        EXPECT_LE(l.bottom, h - 2);
        EXPECT_EQ(l.bottom - l.top, labels.back().bottom - labels.back().top) << "a label cut at row " << l.top;
    }
}

}  // namespace
