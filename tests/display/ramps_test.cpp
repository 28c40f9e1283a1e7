/*
 * Checks the heat, gray and rainbow colour tables against values worked out beforehand, along with
 * pixel packing for TrueColor masks and the stretching and interpolation of ramp positions. The
 * build helper sets the global colour options and then has init_colors fill color_table, which at
 * and expect_rgb read back. Table, options and masks are shared globals, so a test has to copy out
 * what it wants to compare before it builds again.
 */
#include "display/ramps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/display_settings.h"
#include "display/state.h"

namespace {

struct rgb {
    int r, g, b;
};

void build(int n, int scheme, float a, bool readonly, bool invert = false)
{
    readonly_colormap = readonly;
    invert_colors = invert;
    ncolors = n;
    std::vector<unsigned long> cells(n);
    for (int i = 0; i < n; i++) cells[i] = 100 + i;
    init_colors(color_table, n, cells.data(), scheme, a, 1.0f);
}

rgb at(int i) { return {color_table[i].red, color_table[i].green, color_table[i].blue}; }

void expect_rgb(int i, rgb want, const char* what)
{
    rgb got = at(i);
    EXPECT_EQ(got.r, want.r) << what << " entry " << i;
    EXPECT_EQ(got.g, want.g) << what << " entry " << i;
    EXPECT_EQ(got.b, want.b) << what << " entry " << i;
}

}  // namespace

TEST(ColourRamps, GrayAtDefaultContrast)
{
    build(64, 1, 1.3f, false);
    const int entries[] = {0, 1, 31, 62, 63};
    // Entry i is 65535 * (1 - x / 1.3) with x = i / 63: for 31 that is 0.62149 * 65535 = 40729.
    // The formula would leave 15123 at entry 63, but the last entry is forced to black.
    const int values[] = {65535, 64735, 40729, 15924, 0};
    for (int k = 0; k < 5; k++) expect_rgb(entries[k], {values[k], values[k], values[k]}, "gray");
    EXPECT_EQ(color_table[5].pixel, 105u);
    EXPECT_EQ(color_table[5].flags, 7);
    EXPECT_EQ(ramp_red[31], 40729.0);
}

TEST(ColourRamps, GrayBelowUnitAlphaReachesBlackAtAlpha)
{
    build(11, 1, 0.5f, false);
    expect_rgb(0, {65535, 65535, 65535}, "gray 0.5");
    // With 11 entries x is i / 10, so entry 4 gets 1 - 0.4 / 0.5 = 0.2 of full scale, 13107.
    EXPECT_EQ(at(4).r, int(std::pow(1.0 - 0.4f / 0.5, 1.0) * 65535 + 0.5));
    for (int i = 5; i < 11; i++) EXPECT_EQ(at(i).r, 0) << i;
}

TEST(ColourRamps, HeatThirdsOnBothVisualKinds)
{
    build(64, 0, 1.3f, false);
    // Writable cells climb in steps of 3 / 63: 30 / 63 * 65535 = 31207. Read-only ones use 3 / 64,
    // so entry 10 becomes 30720 and entry 21 stops at 63 / 64, short of full red.
    expect_rgb(10, {31207, 0, 0}, "heat rw");
    expect_rgb(21, {65535, 0, 0}, "heat rw");
    expect_rgb(22, {65535, 3120, 0}, "heat rw");
    expect_rgb(43, {65535, 65535, 3120}, "heat rw");
    expect_rgb(0, {0, 0, 0}, "heat rw");
    expect_rgb(63, {65535, 65535, 65535}, "heat rw");
    build(64, 0, 1.3f, true);
    expect_rgb(10, {30720, 0, 0}, "heat ro");
    expect_rgb(21, {64511, 0, 0}, "heat ro");
    expect_rgb(22, {65535, 3072, 0}, "heat ro");
}

TEST(ColourRamps, RainbowEndsAndPieces)
{
    for (float a : {0.5f, 1.3f, 4.0f}) {
        build(64, 2, a, false);
        expect_rgb(0, {0, 0, 0}, "rainbow start");
        expect_rgb(63, {65535, 0, 0}, "rainbow end");
    }
    // 101 entries make x whole hundredths, and alpha 1.3 leaves the curves unscaled.
    build(101, 2, 1.3f, false);
    // The pieces are the parabolas through their knots.
    auto near = [](int got, double fraction) { EXPECT_NEAR(got, fraction * 65535, 2.0); };
    for (int i : {10, 35, 50, 60, 90}) {
        double x = i / 100.0;
        near(at(i).g, 4 * x * (1 - x));
        if (x > 0.3) near(at(i).r, -16.0 / 7 * x * x + 22.0 / 5 * x - 39.0 / 35);
        if (x > 0.15 && x < 0.8) near(at(i).b, -87.0 / 26 * x * x + 853.0 / 520 * x + 539.0 / 650);
    }
    near(at(5).b, 0.8);
    near(at(15).b, 1.0);
    for (int i = 80; i < 100; i++) EXPECT_EQ(at(i).b, 0) << i;
    for (int i = 1; i <= 30; i++) EXPECT_EQ(at(i).r, 0) << i;
    // Above the default alpha every channel's floor rises to (b - 1) / b.
    build(101, 2, 2.6f, false);
    // Here b is 2.6 / 1.3 = 2, so blue, which is zero at this entry by default, rises to half
    // scale.
    EXPECT_NEAR(at(90).b, 0.5 * 65535, 1.0);
}

TEST(ColourRamps, InversionAndTinyTables)
{
    for (int scheme : {0, 1, 2}) {
        build(63, scheme, 1.3f, false);
        std::vector<rgb> plain(63);
        for (int i = 0; i < 63; i++) plain[i] = at(i);
        build(63, scheme, 1.3f, false, true);
        for (int i = 0; i < 63; i++) {
            EXPECT_EQ(at(i).r, plain[62 - i].r) << scheme << " " << i;
            EXPECT_EQ(at(i).b, plain[62 - i].b) << scheme << " " << i;
            EXPECT_EQ(ramp_green[i], plain[62 - i].g) << scheme << " " << i;
            EXPECT_EQ(color_table[i].pixel, 100u + i);  // the cells stay in place
        }
        // Inverting twice gives the first table back; the middle entry of 63 never moves.
        EXPECT_EQ(at(31).r, plain[31].r);
        build(63, scheme, 1.3f, false, false);
        for (int i = 0; i < 63; i++) {
            EXPECT_EQ(at(i).r, plain[i].r) << scheme << " " << i;
            EXPECT_EQ(at(i).g, plain[i].g) << scheme << " " << i;
            EXPECT_EQ(at(i).b, plain[i].b) << scheme << " " << i;
        }
        // A position i / (n - 1) has no value for n = 1. The single entry is black in all three
        // schemes, even in gray, which otherwise starts white.
        build(1, scheme, 1.3f, false);
        expect_rgb(0, {0, 0, 0}, "one colour");
    }
    build(2, 0, 1.3f, false);
    expect_rgb(0, {0, 0, 0}, "two heat");
    expect_rgb(1, {65535, 65535, 65535}, "two heat");
}

TEST(ColourRamps, TrueColorPixelsFromMasks)
{
    struct visual {
        uint32_t r, g, b;
        int rs, gs, bs;
        unsigned long want;  // pixel of (65535, 32768, 0)
    };
    // A channel keeps its top bits and moves up by its shift: in the second row 65535 gives 31 <<
    // 11 and 32768 gives 32 << 5, together 0xfc00.
    const visual visuals[] = {
        {0xff0000, 0x00ff00, 0x0000ff, 16, 8, 0, 0xff8000ul},
        {0xf800, 0x07e0, 0x001f, 11, 5, 0, 0xfc00ul},
        {0x3ff00000, 0x000ffc00, 0x000003ff, 20, 10, 0, 0x3ff80000ul},
    };
    for (const visual& v : visuals) {
        red_mask = v.r;
        green_mask = v.g;
        blue_mask = v.b;
        red_shift = v.rs;
        green_shift = v.gs;
        blue_shift = v.bs;
        colormap_entry e{0, 65535, 32768, 0, 7, 0};
        EXPECT_EQ(truecolor_pixel(&e), 1);
        EXPECT_EQ(e.pixel, v.want);
    }
    // The masks of the last visual, ten bits a channel, are still set, so white fills 30 bits and
    // the cell numbers from build are not used.
    build(64, 1, 1.3f, true);
    EXPECT_EQ(color_table[0].pixel, 0x3ffffffful);
    EXPECT_EQ(color_table[63].pixel, 0ul);
}

TEST(ColourStretch, StretchAndInterpolate)
{
    for (double k : {0.0, 7.0, 20.0, 63.0}) EXPECT_DOUBLE_EQ(stretch_index(64, 20, 20, k), k);
    EXPECT_DOUBLE_EQ(stretch_index(64, 20, 40, 10), 20.0);
    EXPECT_DOUBLE_EQ(stretch_index(64, 20, 40, 20), 40.0);
    // Up to 20, positions scale by 40 / 20; above it, 20 to 63 spreads over 40 to 63, so 41 gives
    // 40 + 21 * 23 / 43.
    EXPECT_NEAR(stretch_index(64, 20, 40, 41), 51.23, 0.01);
    EXPECT_DOUBLE_EQ(stretch_index(64, 20, 40, 63), 63.0);
    const double v[] = {0.0, 10.0, 30.0};
    // Positions outside 0 to 2 take the value of the nearer end; between entries the result is
    // linear, as in 10 + 0.25 * 20 = 15.
    EXPECT_DOUBLE_EQ(interpolate_ramp(v, 3, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(interpolate_ramp(v, 3, 0.5), 5.0);
    EXPECT_DOUBLE_EQ(interpolate_ramp(v, 3, 1.25), 15.0);
    EXPECT_DOUBLE_EQ(interpolate_ramp(v, 3, 2.0), 30.0);
    EXPECT_DOUBLE_EQ(interpolate_ramp(v, 3, 9.0), 30.0);
}
