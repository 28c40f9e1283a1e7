// The naive reference of the zoom-out rules, checked first against the worked
// examples of the rules, then used to check every kernel of every width bit
// for bit: serial, parallel for every team size from 1 to 16, any width, 64-bit
// sums and the weak-data forms, on images with zeros, overloads and negatives.
// Outputs are guarded on both sides and sources sized exactly, so a write or a
// read outside them fails (under ASan for the reads).
#include "tests/display/zoom_reference.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/display_settings.h"
#include "core/run_modes.h"
#include "display/state.h"
#include "display/zoom/zoom_kernels.h"
#include "display/zoom_filters.h"
#include "tests/display/zoom_fixed_widths.h"

namespace {

using namespace zoom_reference;
using namespace zoom_widths;

using any_width_kernel = void (*)(const int32_t*, int, int, int32_t*, int, int, double, int, int);
using any_padded_kernel = void (*)(const int32_t*, int, int, int32_t*, int, int, int, double);

// The any-width forms at widths of their own and at the fixed widths.
const int any_widths[] = {3, 5, 9, 25, 27, 33, 41};

// An output buffer with guard cells on both sides.
struct guarded {
    static constexpr int32_t mark = -777777;
    static constexpr size_t pad = 8;
    std::vector<int32_t> cells;
    size_t n;
    explicit guarded(size_t count) : cells(count + 2 * pad, mark), n(count) {}
    int32_t* data() { return cells.data() + pad; }
    std::vector<int32_t> values() const
    {
        return std::vector<int32_t>(cells.begin() + long(pad), cells.begin() + long(pad + n));
    }
    bool intact() const
    {
        for (size_t k = 0; k < pad; k++)
            if (cells[k] != mark || cells[pad + n + k] != mark) return false;
        return true;
    }
};

// Deterministic images: zeros, overloads (at or above ovf), negatives and
// ordinary values below ovf, in proportions that make every rule fire.
struct value_mix {
    int32_t ovf;             // overload value
    int32_t ordinary_max;    // ordinary values lie in 0 .. ordinary_max
    int32_t overload_extra;  // overloads lie in ovf .. ovf + overload_extra
    int32_t negative_min;    // negatives lie in negative_min .. -1
};

const value_mix small_values = {150, 120, 1000, -7};
const value_mix large_values = {1500000000, 900000000, 600000000, -2000000000};

image mixed_image(int nx, int ny, uint32_t seed, const value_mix& mix)
{
    image im{nx, ny, std::vector<int32_t>(size_t(nx) * ny)};
    for (int32_t& x : im.v) {
        seed = seed * 1664525u + 1013904223u;
        const uint64_t r = seed >> 4;
        const uint32_t kind = (seed >> 27) % 20;
        if (kind < 4) x = 0;
        else if (kind < 6) x = mix.ovf + int32_t(r % (uint64_t(mix.overload_extra) + 1));
        else if (kind < 7) x = -1 - int32_t(r % uint64_t(-int64_t(mix.negative_min)));
        else x = int32_t(r % (uint64_t(mix.ordinary_max) + 1));
    }
    return im;
}

// Scales at which the dispatchers choose width w, and sizes from one pixel to
// several boxes, with fewer and more rows than threads.
std::vector<double> scales_for(int w)
{
    std::vector<double> s = {1.0 / (w - 1), 1.0 / w, 2.0 / (w - 1)};
    if (w == 3) s.push_back(1.0);
    return s;
}

std::vector<std::pair<int, int>> sizes_for(int w)
{
    return {{1, 1}, {2, 3}, {w - 1, 2 * w + 1}, {17, 9}, {3 * w + 2, 4 * w + 1}, {100, 1}, {64, 37}};
}

// Team sizes cycle through 1 .. 16 over the cases.
int next_team()
{
    static int calls = 0;
    return 1 + calls++ % 16;
}

class ZoomReference : public testing::Test {
protected:
    void SetUp() override
    {
        show_ovf = 1;
        debug = 0;
        minval = 0;
        data_min = -1000;
        data_max = 100000;
        // Tile tables of varied thresholds, fresh (no sigma below 0.3).
        for (int t = 0; t < 256; t++) {
            tile_sigma[t] = 0.3f + float((t * 37) % 23) / 10.0f;
            tile_mean[t] = float((t * 11) % 60);
        }
    }
    void TearDown() override
    {
        omp_set_num_threads(omp_get_num_procs());
        data_min = data_max = 0;
        tile_sigma[tile_stale_index] = 0.0f;
    }

    // The overload rule is on when data_max reaches ovf and show_ovf is set.
    static bool set_mode(bool special, int ovf)
    {
        show_ovf = special ? 1 : 0;
        data_max = special ? ovf : ovf - 1;
        return special;
    }
};

// ------------------------------------------------- the reference itself

std::vector<int32_t> nine(std::initializer_list<int32_t> first, int32_t rest)
{
    std::vector<int32_t> v(first);
    v.resize(9, rest);
    return v;
}

// The middle value of a 3 x 3 image at scale 1: the box is the whole image.
int32_t plain3(const std::vector<int32_t>& v, bool special, int ovf)
{
    const image im{3, 3, v};
    return plain_value(im, {{3, 1.0, false}, plain_border::copy, special, ovf}, 1, 1);
}

int32_t padded3(const std::vector<int32_t>& v, float sigma, float mean)
{
    std::vector<float> s(256, sigma), m(256, mean);
    const image im{3, 3, v};
    return padded_value(im, {{3, 1.0, false}, s.data(), m.data(), 0}, 1, 1, 3, 3);
}

TEST_F(ZoomReference, PlainRuleGivesTheWorkedExamples)
{
    struct example {
        std::vector<int32_t> box;
        bool special;
        int ovf;
        int32_t value;
    };
    const example examples[] = {
        {nine({5}, 1), true, 65000, 1},  // 13 / 9
        {nine({6}, 1), true, 65000, 2},  // 14 / 9
        {nine({-5}, -1), true, 65000, -1},
        {nine({-6}, -1), true, 65000, -2},
        {nine({70000}, 100), true, 65000, 7867},  // one overload averaged away
        {nine({70000, 70000, 70000}, 100), true, 65000, 65000},
        {nine({0, 0, 0}, 100), true, 65000, 0},
        {nine({0, 0}, 100), true, 65000, 78},
        {nine({0, 0, 0, 70000, 70000, 70000, 70000}, 100), true, 65000, 65000},
        {nine({0, 0, 0, 70000, 70000, 70000}, 100), true, 65000, 0},  // equal counts give 0
        {nine({5000, 5000, 5000}, 1), true, 1000, 1667},               // mean above the overload value
        {nine({1000, 1000, 1000}, 1), false, 1000, 334},               // overloads not counted
        {nine({0, 0, 0, 1000, 1000, 1000, 1000}, 1), false, 1000, 0},
    };
    for (const example& e : examples) EXPECT_EQ(plain3(e.box, e.special, e.ovf), e.value);

    // A clipped box: output (0, 4) of a 5 x 5 image averages six values, 104.5 -> 105;
    // sums of 1 and -1 over two values round away from zero.
    image grid{5, 5, std::vector<int32_t>(25)};
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++) grid.v[size_t(y) * 5 + x] = 100 * y + x + 1;
    const plain_setup at_one = {{3, 1.0, false}, plain_border::copy, true, 65000};
    EXPECT_EQ(plain_value(grid, at_one, 0, 4), 105);
    const plain_setup off = {{3, 1.0, false}, plain_border::copy, false, 65000};
    EXPECT_EQ(plain_value(image{2, 1, {1, 0}}, off, 0, 0), 1);    // 1 / 2 -> 1
    EXPECT_EQ(plain_value(image{2, 1, {-1, 0}}, off, 0, 0), -1);  // -1 / 2 -> -1
}

TEST_F(ZoomReference, BoxStartsAndBordersOfTheWorkedExamples)
{
    // W = 27 at 1/26: d = 1, output (1, 1) covers rows and columns 13 .. 39.
    EXPECT_EQ((geometry{27, 1.0 / 26, false}).start(1), 13);
    EXPECT_EQ((geometry{27, 1.0 / 26, false}).band(), 1);
    EXPECT_EQ((geometry{27, 1.0 / 26, true}).start(0), -12);  // trunc(-12.5)
    // W = 33 at 1/31.5: single precision starts row 1 at 15, double at 16.
    EXPECT_EQ((geometry{33, 1.0 / 31.5, true}).start(1), 15);
    EXPECT_EQ((geometry{33, 1.0 / 31.5, false}).start(1), 16);
    // W = 3: trunc(-0.5) = 0, the first box starts at row 0.
    EXPECT_EQ((geometry{3, 0.5, false}).start(0), 0);

    image rows{200, 200, std::vector<int32_t>(200 * 200)};
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 200; x++) rows.v[size_t(y) * 200 + x] = y + 1;
    const plain_setup single = {{33, 1.0 / 31.5, true}, plain_border::zero, false, 65000};
    const plain_setup twice = {{33, 1.0 / 31.5, false}, plain_border::zero, false, 65000};
    EXPECT_EQ(plain_value(rows, single, 1, 3), 32);
    EXPECT_EQ(plain_value(rows, twice, 1, 3), 33);
    EXPECT_EQ(plain_value(rows, single, 1, 0), 0);
    EXPECT_EQ(plain_value(rows, single, 0, 3), 0);

    // W = 5 at 1/4 on (x + 2y) mod 50: the width-specialised plain border copies
    // row 0 at trunc(j / s) and column 0 of the box's first row; the weak-data
    // border does the same times 32 above the edge band and gives 0 in it.
    image ramp{300, 300, std::vector<int32_t>(300 * 300)};
    for (int y = 0; y < 300; y++)
        for (int x = 0; x < 300; x++) ramp.v[size_t(y) * 300 + x] = (x + 2 * y) % 50;
    const geometry g{5, 0.25, false};
    const plain_setup copy = {g, plain_border::copy, false, 65000};
    std::vector<float> s(256, 1.0f), m(256, 10.0f);
    const padded_setup pad = {g, s.data(), m.data(), 0};
    const int out = display_side(300, 0.25);  // 75, d = 1
    EXPECT_EQ(plain_value(ramp, copy, 0, 7), ramp.at(28, 0));
    EXPECT_EQ(plain_value(ramp, copy, 9, 0), ramp.at(0, g.start(9)));
    EXPECT_EQ(padded_value(ramp, pad, 0, 7, out, out), 32 * ramp.at(28, 0));
    EXPECT_EQ(padded_value(ramp, pad, 9, 0, out, out), 32 * ramp.at(0, g.start(9)));
    EXPECT_EQ(padded_value(ramp, pad, out - 1, 0, out, out), 0);
}

TEST_F(ZoomReference, WeakDataRuleGivesTheWorkedExamples)
{
    // Tile sigma 2.55 and mean 13 (single precision): 10 sigma = 25.5, T = 39,
    // so 39 is background. The same sum in double precision gives 38, which
    // would make 39 a lone signal value and the box the mean of the others.
    const float sigma = 2.55f, mean = 13.0f;
    EXPECT_EQ(tile_threshold(&sigma, &mean, 1, 1, 0, 0), 39);
    EXPECT_EQ(int(std::trunc(10.0 * double(sigma) + double(mean) + 0.5)), 38);
    EXPECT_EQ(padded3(nine({39}, 10), sigma, mean), (32 * 119 + 4) / 9);
    EXPECT_NE(padded3(nine({39}, 10), sigma, mean), 320);  // what T = 38 would give
    EXPECT_EQ(padded3(nine({40}, 10), sigma, mean), 320);  // one signal value left out
    EXPECT_EQ(padded3(nine({40, 60}, 10), sigma, mean), 1600);

    EXPECT_EQ(padded3(nine({-1, -1, -2}, 0), 0.3f, 2.0f), -43);  // (-128 - 1) / 3
    EXPECT_EQ(padded3(nine({-1, -1}, 0), 0.3f, 2.0f), 0);        // w - 1 negatives: the others
    EXPECT_EQ(padded3({1, 1, 1, 1, 2, 2, 2, 2, 2}, 0.3f, 2.0f), 50);  // (448 + 4) / 9
    EXPECT_EQ(padded3(nine({5, 5}, 0), 0.3f, 2.0f), (320 + 4) / 9);   // T = 5: background
    EXPECT_EQ(padded3(nine({6, 6}, 0), 0.3f, 2.0f), 192);             // 6 is signal
    // One signal value, no background, fewer than w negatives: 32 times it.
    std::vector<float> s(256, 2.55f), m(256, 13.0f);
    EXPECT_EQ(padded_value(image{2, 1, {40, -1}}, {{3, 1.0, false}, s.data(), m.data(), 0}, 0, 0, 2, 1), 1280);
}

// ------------------------------------------------- kernels against it

TEST_F(ZoomReference, FixedWidthPlainKernelsSerialAndParallel)
{
    for (const fixed_width& k : fixed_widths)
        for (double scale : scales_for(k.w))
            for (auto [nx, ny] : sizes_for(k.w))
                for (bool special : {true, false}) {
                    set_mode(special, small_values.ovf);
                    const image im = mixed_image(nx, ny, uint32_t(nx * 31 + ny + k.w), small_values);
                    const int ow = display_side(nx, scale), oh = display_side(ny, scale);
                    const std::vector<int32_t> want =
                        plain(im, {{k.w, scale, false}, plain_border::copy, special, small_values.ovf}, ow, oh);
                    guarded serial(want.size()), par(want.size());
                    k.serial(im.v.data(), nx, ny, serial.data(), ow, oh, scale, small_values.ovf);
                    const int team = next_team();
                    omp_set_num_threads(team);
                    k.par(im.v.data(), nx, ny, par.data(), ow, oh, scale, small_values.ovf);
                    const std::string where = "W=" + std::to_string(k.w) + " s=" + std::to_string(scale) + " " +
                                              std::to_string(nx) + "x" + std::to_string(ny) +
                                              (special ? " overload rule" : "") + " T=" + std::to_string(team);
                    ASSERT_EQ(serial.values(), want) << where;
                    ASSERT_EQ(par.values(), want) << where;
                    ASSERT_TRUE(serial.intact() && par.intact()) << where;
                }
}

TEST_F(ZoomReference, AnyWidthPlainKernelsIn32And64Bits)
{
    struct form {
        const char* name;
        any_width_kernel kernel;
        bool single;             // single-precision starts (the parallel forms)
        bool wide_sums;          // 64-bit sums: also given values whose sums leave 32 bits
        std::vector<int> widths;
    };
    const std::vector<int> all(std::begin(any_widths), std::end(any_widths));
    const form forms[] = {
        {"z_filter3_wn", z_filter3_wn, false, false, all},
        {"z_filter3_wn_long", z_filter3_wn_long, false, true, all},
        {"z_filter3_wn_par", z_filter3_wn_par, true, false, {3, 27, 33}},
        {"z_filter3_wn_long_par", z_filter3_wn_long_par, true, true, {5, 27, 41}},
    };
    for (const form& f : forms)
        for (int w : f.widths)
            for (double scale : scales_for(w))
                for (auto [nx, ny] : sizes_for(w))
                    for (bool special : {true, false})
                        for (const value_mix* mix : {&small_values, &large_values}) {
                            if (mix == &large_values && !f.wide_sums) continue;
                            set_mode(special, mix->ovf);
                            const image im = mixed_image(nx, ny, uint32_t(nx + 7 * ny + w), *mix);
                            const int ow = display_side(nx, scale), oh = display_side(ny, scale);
                            const std::vector<int32_t> want = plain(
                                im, {{w, scale, f.single}, plain_border::zero, special, mix->ovf}, ow, oh);
                            guarded got(want.size());
                            const int team = next_team();
                            omp_set_num_threads(team);
                            f.kernel(im.v.data(), nx, ny, got.data(), w, ow, scale, oh, mix->ovf);
                            ASSERT_EQ(got.values(), want)
                                << f.name << " W=" << w << " s=" << scale << " " << nx << "x" << ny
                                << (special ? " overload rule" : "") << " ovf=" << mix->ovf << " T=" << team;
                            ASSERT_TRUE(got.intact()) << f.name;
                        }
}

TEST_F(ZoomReference, WeakDataKernelsOfEveryForm)
{
    // Values around the tile thresholds (means 0 .. 59, sigmas 0.3 .. 2.5).
    const value_mix weak = {90, 70, 900, -7};
    for (const fixed_width& k : fixed_widths)
        for (double scale : scales_for(k.w))
            for (auto [nx, ny] : sizes_for(k.w)) {
                const image im = mixed_image(nx, ny, uint32_t(3 * nx + ny + k.w), weak);
                const int ow = display_side(nx, scale), oh = display_side(ny, scale);
                const std::vector<int32_t> want =
                    padded(im, {{k.w, scale, false}, tile_sigma, tile_mean, 0}, ow, oh);
                guarded fixed(want.size()), any(want.size()), wide(want.size());
                k.padded(im.v.data(), nx, ny, fixed.data(), ow, oh, scale);
                z_filter3_padsmooth(im.v.data(), nx, ny, any.data(), k.w, ow, oh, scale);
                z_filter3_padsmooth_long(im.v.data(), nx, ny, wide.data(), k.w, ow, oh, scale);
                const std::string where =
                    "W=" + std::to_string(k.w) + " s=" + std::to_string(scale) + " " + std::to_string(nx) + "x" +
                    std::to_string(ny);
                ASSERT_EQ(fixed.values(), want) << where;
                ASSERT_EQ(any.values(), want) << where;
                ASSERT_EQ(wide.values(), want) << where;
                ASSERT_TRUE(fixed.intact() && any.intact() && wide.intact()) << where;
            }

    struct form {
        const char* name;
        any_padded_kernel kernel;
        bool flat;  // the small-image kernel's one threshold
    };
    const form forms[] = {{"z_filter3_padsmooth", z_filter3_padsmooth, false},
                          {"z_filter3_padsmooth_long", z_filter3_padsmooth_long, false},
                          {"z_filter3_padsmooth_small", z_filter3_padsmooth_small, true}};
    for (const form& f : forms)
        for (int w : any_widths)
            for (double scale : scales_for(w))
                for (auto [nx, ny] : sizes_for(w))
                    for (const value_mix* mix : {&weak, &large_values}) {
                        if (mix == &large_values && f.kernel == z_filter3_padsmooth) continue;
                        padsmooth_sigma = 4.5f;
                        image_mean = 30.25f;
                        const image im = mixed_image(nx, ny, uint32_t(nx * 5 + ny + w), *mix);
                        const int ow = display_side(nx, scale), oh = display_side(ny, scale);
                        const padded_setup setup = {{w, scale, false},
                                                    f.flat ? nullptr : tile_sigma,
                                                    f.flat ? nullptr : tile_mean,
                                                    threshold(2.0f * 4.5f + 30.25f)};
                        const std::vector<int32_t> want = padded(im, setup, ow, oh);
                        guarded got(want.size());
                        f.kernel(im.v.data(), nx, ny, got.data(), w, ow, oh, scale);
                        ASSERT_EQ(got.values(), want) << f.name << " W=" << w << " s=" << scale << " " << nx
                                                      << "x" << ny << " ovf=" << mix->ovf;
                        ASSERT_TRUE(got.intact()) << f.name;
                    }
}

// A 2048 x 2048 frame of values between 2^31 / 25 and 2^31 - 1, so that
// every box of 25 or more values sums past 2^31 (a summed or integrated
// 32-bit frame holds such values), through every kernel, each given the
// frame's statistics as a loaded frame has them: each equals the reference's
// 64-bit sums.
image full_range_frame()
{
    const int side = 2048;
    image im{side, side, std::vector<int32_t>(size_t(side) * side)};
    uint32_t seed = 12345u;
    const int32_t low = INT32_MAX / 25;
    for (int32_t& x : im.v) {
        seed = seed * 1664525u + 1013904223u;
        x = low + int32_t(seed % uint32_t(INT32_MAX - low));
    }
    return im;
}

TEST_F(ZoomReference, EveryKernelSumsFullRangeValuesExactly)
{
    const image im = full_range_frame();
    const int side = im.nx;
    data_min = *std::min_element(im.v.begin(), im.v.end());
    data_max = *std::max_element(im.v.begin(), im.v.end());
    show_ovf = 0;
    const int ovf = INT32_MAX;
    for (const fixed_width& k : fixed_widths) {
        const double scale = 1.0 / k.w;
        const int ow = display_side(side, scale), oh = display_side(side, scale);
        const std::vector<int32_t> want = plain(im, {{k.w, scale, false}, plain_border::copy, false, ovf}, ow, oh);
        guarded serial(want.size()), par(want.size());
        k.serial(im.v.data(), side, side, serial.data(), ow, oh, scale, ovf);
        k.par(im.v.data(), side, side, par.data(), ow, oh, scale, ovf);
        ASSERT_EQ(serial.values(), want) << "W=" << k.w;
        ASSERT_EQ(par.values(), want) << "W=" << k.w;
        // Every value is signal against these thresholds: 32 x its mean, saturated.
        const std::vector<int32_t> weak = padded(im, {{k.w, scale, false}, tile_sigma, tile_mean, 0}, ow, oh);
        guarded fixed(weak.size());
        k.padded(im.v.data(), side, side, fixed.data(), ow, oh, scale);
        ASSERT_EQ(fixed.values(), weak) << "W=" << k.w;
        ASSERT_TRUE(serial.intact() && par.intact() && fixed.intact()) << "W=" << k.w;
    }
    struct form {
        const char* name;
        any_width_kernel kernel;
        bool single;  // single-precision starts (the parallel forms)
    };
    const form forms[] = {{"z_filter3_wn", z_filter3_wn, false},
                          {"z_filter3_wn_long", z_filter3_wn_long, false},
                          {"z_filter3_wn_par", z_filter3_wn_par, true},
                          {"z_filter3_wn_long_par", z_filter3_wn_long_par, true}};
    for (int w : {5, 27}) {
        const double scale = 1.0 / w;
        const int ow = display_side(side, scale), oh = display_side(side, scale);
        for (const form& f : forms) {
            const std::vector<int32_t> want = plain(im, {{w, scale, f.single}, plain_border::zero, false, ovf}, ow, oh);
            guarded got(want.size());
            f.kernel(im.v.data(), side, side, got.data(), w, ow, scale, oh, ovf);
            ASSERT_EQ(got.values(), want) << f.name << " W=" << w;
            ASSERT_TRUE(got.intact()) << f.name;
        }
        const std::vector<int32_t> weak = padded(im, {{w, scale, false}, tile_sigma, tile_mean, 0}, ow, oh);
        for (any_padded_kernel kernel : {z_filter3_padsmooth, z_filter3_padsmooth_long}) {
            guarded got(weak.size());
            kernel(im.v.data(), side, side, got.data(), w, ow, oh, scale);
            ASSERT_EQ(got.values(), weak) << "weak data W=" << w;
        }
    }
}

// The same frame under statistics that do not describe it (data_max 65535):
// the kernels named for 32-bit sums then sum in 32 bits and their values are
// wrong, but no operation overflows (the sanitizer tree watches) and every
// write stays inside the output.
TEST_F(ZoomReference, StaleStatisticsCostNoOverflow)
{
    const image im = full_range_frame();
    const int side = im.nx;
    data_min = 0;
    data_max = 65535;
    show_ovf = 1;
    for (const fixed_width& k : fixed_widths) {
        const double scale = 1.0 / k.w;
        const int ow = display_side(side, scale), oh = display_side(side, scale);
        guarded serial(size_t(ow) * oh), par(size_t(ow) * oh), weak(size_t(ow) * oh);
        k.serial(im.v.data(), side, side, serial.data(), ow, oh, scale, 65535);
        k.par(im.v.data(), side, side, par.data(), ow, oh, scale, 65535);
        k.padded(im.v.data(), side, side, weak.data(), ow, oh, scale);
        ASSERT_TRUE(serial.intact() && par.intact() && weak.intact()) << "W=" << k.w;
    }
    for (int w : {5, 27}) {
        const double scale = 1.0 / w;
        const int ow = display_side(side, scale), oh = display_side(side, scale);
        for (any_width_kernel kernel : {z_filter3_wn, z_filter3_wn_par}) {
            guarded got(size_t(ow) * oh);
            kernel(im.v.data(), side, side, got.data(), w, ow, scale, oh, 65535);
            ASSERT_TRUE(got.intact()) << "W=" << w;
        }
        guarded got(size_t(ow) * oh);
        z_filter3_padsmooth(im.v.data(), side, side, got.data(), w, ow, oh, scale);
        ASSERT_TRUE(got.intact()) << "weak data W=" << w;
    }
}

// Every team size from 1 to 16 on shapes that stress the row sharing: more
// rows than threads, fewer rows than threads, and only edge-band rows.
TEST_F(ZoomReference, ParallelFormsForEveryTeamSize)
{
    struct shape {
        int nx, ny;
    };
    for (const fixed_width& k : fixed_widths) {
        const double scale = 1.0 / k.w;
        for (const shape sh : {shape{20 * k.w + 3, 17 * k.w + 5}, shape{9 * k.w, 5 * k.w}, shape{40, 2}}) {
            const image im = mixed_image(sh.nx, sh.ny, uint32_t(sh.nx + k.w), small_values);
            const int ow = display_side(sh.nx, scale), oh = display_side(sh.ny, scale);
            set_mode(true, small_values.ovf);
            const std::vector<int32_t> want =
                plain(im, {{k.w, scale, false}, plain_border::copy, true, small_values.ovf}, ow, oh);
            for (int team = 1; team <= 16; team++) {
                omp_set_num_threads(team);
                guarded got(want.size());
                k.par(im.v.data(), sh.nx, sh.ny, got.data(), ow, oh, scale, small_values.ovf);
                ASSERT_EQ(got.values(), want) << "W=" << k.w << " " << sh.nx << "x" << sh.ny << " T=" << team;
                ASSERT_TRUE(got.intact());
            }
        }
    }
    for (int w : {27, 33}) {
        const double scale = 1.0 / (w - 1.5);
        for (const shape sh : {shape{400, 300}, shape{120, 12}}) {
            const image im = mixed_image(sh.nx, sh.ny, uint32_t(sh.ny + w), small_values);
            const int ow = display_side(sh.nx, scale), oh = display_side(sh.ny, scale);
            set_mode(true, small_values.ovf);
            const std::vector<int32_t> want =
                plain(im, {{w, scale, true}, plain_border::zero, true, small_values.ovf}, ow, oh);
            for (int team = 1; team <= 16; team++) {
                omp_set_num_threads(team);
                guarded a(want.size()), b(want.size());
                z_filter3_wn_par(im.v.data(), sh.nx, sh.ny, a.data(), w, ow, scale, oh, small_values.ovf);
                z_filter3_wn_long_par(im.v.data(), sh.nx, sh.ny, b.data(), w, ow, scale, oh, small_values.ovf);
                ASSERT_EQ(a.values(), want) << "W=" << w << " " << sh.nx << "x" << sh.ny << " T=" << team;
                ASSERT_EQ(b.values(), want) << "W=" << w << " " << sh.nx << "x" << sh.ny << " T=" << team;
                ASSERT_TRUE(a.intact() && b.intact());
            }
        }
    }
}

}  // namespace
