// The zoom-out dispatchers, the box rules on hand-made boxes, the weak-data
// smoothing and the tile noise statistics.
#include "display/zoom_filters.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/display_settings.h"
#include "core/run_modes.h"
#include "display/map.h"
#include "display/state.h"
#include "display/zoom/zoom_kernels.h"
#include "tests/core/resets.h"

namespace {

class ZoomFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_core_state();
        data_min = 0;
        data_max = 1000;
        image_mean = 0.0f;
        padsmooth_sigma = 0.0f;
        tile_sigma[tile_stale_index] = 0.0f;
    }
    void TearDown() override { SetUp(); }
};

// The 3 x 3 box at output (1, 1) of a 3 x 3 image at scale 1 is the whole image.
int32_t box3(const std::vector<int32_t>& v)
{
    std::vector<int32_t> out(9);
    z_filter3_w3(v.data(), 3, 3, out.data(), 3, 3, 1.0, ovf_value);
    return out[4];
}

std::vector<int32_t> nine(std::initializer_list<int32_t> first, int32_t rest)
{
    std::vector<int32_t> v(first);
    v.resize(9, rest);
    return v;
}

TEST_F(ZoomFilters, WidthsFollowTheScale)
{
    struct row {
        float s;
        int z3, z3_small, z2, z2_small;
    };
    const row rows[] = {{1.0f, 3, 3, 3, 3},      {0.75f, 3, 5, 1, 3},     {0.5f, 3, 7, 3, 5},
                        {0.3f, 5, 9, 3, 7},      {0.25f, 5, 11, 5, 9},    {0.1f, 11, 23, 11, 21},
                        {0.04f, 27, 53, 25, 51}, {0.01f, 101, 203, 101, 201}};
    for (const row& r : rows) {
        smooth_mode = 50;
        EXPECT_EQ(z_filter3_width(r.s), r.z3) << r.s;
        EXPECT_EQ(z_filter2_width(r.s), r.z2) << r.s;
        smooth_mode = 100;
        EXPECT_EQ(z_filter3_width(r.s), r.z3_small) << r.s;
        EXPECT_EQ(z_filter2_width(r.s), r.z2_small) << r.s;
    }
    EXPECT_EQ(display_side(5, 0.5), 2);  // 2.5: halves to even
    EXPECT_EQ(display_side(7, 0.5), 4);
    EXPECT_EQ(display_side(3, 0.1), 1);  // at least 1
}

TEST_F(ZoomFilters, MeansRoundHalvesAwayFromZero)
{
    EXPECT_EQ(box3({1, 1, 1, 1, 1, 1, 1, 1, 5}), 1);  // 13 / 9
    EXPECT_EQ(box3({1, 1, 1, 1, 1, 1, 1, 1, 6}), 2);  // 14 / 9
    EXPECT_EQ(box3({-1, -1, -1, -1, -1, -1, -1, -1, -5}), -1);
    EXPECT_EQ(box3({-1, -1, -1, -1, -1, -1, -1, -1, -6}), -2);
    EXPECT_EQ(box3(nine({}, -1)), -1);  // negatives are neither zeros nor overloads

    // 5 x 5 image of 100 * row + column + 1: output (0, 4) averages six values, 104.5 -> 105.
    std::vector<int32_t> v(25), out(25);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++) v[y * 5 + x] = 100 * y + x + 1;
    z_filter3_w3(v.data(), 5, 5, out.data(), 5, 5, 1.0, ovf_value);
    EXPECT_EQ(out[4], 105);
}

TEST_F(ZoomFilters, TwoByTwoImageAtScaleOne)
{
    struct row {
        std::vector<int32_t> v;
        int32_t expect;
    };
    const row rows[] = {{{1, 2, 3, 4}, 3}, {{-1, -2, -3, -4}, -3}, {{0, 0, 3, 4}, 2}, {{0, 0, 0, 4}, 0}};
    for (const row& r : rows) {
        std::vector<int32_t> out(4);
        z_filter3_w3(r.v.data(), 2, 2, out.data(), 2, 2, 1.0, ovf_value);
        EXPECT_EQ(out, std::vector<int32_t>(4, r.expect));
    }
}

TEST_F(ZoomFilters, ZeroAndOverloadRules)
{
    data_max = 70000;  // overload rule on
    EXPECT_EQ(box3(nine({70000}, 100)), 7867);                // one overload is averaged away
    EXPECT_EQ(box3(nine({70000, 70000, 70000}, 100)), 65000); // w overloads keep the overload value
    EXPECT_EQ(box3(nine({0, 0, 0}, 100)), 0);                 // w zeros
    EXPECT_EQ(box3(nine({0, 0}, 100)), 78);                   // w - 1 zeros are averaged in
    EXPECT_EQ(box3(nine({0, 0, 0, 70000, 70000, 70000, 70000}, 100)), 65000);
    EXPECT_EQ(box3(nine({0, 0, 0, 70000, 70000, 70000}, 100)), 0);  // equal counts give 0

    ovf_value = 1000;
    EXPECT_EQ(box3(nine({1000, 1000, 1000}, 1)), 1000);
    EXPECT_EQ(box3(nine({5000, 5000, 5000}, 1)), 1667);
    EXPECT_EQ(box3(nine({0, 0, 0, 1000, 1000}, 1)), 0);
    EXPECT_EQ(box3(nine({0, 0, 0, 1000, 1000, 1000, 1000}, 1)), 1000);

    show_ovf = 0;  // overloads no longer counted
    EXPECT_EQ(box3(nine({1000, 1000, 1000}, 1)), 334);
    EXPECT_EQ(box3(nine({}, 5000)), 5000);
    show_ovf = 1;
    data_max = 999;  // the image does not reach the overload value
    EXPECT_EQ(box3(nine({1000, 1000, 1000}, 1)), 334);
    EXPECT_EQ(box3(nine({0, 0, 0, 1000, 1000, 1000, 1000}, 1)), 0);
}

// A spot smaller than the shrink factor stays visible on the shrunk image.
TEST_F(ZoomFilters, SmallSpotsSurviveShrinking)
{
    const int n = 400;
    for (int par = 0; par < 2; par++) {
        parallel = par;
        std::vector<int32_t> v(n * n, 10);
        v[201 * n + 203] = 100000;  // one bright pixel
        for (int y = 100; y < 103; y++)
            for (int x = 100; x < 103; x++) v[y * n + x] = 90000;  // a small saturated spot
        data_max = 100000;
        const double s = 0.25;
        const int o = display_side(n, s);
        std::vector<int32_t> out(o * o);
        z_filter3(v.data(), n, n, out.data(), s);
        int32_t near_pixel = 0, near_spot = 0;
        for (int i = 45; i < 56; i++)
            for (int j = 45; j < 56; j++) near_pixel = std::max(near_pixel, out[i * o + j]);
        for (int i = 20; i < 30; i++)
            for (int j = 20; j < 30; j++) near_spot = std::max(near_spot, out[i * o + j]);
        EXPECT_EQ(near_pixel, (100000 + 24 * 10 + 12) / 25);  // its 5 x 5 box mean
        EXPECT_GE(near_spot, ovf_value);                        // still drawn as an overload
        EXPECT_EQ(out[5 * o + 5], 10);
    }
}

// The 64-bit kernel takes over at |data| = 2147483647 / w^2; with w = 5 the
// any-width kernel leaves row 0 at 0 where the fixed-width one copies it.
TEST_F(ZoomFilters, DataSizeChoosesTheSumWidth)
{
    std::vector<int32_t> v(40 * 40, 7);
    std::vector<int32_t> out(100);
    for (int par = 0; par < 2; par++) {
        parallel = par;
        data_min = 0;
        data_max = 2147483647 / 25;
        z_filter3(v.data(), 40, 40, out.data(), 0.25);
        EXPECT_EQ(out[3], 0);
        EXPECT_EQ(out[15], 7);
        data_max = 2147483647 / 25 - 1;
        z_filter3(v.data(), 40, 40, out.data(), 0.25);
        EXPECT_EQ(out[3], 7);
        data_max = 0;
        data_min = -(2147483647 / 25);  // very negative data also need 64-bit sums
        z_filter3(v.data(), 40, 40, out.data(), 0.25);
        EXPECT_EQ(out[3], 0);
    }
}

// Box sums below the 32-bit range (values near -3e8) still give the exact mean.
TEST_F(ZoomFilters, VeryNegativeDataAverageExactly)
{
    std::vector<int32_t> v(16, -300000000);
    v[15] = 0;
    data_min = -300000000;
    data_max = 0;
    std::vector<int32_t> out(16);
    z_filter3(v.data(), 4, 4, out.data(), 1.0);
    EXPECT_EQ(out[5], -300000000);
}

TEST_F(ZoomFilters, Filter2AtFullSizeAndNearestSample)
{
    std::vector<int32_t> v(36);
    for (int i = 0; i < 36; i++) v[i] = i * 9;
    smooth_mode = 100;  // small spots at scale 1: the 3 x 3 box filter at full size
    const int32_t* out = z_filter2_values(v.data(), 6, 6, 1.0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], (0 + 9 + 18 + 54 + 63 + 72 + 108 + 117 + 126 + 4) / 9);
    EXPECT_EQ(out[2 * 6 + 3], 15 * 9);  // centred on (2, 3)

    smooth_mode = 50;  // 0.75: width 1, the nearest source value
    const int o = display_side(6, 0.75);
    out = z_filter2_values(v.data(), 6, 6, 0.75);
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < o; i++)
        for (int j = 0; j < o; j++) EXPECT_EQ(out[i * o + j], v[int(i / 0.75 + 0.5) * 6 + int(j / 0.75 + 0.5)]);
}

// z_filter2 maps its filtered values at once, with the current contrast and colours.
TEST_F(ZoomFilters, Filter2MapsTheFilteredValuesToPixels)
{
    std::vector<int32_t> v(36);
    for (int i = 0; i < 36; i++) v[i] = i * 9;
    bytes_per_pixel = 4;
    ncolors = 64;
    for (int k = 0; k < 64; k++) color_table[k].pixel = 1000u + unsigned(k);
    contrast_min = 0;
    contrast_max = 315;
    data_min = 0;
    data_max = 315;
    show_unf = 0;
    swap_pixel_bytes = 0;
    const int o = display_side(6, 0.5);
    std::vector<uint32_t> pixels(size_t(o) * o + 1, 7);
    z_filter2(v.data(), 6, 6, reinterpret_cast<uint8_t*>(pixels.data()), 0.5);
    const std::vector<int32_t> values(z_filter2_buf, z_filter2_buf + o * o);
    std::vector<uint32_t> want(size_t(o) * o);
    data_to_pixel(values.data(), want.data(), o, o, 0, 315, color_pixels, 64);
    EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.end() - 1), want);
    EXPECT_EQ(pixels.back(), 7u);
    EXPECT_NE(want.front(), want.back());
}

TEST_F(ZoomFilters, Filter2ReportsAFailedGrowAndRecovers)
{
    std::vector<int32_t> v(9, 1);
    ASSERT_NE(z_filter2_values(v.data(), 3, 3, 1.0), nullptr);
    ::testing::internal::CaptureStderr();
    // 2^17 x 2^17 values need 64 GiB: refused before anything is read.
    EXPECT_EQ(z_filter2_values(v.data(), 1 << 17, 1 << 17, 1.0), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: not enough memory. (68719476736 bytes).\n");
    EXPECT_EQ(z_filter2_bufsize, 0);
    EXPECT_EQ(z_filter2_buf, nullptr);
    const int32_t* out = z_filter2_values(v.data(), 3, 3, 1.0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[4], 1);
    EXPECT_EQ(z_filter2_bufsize, 36);
}

TEST_F(ZoomFilters, DebugTraceLines)
{
    debug = 1;
    std::vector<int32_t> v(9, 1), out(9);
    ::testing::internal::CaptureStderr();
    z_filter3(v.data(), 3, 3, out.data(), 1.0);
    z_filter2_values(v.data(), 3, 3, 0.5);
    weak_data = 1;
    z_filter3(v.data(), 3, 3, out.data(), 1.0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "In z_filter3 fwidth=3\nIn z_filter2 scale=0.500000\n"
              "In z_filter3 fwidth=3\nIn z_filter3_padsmooth fwidth=3\n");
}

// ------------------------------------------------------------ weak data

void fill_tiles(float sigma, float mean)
{
    std::fill(tile_sigma, tile_sigma + 256, sigma);
    std::fill(tile_mean, tile_mean + 256, mean);
}

int32_t padded3(const std::vector<int32_t>& v)
{
    std::vector<int32_t> out(9);
    z_filter3_padsmooth_w3(v.data(), 3, 3, out.data(), 3, 3, 1.0);
    return out[4];
}

TEST_F(ZoomFilters, PaddedRuleClassifiesAgainstTheThreshold)
{
    fill_tiles(2.55f, 13.0f);  // T = trunc(25.5f + 13 + 0.5) = 39, single precision
    EXPECT_EQ(padded3(nine({39}, 10)), (32 * 119 + 4) / 9);  // 39 is background
    EXPECT_EQ(padded3(nine({40}, 10)), 320);                 // one signal value is left out
    EXPECT_EQ(padded3(nine({40, 60}, 10)), 1600);            // two: their mean
    EXPECT_EQ(padded3(nine({-1, -1, -2}, 0)), -43);          // w negatives: their mean, (-128 - 1) / 3
    EXPECT_EQ(padded3(nine({-1, -1}, 0)), 0);                // w - 1 negatives: from the others
    EXPECT_EQ(padded3({1, 1, 1, 1, 2, 2, 2, 2, 2}), 50);     // (448 + 4) / 9

    // One signal value, no background and fewer than w negatives: 32 x that value.
    const std::vector<int32_t> pair = {40, -1};
    std::vector<int32_t> out(2);
    z_filter3_padsmooth_w3(pair.data(), 2, 1, out.data(), 2, 1, 1.0);
    EXPECT_EQ(out[0], 1280);

    fill_tiles(0.3f, 2.0f);  // T = 5
    EXPECT_EQ(padded3(nine({5, 5}, 0)), (320 + 4) / 9);
    EXPECT_EQ(padded3(nine({6, 6}, 0)), 192);
}

TEST_F(ZoomFilters, StaleTilesAreRecomputedBeforeFiltering)
{
    std::vector<int32_t> v(32 * 32, 4);
    std::vector<int32_t> out(32 * 32);
    for (float stale : {0.0f, -0.0f}) {
        fill_tiles(1.0f, 1.0f);
        tile_sigma[tile_stale_index] = stale;
        z_filter3_padsmooth_w3(v.data(), 32, 32, out.data(), 32, 32, 1.0);
        EXPECT_EQ(tile_sigma[0], 0.3f);
        EXPECT_EQ(tile_mean[0], 4.0f);
    }
    fill_tiles(1.0f, 1.0f);
    tile_sigma[tile_stale_index] = std::numeric_limits<float>::quiet_NaN();  // fresh
    z_filter3_padsmooth_w3(v.data(), 32, 32, out.data(), 32, 32, 1.0);
    EXPECT_EQ(tile_sigma[0], 1.0f);
}

TEST_F(ZoomFilters, WeakDataPicksSmallImageOrTileKernels)
{
    weak_data = 1;
    std::vector<int32_t> v(257 * 300, 3);
    std::vector<int32_t> out(257 * 300);
    image_mean = 3.0f;
    z_filter3(v.data(), 256, 300, out.data(), 0.5);
    EXPECT_EQ(tile_sigma[tile_stale_index], 0.0f);
    EXPECT_EQ(out[0], 96);
    padsmooth_sigma = 0.0f;
    z_filter3(v.data(), 257, 257, out.data(), 0.5);
    EXPECT_EQ(padsmooth_sigma, 0.0f);
    EXPECT_EQ(tile_sigma[tile_stale_index], 0.3f);
}

TEST_F(ZoomFilters, SmallImageThresholdFromTheImageSigma)
{
    std::vector<int32_t> v(9, 10);
    v[0] = v[1] = 20;
    std::vector<int32_t> out(9);
    image_mean = 10.0f;
    padsmooth_sigma = 1.0f;  // T = 12
    z_filter3_padsmooth_small(v.data(), 3, 3, out.data(), 3, 3, 3, 1.0);
    EXPECT_EQ(out[4], 640);
    padsmooth_sigma = std::numeric_limits<float>::quiet_NaN();  // no usable estimate: all background
    z_filter3_padsmooth_small(v.data(), 3, 3, out.data(), 3, 3, 3, 1.0);
    EXPECT_EQ(out[4], (32 * 110 + 4) / 9);
    padsmooth_sigma = 0.0f;  // computed from the valid values
    z_filter3_padsmooth_small(v.data(), 3, 3, out.data(), 3, 3, 3, 1.0);
    EXPECT_FLOAT_EQ(padsmooth_sigma, float(std::sqrt((1500.0 - 110.0 * 110.0 / 9) / 8)));
}

// 32 x a mean above 2^26 does not fit in 32 bits: it saturates, in the 64-bit
// tile kernel and in the small-image kernel alike.
TEST_F(ZoomFilters, LargePaddedValuesSaturate)
{
    weak_data = 1;
    data_max = 1 << 30;
    image_mean = float(1 << 30);
    for (int n : {100, 300}) {
        std::vector<int32_t> v(size_t(n) * n, 1 << 30);
        const int o = display_side(n, 0.25);
        std::vector<int32_t> out(size_t(o) * o);
        z_filter3(v.data(), n, n, out.data(), 0.25);
        for (int i = 0; i < o; i++)
            for (int j = 0; j < o; j++)  // but the bottom-left value, whose box starts before column 0
                if (i < o - 1 || j > 0) {
                    ASSERT_EQ(out[size_t(i) * o + j], INT32_MAX) << n << " " << i << "," << j;
                }
        EXPECT_EQ(out[size_t(o - 1) * o], 0);
    }
}

// ---------------------------------------------------- tile noise statistics

TEST_F(ZoomFilters, TileStatistics)
{
    std::vector<float> sigma(256), mean(256);
    // 32 x 32: 2 x 2 tiles; tile 0 holds 10, 12, 10, 12.
    std::vector<int32_t> v(32 * 32, 7);
    v[1] = v[33] = 12;
    v[0] = v[32] = 10;
    tile_noise_stats(v.data(), 32, 32, sigma.data(), mean.data());
    EXPECT_EQ(sigma[0], float(std::sqrt(4.0 / 3.0)));
    EXPECT_EQ(mean[0], 11.0f);
    EXPECT_EQ(sigma[1], 0.3f);  // flat
    EXPECT_EQ(mean[1], 7.0f);

    // 256 x 256: one far outlier among 256 values is left out by the second pass.
    std::vector<int32_t> big(256 * 256, 10);
    big[3 * 256 + 5] = 100000;
    tile_noise_stats(big.data(), 256, 256, sigma.data(), mean.data());
    EXPECT_EQ(sigma[0], 0.3f);
    EXPECT_EQ(mean[0], 10.0f);

    // Values below minval do not count; fewer than two accepted give 0.3 and 0.
    minval = 5;
    std::vector<int32_t> low(32 * 32, 1);
    low[0] = 9;
    tile_noise_stats(low.data(), 32, 32, sigma.data(), mean.data());
    EXPECT_EQ(sigma[0], 0.3f);
    EXPECT_EQ(mean[0], 0.0f);

    // An image under 16 rows has no tiles.
    std::vector<int32_t> flat(40 * 10, 50);
    tile_noise_stats(flat.data(), 40, 10, sigma.data(), mean.data());
    EXPECT_EQ(sigma[255], 0.3f);
    EXPECT_EQ(mean[255], 0.0f);
}

// A source of an image pass's size is shrunk on several threads without
// "-parallel": the values are the serial fixed-width kernel's on any number.
TEST_F(ZoomFilters, LargeSourcesShrinkAsTheSerialKernelOnAnyThreadCount)
{
    const int saved_threads = omp_get_max_threads();
    const int nx = 701, ny = 403;  // above the size image passes share
    std::vector<int32_t> v(size_t(nx) * ny);
    uint32_t x = 5;
    for (int32_t& value : v) {
        x = x * 1103515245u + 12345u;
        value = (x >> 8) % 97 == 0 ? 70000 : int32_t((x >> 12) % 200);
    }
    data_max = 70000;
    const struct {
        double scale;
        void (*serial)(const int32_t*, int, int, int32_t*, int, int, double, int);  // z_filter3's width there
    } cases[] = {{0.5, z_filter3_w3}, {0.3, z_filter3_w5}, {0.1, z_filter3_w11}, {0.05, z_filter3_w21}};
    for (const auto& c : cases) {
        const int ow = display_side(nx, c.scale), oh = display_side(ny, c.scale);
        std::vector<int32_t> want(size_t(ow) * oh);
        c.serial(v.data(), nx, ny, want.data(), ow, oh, c.scale, ovf_value);
        for (int flag : {0, 1})
            for (int threads : {1, 3, 8}) {
                parallel = flag;  // without it the machine's load may leave one thread
                omp_set_num_threads(threads);
                std::vector<int32_t> got(size_t(ow) * oh, -5);
                z_filter3(v.data(), nx, ny, got.data(), c.scale);
                EXPECT_TRUE(got == want) << "scale " << c.scale << ", " << threads << " threads, -parallel " << flag;
            }
    }
    omp_set_num_threads(saved_threads);
}

}  // namespace
