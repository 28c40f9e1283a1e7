// The profile views' sampling and last-profile record without a display:
// sample counts, the recorded geometry, and buffers that a radial profile
// after a short line profile must grow before sampling into them.
#include "ui/views/profiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/image.h"
#include "core/raw_layout.h"
#include "ui/views/profile_record.h"
#include "ui/views/state.h"

namespace {

class Profiles : public ::testing::Test {
protected:
    std::vector<int32_t> image;
    int32_t* kept_data = nullptr;
    int kept_nx = 0, kept_ny = 0, kept_width = 1, kept_interp = 0;
    void SetUp() override
    {
        kept_data = main_image.Idata, kept_nx = image_nx, kept_ny = image_ny, kept_width = linewidth, kept_interp = lineinterp;
        image_nx = image_ny = 200;
        image.assign(size_t(image_nx) * image_ny, 0);
        for (int y = 0; y < image_ny; y++)
            for (int x = 0; x < image_nx; x++) image[size_t(y) * image_nx + x] = 100 + x;
        main_image.Idata = image.data();
        linewidth = 1, lineinterp = 1;
    }
    void TearDown() override
    {
        main_image.Idata = kept_data, image_nx = kept_nx, image_ny = kept_ny, linewidth = kept_width, lineinterp = kept_interp;
    }
};

TEST_F(Profiles, RadialAfterAShortLineGrowsItsBuffers)
{
    draw_line_profile(1, 1, 0, 10, 10, 14, 10);
    ASSERT_EQ(profile_npoints, 5);
    EXPECT_EQ(profile_x0, 10);
    EXPECT_EQ(profile_x1, 14);
    EXPECT_FLOAT_EQ(profile_values[2], 112.0f);
    // Radius 700 about a point of the image: 4405 angles on its outer ring,
    // more than the short line's arrays hold.
    draw_radial_profile(1, 0, 100, 100, 700);
    ASSERT_EQ(profile_npoints, 701);
    EXPECT_EQ(profile_x1, 700);
    EXPECT_EQ(profile_y1, 0);
    EXPECT_GE(profile_capacity, 702);
    EXPECT_FLOAT_EQ(profile_values[0], 200.0f);  // the centre pixel
    EXPECT_EQ(profile_values[600], 0.0f);        // circles beyond the image
}

TEST_F(Profiles, CountsAndRecordOfCircleRadialAndLine)
{
    linewidth = 3;
    draw_circle_profile(2, 0, 100, 100, 20);
    EXPECT_EQ(profile_npoints, 264);
    EXPECT_EQ(profile_x1, 19);
    EXPECT_EQ(profile_linewidth, 3);
    EXPECT_EQ(profile_interp, 2);
    linewidth = 1;
    draw_radial_profile(4, 0, 100, 100, 50.7);
    EXPECT_EQ(profile_npoints, 204);
    EXPECT_EQ(profile_x1, 51);
    draw_line_profile(1, 4, 0, 20, 30, 30.5, 30);
    EXPECT_EQ(profile_npoints, 41);
    EXPECT_NEAR(profile_values[40], 130.5f, 1e-3);
    // Too short a line leaves the previous profile in the record.
    draw_line_profile(1, 1, 0, 50, 50, 52.9, 50);
    EXPECT_EQ(profile_npoints, 41);
    EXPECT_EQ(profile_x0, 20);
    // A radius below one sample plots nothing and keeps the record too.
    draw_radial_profile(1, 0, 100, 100, 0.5);
    EXPECT_EQ(profile_npoints, 41);
}

}  // namespace
