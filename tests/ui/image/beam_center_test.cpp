// The beam centre typed in user pixels reaches the image pixels through the
// inverse conversion, whatever the scan convention.
#include <gtest/gtest.h>

#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "ui/image/beam_center.h"

namespace {

TEST(BeamCenterFromUserPixels, VerticalFastScanRoundTrips)
{
    image_nx = 100;
    image_ny = 200;
    const int origins[] = {1, 2, 3, 4};
    for (int origin : origins) {
        scan_origin_px = origin;
        fast_scan_px = 0;  // vertical: the first user coordinate runs down the image
        double u = 0, v = 0;
        pixel_to_scan_px(10, 20, &u, &v);
        beam_x_px = beam_y_px = -1;
        set_beam_center_from_user_pixels(u, v);
        EXPECT_EQ(beam_x_px, 10) << origin;
        EXPECT_EQ(beam_y_px, 20) << origin;
    }
    // Origin 4, vertical: (179, 89) is pixel (10, 20); taking it through the
    // forward conversion instead would give (110, -80), off the image.
    scan_origin_px = 4;
    set_beam_center_from_user_pixels(179, 89);
    EXPECT_EQ(beam_x_px, 10);
    EXPECT_EQ(beam_y_px, 20);
    scan_origin_px = 1;
    fast_scan_px = 1;
    image_nx = image_ny = 0;
    beam_x_px = beam_y_px = 0;
}

}  // namespace
