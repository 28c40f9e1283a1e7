#include "ui/views/magnify_geom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/magnify_view.h"
#include "ui/views/mag_zoom_impl.h"
#include "ui/views/magnify_state.h"

namespace {

TEST(MagnifyRegion, CoversTheWindowWithAnOddCount)
{
    struct Case { int W, H, m, nx, ny; } cases[] = {
        {972, 960, 8, 123, 121}, {972, 960, 1, 973, 961}, {972, 960, 128, 9, 9}, {972, 960, 32, 31, 31}};
    for (auto c : cases) {
        mag_region_geom g = magnify_region_geometry(c.W, c.H, c.m, 110.0, 57.0, 10.0, 7.0, 0.5);
        EXPECT_EQ(g.nx, c.nx) << c.m;
        EXPECT_EQ(g.ny, c.ny) << c.m;
        EXPECT_EQ(g.xc, 200);
        EXPECT_EQ(g.yc, 100);
        EXPECT_EQ(g.x0, 200 - c.nx / 2);
        EXPECT_EQ(g.y0, 100 - c.ny / 2);
    }
    // Halves go to even.
    EXPECT_EQ(magnify_region_geometry(972, 960, 8, 2.5, 3.5, 0, 0, 1).xc, 2);
    EXPECT_EQ(magnify_region_geometry(972, 960, 8, 2.5, 3.5, 0, 0, 1).yc, 4);
}

TEST(MagnifyRegion, BoxSizeAtScale)
{
    struct Case { int cols, rows; double scale; int w, h; } cases[] = {
        {123, 121, 0.25, 31, 30}, {123, 121, 0.05, 8, 8}, {123, 121, 1.0, 123, 121}, {9, 9, 2.0, 18, 18}};
    for (auto c : cases) {
        int w = 0, h = 0;
        magnify_box_size(c.cols, c.rows, c.scale, &w, &h);
        EXPECT_EQ(w, c.w) << c.scale;
        EXPECT_EQ(h, c.h) << c.scale;
    }
}

void screen_at_scale_2(int px, int py, int* sx, int* sy) { *sx = 2 * px + 5, *sy = 2 * py + 3; }

TEST(MagnifyPlace, AbsoluteRelativeAndAnchor)
{
    reset_magnify_state();
    mag_place p = magnify_place(300, 200, 0, 0, 0.5, screen_at_scale_2);
    EXPECT_EQ(p.action, mag_place_draw);
    EXPECT_EQ(p.rebuild, 0);
    EXPECT_EQ(mag_anchor_x, 300);
    EXPECT_EQ(mag_box_y, 200);
    // A relative move of 10 image pixels at scale 0.5 is 5 window pixels from the anchor.
    p = magnify_place(-3000, -3000, 10, -4, 0.5, screen_at_scale_2);
    EXPECT_EQ(p.action, mag_place_draw);
    EXPECT_EQ(p.x, 305);
    EXPECT_EQ(p.y, 198);
    EXPECT_EQ(mag_anchor_x, 300);  // the anchor stays during a drag
    // The same deltas again moved nothing: only the box is redrawn.
    p = magnify_place(-3000, -3000, 10, -4, 0.5, screen_at_scale_2);
    EXPECT_EQ(p.action, mag_place_box_only);
    // The release takes the place as the new anchor; nothing is drawn.
    p = magnify_place(-4000, -4000, 0, 0, 0.5, screen_at_scale_2);
    EXPECT_EQ(p.action, mag_place_anchored);
    EXPECT_EQ(mag_anchor_x, 305);
    EXPECT_EQ(mag_anchor_fy, 198);
    // A redraw in place keeps the box and asks for a new 3-D list.
    p = magnify_place(-1000, -1000, 0, 0, 0.5, screen_at_scale_2);
    EXPECT_EQ(p.x, 305);
    EXPECT_EQ(p.rebuild, 1);
}

TEST(MagnifyPlace, NewScaleKeepsThePixel)
{
    reset_magnify_state();
    magnify_place(300, 200, 0, 0, 0.5, screen_at_scale_2);
    mag_pixel_x = 40, mag_pixel_y = 30;
    mag_place p = magnify_place(-1000, -1000, 0, 0, 2.0, screen_at_scale_2);
    EXPECT_EQ(p.action, mag_place_draw);
    EXPECT_EQ(p.x, 85);
    EXPECT_EQ(p.y, 63);
    EXPECT_EQ(p.rebuild, 1);
    EXPECT_EQ(mag_anchor_x, 85);
    EXPECT_EQ(mag_last_scale, 2.0);
}

template <class T>
void check_enlargement(int m)
{
    const int W = 972, H = 960;
    const int rnx = ((W + m - 1) / m) | 1, rny = ((H + m - 1) / m) | 1;
    std::vector<T> src((size_t)rnx * rny), out((size_t)W * H), want((size_t)W * H);
    for (size_t i = 0; i < src.size(); i++) src[i] = (T)(i * 2654435761u);
    const int ox = (m * rnx) / 2 - W / 2, oy = (m * rny) / 2 - H / 2;
    for (int j = 0; j < H; j++)
        for (int i = 0; i < W; i++) want[(size_t)j * W + i] = src[(size_t)((oy + j) / m) * rnx + (ox + i) / m];
    mag_zoom_cells(src.data(), rnx, rny, out.data(), W, H, m);
    EXPECT_EQ(out, want) << "bytes " << sizeof(T) << " m " << m;
}

// The image pixel whose cell holds Magnify-window column (or row) m, and that
// its cell really spans m.
int pixel_under(const magnify_view& v, int mx, int my, bool columns)
{
    double px = 0, py = 0;
    view_magnify_to_pixel(v, mx + 0.5, my + 0.5, &px, &py);
    const int p = int(std::floor((columns ? px : py) + 0.5));
    double cx = 0, cy = 0;
    view_pixel_to_magnify(v, p, p, &cx, &cy);
    const double corner = columns ? cx : cy, at = columns ? mx : my;
    EXPECT_TRUE(corner <= at && at < corner + v.magnification) << p << " does not span " << at;
    return p;
}

// Every wheel step, in and out, at display scales above and below 1: the
// region drawn about the box position the wheel computes keeps under every
// pointer column and row the image pixel that was there.
TEST(MagnifyWheel, ThePixelUnderThePointerStaysUnderIt)
{
    const struct {
        int W, H;
        double scale, xoff, yoff;
    } windows[] = {{960, 960, 5.0, 0, 0}, {972, 960, 0.25, 13, -7}, {961, 961, 1.0, 3, 40}, {960, 720, 1.0 / 3, 0, 2}};
    for (const auto& w : windows)
        for (int m = 1; m <= 128; m *= 2)
            for (int next : {m * 2, m / 2}) {
                if (next < 1 || next > 128) continue;
                int wrong = 0;
                for (int mx = 0; mx < w.W; mx += 1) {
                    const int my = (mx * 7) % w.H;  // rows walked along with the columns
                    const magnify_view before{m, w.W, w.H, 171, 205};
                    const int px = pixel_under(before, mx, my, true), py = pixel_under(before, mx, my, false);
                    double fx = 0, fy = 0;
                    wheel_box_position(before, next, mx, my, w.scale, w.xoff, w.yoff, &fx, &fy);
                    const mag_region_geom g = magnify_region_geometry(w.W, w.H, next, fx, fy, w.xoff, w.yoff, w.scale);
                    const magnify_view after{next, w.W, w.H, g.xc, g.yc};
                    wrong += pixel_under(after, mx, my, true) != px || pixel_under(after, mx, my, false) != py;
                }
                EXPECT_EQ(wrong, 0) << w.W << "x" << w.H << " scale " << w.scale << ": " << m << " to " << next;
            }
}

TEST(MagnifyPixels, EnlargementMatchesNaiveLoop)
{
    for (int m : {1, 2, 8, 128}) {
        check_enlargement<uint8_t>(m);
        check_enlargement<uint16_t>(m);
        check_enlargement<uint32_t>(m);
    }
}

TEST(MagnifyPixels, CentreCellInTheMiddle)
{
    // m 8: ox 6, oy 4, so the leftmost cells lose 6 columns and the top ones 4 rows.
    const int W = 972, H = 960, m = 8, rnx = 123, rny = 121;
    std::vector<uint32_t> src((size_t)rnx * rny, 0), out((size_t)W * H);
    src[(size_t)(rny / 2) * rnx + rnx / 2] = 7;
    src[0] = 9;
    mag_zoom_cells(src.data(), rnx, rny, out.data(), W, H, m);
    EXPECT_EQ(out[(size_t)480 * W + 486], 7u);
    EXPECT_EQ(out[(size_t)3 * W + 1], 9u);   // the first cell shows 2 columns and 4 rows
    EXPECT_EQ(out[(size_t)3 * W + 2], 0u);
    EXPECT_EQ(out[(size_t)4 * W + 1], 0u);
}

TEST(MagnifyPixels, LabelFontChoice)
{
    const int w[4] = {6, 8, 10, 12};  // medium 80, medium 100, bold 120, bold 140
    struct Case { int m, digits, font; } cases[] = {
        {32, 2, 1}, {32, 4, 0}, {16, 2, 0}, {32, 3, 1}, {64, 5, 3}, {64, 7, 1}, {64, 4, 3}, {64, 6, 2}, {128, 20, 0}};
    for (auto c : cases) EXPECT_EQ(choose_label_font(c.m, c.digits, w), c.font) << c.m << " " << c.digits;
}

TEST(MagnifyValues, CellWidthFollowsTheNumbers)
{
    const int nx = 400, ny = 400, fw = 7;
    std::vector<int32_t> img((size_t)nx * ny, 42);
    // Two-digit values: 3 characters.
    EXPECT_EQ(value_cell_chars(img.data(), nx, ny, 200, 200, 972, 960, fw), 3);
    // The 3-character grid is wider than the 4-character first look: a 1000 just
    // outside the first grid but inside the second widens the cells to 5.
    const int cols0 = 972 / 28, cols1 = 972 / 21;
    img[(size_t)200 * nx + 200 - cols1 / 2] = 1000;
    ASSERT_LT(200 - cols1 / 2, 200 - cols0 / 2);
    EXPECT_EQ(value_cell_chars(img.data(), nx, ny, 200, 200, 972, 960, fw), 5);
    std::fill(img.begin(), img.end(), 5);
    img[(size_t)200 * nx + 200] = -1;  // the minus sign counts
    EXPECT_EQ(value_cell_chars(img.data(), nx, ny, 200, 200, 972, 960, fw), 3);
    // Wholly outside the image: the starting values give 11.
    EXPECT_EQ(value_cell_chars(img.data(), nx, ny, 5000, 5000, 972, 960, fw), 11);
}

TEST(MagnifyValues, GridLayout)
{
    value_grid g = value_grid_layout(972, 960, 7, 9, 5);
    EXPECT_EQ(g.cell, 35);
    EXPECT_EQ(g.cols, 27);
    EXPECT_EQ(g.xmargin, 10);
    EXPECT_EQ(g.rows, 27);
    EXPECT_EQ(g.ymargin, (9 + 960 - 27 * 35 + 35) / 2 - 1);
    g = value_grid_layout(20, 20, 7, 9, 5);  // smaller than one cell
    EXPECT_EQ(g.cols, 0);
    EXPECT_EQ(g.rows, 0);
}

void* failing_alloc(size_t) { return nullptr; }

TEST(MagnifyBuffers, FailedGrowthLeavesAnEmptyBufferAndRecovers)
{
    ASSERT_EQ(grow_idata(16), 1);
    EXPECT_GE(idata_size, 16u);
    idata[15] = 3;
    magnify_alloc = failing_alloc;
    EXPECT_EQ(grow_idata(idata_size), 1);  // no growth needed: no allocation
    EXPECT_EQ(grow_idata(idata_size + 1), -1);
    EXPECT_EQ(idata, nullptr);
    EXPECT_EQ(idata_size, 0u);
    EXPECT_EQ(grow_cdata(cdata_size + 64), -1);
    EXPECT_EQ(cdata_size, 0u);
    magnify_alloc = std::malloc;
    ASSERT_EQ(grow_idata(32), 1);
    idata[31] = 1;
    ASSERT_EQ(grow_cdata(64), 1);
    cdata[63] = 1;
    // A size that cannot be had is refused, not wrapped.
    EXPECT_EQ(grow_idata(SIZE_MAX / 2), -1);
    EXPECT_EQ(idata_size, 0u);
}

}  // namespace
