#include <gtest/gtest.h>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "display/state.h"
#include "ui/image/coords.h"
#include "ui/views/state.h"

namespace {

// The conventions back at their defaults after each test.
class Coords : public ::testing::Test {
protected:
    void SetUp() override
    {
        image_nx = 100;
        image_ny = 200;
        pixelsize = 0.1;
    }
    void TearDown() override
    {
        reset_geometry_rules();
        reset_raw_layout();
        reset_display_settings();
        reset_display_state();
    }
};

TEST(PixelToScanMm, EveryOriginAndFastDirection)
{
    struct Case {
        int origin, fast;
        double x_mm, y_mm;
    };
    // Pixel (2, 1) of a 10 x 8 image with 0.5 mm pixels.
    const Case cases[] = {
        {1, 1, 1.25, 0.75}, {2, 1, 3.75, 0.75}, {3, 1, 1.25, 3.25},
        {4, 1, 3.75, 3.25}, {3, 0, 3.25, 1.25},
    };
    image_nx = 10;
    image_ny = 8;
    pixelsize = 0.5;
    for (const Case& c : cases) {
        scan_origin_mm = c.origin;
        fast_scan_mm = c.fast;
        double x = 0, y = 0;
        pixel_to_scan_mm(2, 1, &x, &y);
        EXPECT_DOUBLE_EQ(x, c.x_mm) << c.origin << " " << c.fast;
        EXPECT_DOUBLE_EQ(y, c.y_mm) << c.origin << " " << c.fast;
        double px = 0, py = 0;  // and back
        scan_mm_to_pixel(x, y, &px, &py);
        EXPECT_DOUBLE_EQ(px, 2.0) << c.origin << " " << c.fast;
        EXPECT_DOUBLE_EQ(py, 1.0) << c.origin << " " << c.fast;
    }
    scan_origin_mm = 5;  // unknown origin, and a missing output: nothing changes
    double x = -7, y = -7;
    pixel_to_scan_mm(2, 1, &x, &y);
    EXPECT_EQ(x, -7);
    scan_origin_mm = 3;
    pixel_to_scan_mm(2, 1, &x, nullptr);
    EXPECT_EQ(x, -7);
    fast_scan_mm = 1;
    image_nx = image_ny = 0;
}

// Pixel (10, 20) of the 100 x 200 image in every convention, in user pixels
// and in millimetres (0.1 mm pixels), and both conversions back.
TEST_F(Coords, EveryOriginAndFastDirectionOnANonSquareImage)
{
    struct Case {
        int origin, fast;
        double u, v;  // user pixels
    };
    const Case cases[] = {
        {1, 1, 10, 20},  {1, 0, 20, 10},  {2, 1, 89, 20},  {2, 0, 20, 89},
        {3, 1, 10, 179}, {3, 0, 179, 10}, {4, 1, 89, 179}, {4, 0, 179, 89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " fast " << c.fast);
        scan_origin_px = scan_origin_mm = c.origin;
        fast_scan_px = fast_scan_mm = c.fast;
        double u = -1, v = -1, x = -1, y = -1;
        pixel_to_scan_px(10, 20, &u, &v);
        EXPECT_EQ(u, c.u);
        EXPECT_EQ(v, c.v);
        scan_px_to_pixel(u, v, &x, &y);
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 20);
        pixel_to_scan_mm(10, 20, &u, &v);
        EXPECT_NEAR(u, c.u * 0.1 + 0.05, 1e-12);
        EXPECT_NEAR(v, c.v * 0.1 + 0.05, 1e-12);
        scan_mm_to_pixel(u, v, &x, &y);
        EXPECT_NEAR(x, 10, 1e-9);
        EXPECT_NEAR(y, 20, 1e-9);
    }
}

TEST_F(Coords, DefaultsPixelSizeZeroAndUnknownOrigins)
{
    double u = 0, v = 0;
    pixel_to_scan_px(10, 20, &u, &v);
    EXPECT_EQ(u, 10);
    EXPECT_EQ(v, 20);
    pixel_to_scan_mm(10, 20, &u, &v);
    EXPECT_NEAR(u, 1.05, 1e-12);
    EXPECT_NEAR(v, 17.95, 1e-12);  // (199 - 20) x 0.1 + 0.05

    pixelsize = 0.0;  // no pixel size: millimetres are 0, and read back as 0.1 mm pixels
    pixel_to_scan_mm(10, 20, &u, &v);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
    double x = 0, y = 0;
    scan_mm_to_pixel(1.05, 17.95, &x, &y);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 20, 1e-9);

    for (int origin : {0, 5}) {
        scan_origin_px = scan_origin_mm = origin;
        double a = -7, b = -7;
        pixel_to_scan_px(1, 2, &a, &b);
        scan_px_to_pixel(1, 2, &a, &b);
        pixel_to_scan_mm(1, 2, &a, &b);
        scan_mm_to_pixel(1, 2, &a, &b);
        EXPECT_EQ(a, -7) << origin;
        EXPECT_EQ(b, -7) << origin;
    }
    scan_origin_px = 1;
    double a = -7;
    scan_px_to_pixel(1, 2, &a, nullptr);
    EXPECT_EQ(a, -7);
}

TEST_F(Coords, ImageWindowPositions)
{
    struct Case {
        double scale;
        int xoff, yoff, sx, sy;
        int px, py;        // nearest pixel
        double ex, ey;     // exact position
    };
    const Case cases[] = {
        {1.0, 5, 7, 15, 17, 10, 10, 9.5, 9.5},  // rint(9.5) is the even 10
        {4.0, 0, 0, 6, 6, 1, 1, 1.0, 1.0},      // rint((6 - 2) / 4) = 1; 6 / 4 - 0.5 = 1
        {0.5, 10, 0, 10, 0, 0, 0, -0.5, -0.5},   // rint(-0.5) is the even 0
        {2.0, 3, 4, 8, 4, 2, 0, 2.0, -0.5},      // rint(2.0) and rint(-0.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.sx << "," << c.sy);
        scale_factor = c.scale;
        image_xoff = c.xoff;
        image_yoff = c.yoff;
        int px = 0, py = 0;
        screen_to_pixel(c.sx, c.sy, &px, &py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
        double ex = 0, ey = 0;
        screen_to_pixel_exact(c.sx, c.sy, &ex, &ey);
        EXPECT_DOUBLE_EQ(ex, c.ex);
        EXPECT_DOUBLE_EQ(ey, c.ey);
    }
    scale_factor = 4.0;
    image_xoff = image_yoff = 0;
    int sx = 0, sy = 0;
    pixel_to_screen(1, 2, &sx, &sy);
    EXPECT_EQ(sx, 4);
    EXPECT_EQ(sy, 8);
}

// The picture's sizes are single-precision products; so are overlay positions:
// at 0.017, 2500 x 0.017f is 42.500004 (drawn from 43), where the double
// product is 42.5 exactly (which would round to 42).
TEST_F(Coords, PixelToScreenMultipliesInSinglePrecision)
{
    scale_factor = 0.017;
    image_xoff = 3;
    image_yoff = 0;
    int sx = 0, sy = 0;
    pixel_to_screen(2500, 0, &sx, &sy);
    EXPECT_EQ(sx, 43 + 3);
    EXPECT_EQ(sy, 0);
}

TEST_F(Coords, MagnifyWindowPositions)
{
    magnification = 8;
    mag_width = 300;   // ceil(300 / 8) = 38 cells, made odd: 39; (8 x 39) / 2 - 150 = 6 pixels overhang
    mag_height = 200;  // 25 cells, already odd; no overhang
    mag_xc = 50;
    mag_yc = 60;
    EXPECT_EQ(magnify_region_cells(300, 8), 39);
    EXPECT_EQ(magnify_region_cells(200, 8), 25);
    double x = 0, y = 0;
    magnify_to_pixel(150, 100, &x, &y);  // the window's middle is the centre pixel's centre
    EXPECT_DOUBLE_EQ(x, 50.0);
    EXPECT_DOUBLE_EQ(y, 60.0);
    magnify_to_pixel(0, 0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 6.0 / 8 + 31 - 0.5);
    EXPECT_DOUBLE_EQ(y, 0.0 / 8 + 48 - 0.5);
    double mx = 0, my = 0;
    pixel_to_magnify(50, 60, &mx, &my);  // the centre pixel's cell: 146..153 and 96..103
    EXPECT_DOUBLE_EQ(mx, 146.0);
    EXPECT_DOUBLE_EQ(my, 96.0);
    for (double p : {31.0, 47.25, 68.5}) {  // half a pixel apart, by construction
        pixel_to_magnify(p, p, &mx, &my);
        magnify_to_pixel(mx, my, &x, &y);
        EXPECT_DOUBLE_EQ(x, p - 0.5) << p;
        EXPECT_DOUBLE_EQ(y, p - 0.5) << p;
    }

    mag_cell_chars = 8;
    mag_font_width = 7;
    mag_font_ascent = 10;
    mag_value_cols = 21;  // centre column 10
    mag_value_rows = 15;  // centre row 7
    mag_value_xmargin = 3;
    mag_value_ymargin = 4;
    pixel_to_value_cell(50, 60, &mx, &my);
    EXPECT_DOUBLE_EQ(mx, 10 * 56 + 4.5 * 7 + 3);
    EXPECT_DOUBLE_EQ(my, 7 * 56 - 5 + 4);
    pixel_to_value_cell(49, 61, &mx, &my);  // one cell left, one row down
    EXPECT_DOUBLE_EQ(mx, 9 * 56 + 4.5 * 7 + 3);
    EXPECT_DOUBLE_EQ(my, 8 * 56 - 5 + 4);
    magnification = 8;
    mag_width = mag_height = mag_xc = mag_yc = 0;
    mag_cell_chars = mag_font_width = mag_font_ascent = mag_value_cols = mag_value_rows = 0;
    mag_value_xmargin = mag_value_ymargin = 0;
}

}  // namespace
