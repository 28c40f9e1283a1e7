// The Statistics window's numbers before the window is built: its box
// fields read as the start-up 11 x 11, and a printing click reports the step
// from the previous printing click's centre of mass.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "ui/views/state.h"
#include "ui/views/views.h"

namespace {

TEST(StatisticsBox, FieldsThatDoNotExistReadAsElevenByEleven)
{
    ASSERT_EQ(cmass_box_x, nullptr);
    image_nx = image_ny = 40;
    EXPECT_EQ(statistics_box_field(cmass_box_x), 11);
    const struct {
        int bright_dx;
        double cx;
    } cases[] = {{5, 25}, {-5, 15}, {6, 20}, {-6, 20}};  // the box about x = 20 spans 15..25
    for (const auto& c : cases) {
        std::vector<int32_t> image(40 * 40, 0);
        image[20 * 40 + 20 + c.bright_dx] = 100;
        double cx = -1, cy = -1;
        statistics_centre_of_mass(image.data(), 20, 20, &cx, &cy);
        EXPECT_EQ(cx, c.cx) << c.bright_dx;
        EXPECT_EQ(cy, 20) << c.bright_dx;
    }
    image_nx = image_ny = 0;
}

TEST(UpdateStatistics, PrintsTheStepBetweenCentresOfMass)
{
    image_nx = 300;
    image_ny = 200;
    pixelsize = 0.1;
    std::vector<int32_t> image(size_t(image_nx) * image_ny, 0);
    image[50 * 300 + 50] = 1000;
    image[50 * 300 + 150] = 1000;
    testing::internal::CaptureStdout();
    update_statistics(image.data(), 48, 52, 1);   // the first printing click prints nothing
    update_statistics(image.data(), 150, 50, 0);  // nor does a click without printing
    update_statistics(image.data(), 153, 47, 1);
    std::string out = testing::internal::GetCapturedStdout();
    double u = 0, v = 0;
    pixel_to_scan_px(150, 50, &u, &v);
    char expected[128];
    std::snprintf(expected, sizeof expected, "Delta = 100.0 (px), 10.00 (mm) Cmass = %.1f %.1f (px)\n", u, v);
    EXPECT_EQ(out, expected);
}

}  // namespace
