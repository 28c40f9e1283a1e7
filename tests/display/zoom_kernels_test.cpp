// The zoom-out kernels' border and edge-band behaviour on hand-made cases and
// the any-width parallel forms against the serial ones (the rules themselves
// are checked against the reference in zoom_reference_test.cpp). Buffers are
// sized exactly, so a read or write outside them fails under ASan.
#include "display/zoom/zoom_kernels.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/display_settings.h"
#include "core/run_modes.h"
#include "display/state.h"
#include "display/zoom_filters.h"
#include "tests/display/zoom_fixed_widths.h"

namespace {

using namespace zoom_widths;

struct image {
    int nx, ny;
    std::vector<int32_t> v;
    int32_t at(int x, int y) const { return v[size_t(y) * nx + x]; }
};

// Deterministic mix of zeros, overloads (>= 150), negatives and ordinary counts.
image noisy_image(int nx, int ny, uint32_t seed)
{
    image im{nx, ny, std::vector<int32_t>(size_t(nx) * ny)};
    for (auto& x : im.v) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t r = seed >> 8;
        const uint32_t kind = r % 20;
        x = kind < 4 ? 0 : kind == 4 ? 150 + int32_t(r % 1000) : kind == 5 ? -int32_t(r % 7) - 1 : int32_t(r % 120);
    }
    return im;
}

// Box start of output index k (the kernels' double-precision rule).
int box_start(int k, double scale, int w) { return int(double(k) / scale - (w - 1) / 2 + 0.5); }

class ZoomKernels : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_min = 0;
        data_max = 1000;
        ovf_value = 150;
        show_ovf = 1;
        debug = 0;
        minval = 0;
        tile_sigma[tile_stale_index] = 0.0f;
    }
    void TearDown() override
    {
        omp_set_num_threads(omp_get_num_procs());
        ovf_value = 65000;
        data_max = 0;
    }
};

// An output larger than the scale implies sends boxes past the image: they are
// clipped to what lies inside, never read outside it.
TEST_F(ZoomKernels, OversizedOutputStaysInsideTheSource)
{
    const image im = noisy_image(9, 7, 5);
    for (const fixed_width& c : fixed_widths) {
        const double s = 1.0 / c.w;
        std::vector<int32_t> out(size_t(9) * 7);
        c.serial(im.v.data(), 9, 7, out.data(), 9, 7, s, ovf_value);
        c.par(im.v.data(), 9, 7, out.data(), 9, 7, s, ovf_value);
        c.padded(im.v.data(), 9, 7, out.data(), 9, 7, s);
        z_filter3_wn(im.v.data(), 9, 7, out.data(), c.w, 9, s, 7, ovf_value);
        z_filter3_wn_par(im.v.data(), 9, 7, out.data(), c.w, 9, s, 7, ovf_value);
        EXPECT_EQ(out.back(), 0);  // its box lies wholly beyond the image
    }
}

// Only the out_w x out_h values are written, also when every row is in the
// edge band (out_h <= d) and no row is shared among threads.
TEST_F(ZoomKernels, EdgeBandOnlyOutputsWriteExactlyTheirValues)
{
    struct edge_case {
        int w, nx, ny;
        double s;
    };
    for (const edge_case e : {edge_case{3, 40, 2, 0.5}, edge_case{27, 120, 12, 1.0 / 12}}) {
        const image im = noisy_image(e.nx, e.ny, 11);
        const int ow = display_side(e.nx, e.s), oh = display_side(e.ny, e.s);
        ASSERT_EQ(oh, 1);
        for (int team : {1, 4}) {
            omp_set_num_threads(team);
            std::vector<int32_t> buf(size_t(ow) * oh + 2, -1234);
            if (e.w == 3)
                z_filter3_w3_par(im.v.data(), e.nx, e.ny, buf.data() + 1, ow, oh, e.s, ovf_value);
            else
                z_filter3_wn_par(im.v.data(), e.nx, e.ny, buf.data() + 1, e.w, ow, e.s, oh, ovf_value);
            EXPECT_EQ(buf.front(), -1234);
            EXPECT_EQ(buf.back(), -1234);
            if (e.w == 27) {  // the row starts before row 0: all zeros
                EXPECT_TRUE(std::all_of(buf.begin() + 1, buf.end() - 1, [](int32_t v) { return v == 0; }));
            }
        }
    }
}

// At scales whose reciprocal is a power of two the single-precision box starts
// are exact, so the parallel any-width forms give the serial values.
TEST_F(ZoomKernels, AnyWidthParallelEqualsSerialWhereStartsAreExact)
{
    for (double s : {1.0 / 32, 1.0 / 64}) {
        const int w = z_filter3_width(s);
        for (auto [nx, ny] : {std::pair{300, 201}, std::pair{40, 700}, std::pair{5, 5}}) {
            const image im = noisy_image(nx, ny, uint32_t(nx));
            const int ow = display_side(nx, s), oh = display_side(ny, s);
            std::vector<int32_t> a(size_t(ow) * oh), b(size_t(ow) * oh), c(size_t(ow) * oh), d(size_t(ow) * oh);
            z_filter3_wn(im.v.data(), nx, ny, a.data(), w, ow, s, oh, ovf_value);
            z_filter3_wn_long(im.v.data(), nx, ny, c.data(), w, ow, s, oh, ovf_value);
            for (int team : {1, 3, 16}) {
                omp_set_num_threads(team);
                z_filter3_wn_par(im.v.data(), nx, ny, b.data(), w, ow, s, oh, ovf_value);
                z_filter3_wn_long_par(im.v.data(), nx, ny, d.data(), w, ow, s, oh, ovf_value);
                ASSERT_EQ(a, b) << "W=" << w << " " << nx << "x" << ny << " T=" << team;
                ASSERT_EQ(c, d);
                ASSERT_EQ(a, c);
            }
        }
    }
}

// W = 33 at 1/31.5: single precision puts output row 1 on source rows 15..47.
TEST_F(ZoomKernels, AnyWidthParallelUsesSinglePrecisionStarts)
{
    image im{200, 200, std::vector<int32_t>(200 * 200)};
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 200; x++) im.v[size_t(y) * 200 + x] = y + 1;
    const double s = 1.0 / 31.5;
    const int ow = display_side(200, s), oh = display_side(200, s);
    std::vector<int32_t> par(size_t(ow) * oh), serial(size_t(ow) * oh);
    z_filter3_wn_par(im.v.data(), 200, 200, par.data(), 33, ow, s, oh, ovf_value);
    z_filter3_wn(im.v.data(), 200, 200, serial.data(), 33, ow, s, oh, ovf_value);
    for (int j = 0; j < ow; j++) {
        EXPECT_EQ(par[j], 0);
        EXPECT_EQ(serial[j], 0);
        EXPECT_EQ(par[size_t(ow) + j], j == 0 ? 0 : 32);
        EXPECT_EQ(serial[size_t(ow) + j], j == 0 ? 0 : 33);
    }
}

// 729 x 3000000 does not fit in 32 bits; the 64-bit body averages it exactly.
TEST_F(ZoomKernels, LongParallelBodyAveragesLargeValues)
{
    const image im{60, 60, std::vector<int32_t>(3600, 3000000)};
    data_max = 3000000;
    for (int ovf_on = 0; ovf_on < 2; ovf_on++) {
        show_ovf = ovf_on;
        const double s = 1.0 / 26;
        const int ow = display_side(60, s), oh = display_side(60, s);
        std::vector<int32_t> out(size_t(ow) * oh);
        z_filter3_wn_long_par(im.v.data(), 60, 60, out.data(), 27, ow, s, oh, ovf_value);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[size_t(ow) + 1], 3000000);
    }
}

// W >= 5 in the padded kernels: row 0 is 32 x sampled row 0 (edge columns
// included); column 0 is 32 x the first value of the box's row above the edge
// band and 0 in it.
TEST_F(ZoomKernels, PaddedBordersRepeatSourceAboveTheEdgeBand)
{
    image im{300, 300, std::vector<int32_t>(300 * 300)};
    for (int y = 0; y < 300; y++)
        for (int x = 0; x < 300; x++) im.v[size_t(y) * 300 + x] = (x + 2 * y) % 50;
    const double s = 0.25;  // W = 5, d = 1
    const int ow = display_side(300, s), oh = display_side(300, s);
    std::vector<int32_t> out(size_t(ow) * oh);
    z_filter3_padsmooth_w5(im.v.data(), 300, 300, out.data(), ow, oh, s);
    for (int j = 0; j < ow; j++) EXPECT_EQ(out[j], 32 * im.at(int(j / s), 0)) << j;
    for (int i = 1; i < oh - 1; i++) EXPECT_EQ(out[size_t(i) * ow], 32 * im.at(0, box_start(i, s, 5))) << i;
    EXPECT_EQ(out[size_t(oh - 1) * ow], 0);
}

}  // namespace
