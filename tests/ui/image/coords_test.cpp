#include "ui/image/coords.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "ui/image/state.h"

namespace {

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
    nx = 10;
    ny = 8;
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
}

}  // namespace
