/*
 * Checks nearest-neighbour shrinking and the copying of image regions, mostly on sources whose
 * values name their own position, so that an output value tells which pixel it was taken from. The
 * 32-bit shrink is checked against hand-picked columns and rows first and then serves as the
 * reference for the 8, 16 and 24 bit variants. Region copies are compared with a per-pixel
 * calculation of what lies inside the source.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/region_copy.h"
#include "display/resample.h"

namespace {

// Image whose value names its position: x + 1000 * y.
std::vector<int32_t> positions(int w, int h)
{
    std::vector<int32_t> v(size_t(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) v[size_t(y) * w + x] = x + 1000 * y;
    return v;
}

}  // namespace

TEST(Shrink, NearestNeighbourColumnsAndRows)
{
    using picks = std::vector<std::pair<int, int>>;  // (output index, source index)
    struct shrink_case {
        int w, h;
        double scale;
        int out_w, out_h;
        picks cols, rows;
    };
    // Output sizes round to the nearest whole number, halves to the even one, and don't fall below
    // 1: 5 * 0.5 gives 2, 7 * 0.5 gives 4. Output i reads source i / scale, rounded: at 0.3, 2 /
    // 0.3 = 6.67 picks column 7.
    const shrink_case cases[] = {
        {1000, 500, 0.5, 500, 250, {{0, 0}, {1, 2}, {499, 998}}, {{1, 2}, {249, 498}}},
        {10, 1, 0.3, 3, 1, {{0, 0}, {1, 3}, {2, 7}}, {{0, 0}}},
        {5, 3, 0.5, 2, 2, {{0, 0}, {1, 2}}, {{1, 2}}},
        {7, 1, 0.5, 4, 1, {{3, 6}}, {{0, 0}}},
        {3, 2, 1.0, 3, 2, {{0, 0}, {1, 1}, {2, 2}}, {{1, 1}}},
        {4, 4, 0.01, 1, 1, {{0, 0}}, {{0, 0}}},
    };
    for (const shrink_case& c : cases) {
        std::vector<int32_t> src = positions(c.w, c.h);
        // One element more than the output needs holds -7, a value no source pixel has, to catch a
        // write past the end.
        std::vector<int32_t> dst(size_t(c.out_w) * c.out_h + 1, -7);
        ASSERT_EQ(shrink_data(src.data(), c.w, c.h, dst.data(), c.scale), 0);
        EXPECT_EQ(dst.back(), -7) << "wrote past " << c.out_w << "x" << c.out_h;
        for (auto [out, from] : c.cols)
            EXPECT_EQ(dst[out], from) << c.w << " at " << c.scale << ", column " << out;
        for (auto [out, from] : c.rows)
            EXPECT_EQ(dst[size_t(out) * c.out_w], 1000 * from) << c.h << " at " << c.scale;
    }
}

TEST(Shrink, EveryElementSizeGivesTheSameSampling)
{
    std::vector<int32_t> src = positions(37, 23);
    // At 0.37 the output is 14 x 9. The rest of these full-size buffers stays 0, so comparing
    // their whole length also shows a write beyond the output.
    std::vector<int32_t> want(37 * 23);
    ASSERT_EQ(shrink_data(src.data(), 37, 23, want.data(), 0.37), 0);
    // Values above 255 wrap in the 8-bit copy, 1000 to 232, so the wanted value is narrowed the
    // same way below.
    std::vector<uint8_t> s8(src.begin(), src.end()), d8(want.size());
    std::vector<uint16_t> s16(src.begin(), src.end()), d16(want.size());
    std::vector<uint32_t> s24(src.begin(), src.end()), d24(want.size());
    ASSERT_EQ(shrink_image_t8(s8.data(), 37, 23, d8.data(), 0.37), 0);
    ASSERT_EQ(shrink_image_t16(s16.data(), 37, 23, d16.data(), 0.37), 0);
    ASSERT_EQ(shrink_image_t24(s24.data(), 37, 23, d24.data(), 0.37), 0);
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(d8[i], uint8_t(want[i]));
        EXPECT_EQ(d16[i], uint16_t(want[i]));
        EXPECT_EQ(d24[i], uint32_t(want[i]));
    }
}

TEST(Shrink, RefusedScalesAndSizesWriteNothing)
{
    std::vector<int32_t> src = positions(4, 4);
    std::vector<int32_t> dst(16, -7);
    // A scale of exactly 1.0 is accepted, so 1.01 tests just above the limit.
    for (double s : {0.0, -0.5, 1.01}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(shrink_data(src.data(), 4, 4, dst.data(), s), -1);
        std::string text = testing::internal::GetCapturedStderr();
        EXPECT_NE(text.find("Error: scale = "), std::string::npos);
    }
    EXPECT_EQ(dst, std::vector<int32_t>(16, -7));
    // 40000 columns at 0.5 need 20000 output columns; the source is never read.
    testing::internal::CaptureStderr();
    EXPECT_EQ(shrink_data(src.data(), 40000, 2, dst.data(), 0.5), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: zoomed image too large: 20000 x 1, max = 16384 x 16384\n");
    EXPECT_EQ(shrink_data(src.data(), 0, 4, dst.data(), 0.5), -1);
    EXPECT_EQ(dst, std::vector<int32_t>(16, -7));
}

TEST(RegionCopy, InsideAcrossAndOutsideTheSource)
{
    std::vector<int32_t> src = positions(10, 10);
    struct region {
        int w, h, x, y;
    };
    // The first region hangs over the top left corner, the third over the bottom right; the fourth
    // misses the source entirely, and the last surrounds it with a border one pixel wide.
    const region regions[] = {{4, 3, -2, -1}, {10, 10, 0, 0}, {3, 3, 8, 8},
                              {2, 2, 20, -30}, {5, 1, 3, 4},  {12, 12, -1, -1}};
    for (const region& r : regions) {
        std::vector<int32_t> dst(size_t(r.w) * r.h, -7);
        copy_region(src.data(), 10, 10, dst.data(), r.w, r.h, r.x, r.y);
        std::vector<uint16_t> s16(src.begin(), src.end()), d16(dst.size());
        // The plain copy fills outside pixels with 0, this one with the value passed. 0xbeef lies
        // above 9009, the largest source value, so it can't be mistaken for a pixel.
        copy_region_t16(s16.data(), 10, 10, d16.data(), r.w, r.h, r.x, r.y, 0xbeef);
        for (int i = 0; i < r.h; i++)
            for (int c = 0; c < r.w; c++) {
                int sx = r.x + c, sy = r.y + i;
                bool inside = sx >= 0 && sx < 10 && sy >= 0 && sy < 10;
                int32_t want = inside ? sx + 1000 * sy : 0;
                EXPECT_EQ(dst[size_t(i) * r.w + c], want) << r.x << "," << r.y << " at " << c << "," << i;
                EXPECT_EQ(d16[size_t(i) * r.w + c], inside ? uint16_t(want) : 0xbeef);
            }
    }
    std::vector<uint8_t> s8(100, 1), d8(4);
    // Only the first pixel lies inside the source. The fill 0x1ff is wider than a byte and keeps
    // its low eight bits.
    copy_region_t8(s8.data(), 10, 10, d8.data(), 2, 2, 9, 9, 0x1ff);
    EXPECT_EQ(d8, (std::vector<uint8_t>{1, 0xff, 0xff, 0xff}));
    std::vector<uint32_t> s24(100, 5), d24(2);
    copy_region_t24(s24.data(), 10, 10, d24.data(), 2, 1, -1, 0, 0xdeadbeefu);
    EXPECT_EQ(d24, (std::vector<uint32_t>{0xdeadbeefu, 5}));
}
