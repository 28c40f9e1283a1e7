#include <gtest/gtest.h>

#include "peak_support.h"
#include "peaks/ice_rings.h"
#include "peaks/peak_search.h"

namespace {

TEST(RingGrowth, ACentreBelowTheBackgroundEndsOnRingZero)
{
    peak_test::search_settings({0, 0, 0});
    init_circle_tables();
    peak_test::image im(60, 60, 10);
    im.at(30, 30) = 5;
    float background = 0;
    int overloads = -1;
    EXPECT_EQ(ring_growth_isigma(im.v.data(), 60, 60, 30, 30, &background), 0.0);
    EXPECT_EQ(background, 10.0f);
    // The counting form keeps the stopping pixel: N = 1, S = 5.
    EXPECT_DOUBLE_EQ(ring_growth_isigma_ovf(im.v.data(), 60, 60, 30, 30, &background, 65000, &overloads),
                     (5.0 - 10.0) / std::sqrt(15.0));
    EXPECT_EQ(overloads, 0);
}

TEST(IceRings, AFarBeamWarnsAndFlagsNothing)
{
    peak_test::search_settings({1, 0, 1});
    peak_test::image im(100, 100, 50);
    for (double b : {-10000.0, 1e300}) {
        beam_x_px = beam_y_px = b;
        ice_ring_radii[5] = 1;
        testing::internal::CaptureStderr();
        find_ice_rings(im.v.data(), 100, 100);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("WARNING: Radius Too Large: "), std::string::npos);
        EXPECT_NE(said.find("WARNING: Check the Beam Center (Edit->Settings)\n"), std::string::npos);
        EXPECT_NE(said.find("WARNING: Beam Center: "), std::string::npos);
        for (int r = 0; r < ice_ring_table_size; r++) ASSERT_EQ(ice_ring_radii[r], 0) << r;
    }
}

}  // namespace
