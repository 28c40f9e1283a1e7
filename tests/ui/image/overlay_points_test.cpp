#include "ui/image/overlay_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "peaks/circle_tables.h"

namespace {

std::vector<overlay_point> line(int x0, int y0, int x1, int y1)
{
    std::vector<overlay_point> p(size_t(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1));
    p.resize(size_t(make_line_points(x0, y0, x1, y1, p.data())));
    return p;
}

TEST(MakeLinePoints, BothEndsIncludedOneStepAtATime)
{
    const struct {
        int x0, y0, x1, y1;
    } cases[] = {{3, 4, 3, 4}, {2, 3, 6, 3}, {6, 3, 2, 3}, {0, 0, 3, 3}, {0, 0, 1, 4},
                 {5, 5, -7, 2}, {-3, 9, 2, -8}, {0, 0, 10, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        std::vector<overlay_point> p = line(c.x0, c.y0, c.x1, c.y1);
        ASSERT_EQ(p.size(), size_t(std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)) + 1));
        EXPECT_EQ(p.front().x, c.x0);
        EXPECT_EQ(p.front().y, c.y0);
        EXPECT_EQ(p.back().x, c.x1);
        EXPECT_EQ(p.back().y, c.y1);
        for (size_t i = 1; i < p.size(); i++) {
            EXPECT_LE(std::abs(p[i].x - p[i - 1].x), 1);
            EXPECT_LE(std::abs(p[i].y - p[i - 1].y), 1);
        }
    }
    // The minor axis steps once the error reaches 0: 2N - M = -2, then 0.
    std::vector<overlay_point> steep = line(0, 0, 1, 4);
    const int xs[] = {0, 0, 1, 1, 1};
    for (int i = 0; i < 5; i++) EXPECT_EQ(steep[size_t(i)].x, xs[i]) << i;
}

// A 3 x 2 picture at window offset (10, 20) in each pixel size, in the
// server's byte order: read back in host order, off the picture the fallback.
TEST(RestorePixel, PicturePixelsInHostOrderElseTheFallback)
{
    const uint8_t bytes8[6] = {1, 2, 3, 4, 5, 6};
    const uint16_t words[6] = {0x0102, 0x0304, 0x0506, 0x0708, 0x090a, 0x0b0c};
    const uint32_t longs[6] = {0x01020304, 5, 6, 7, 8, 0x0a0b0c0d};
    const auto* p16 = reinterpret_cast<const uint8_t*>(words);
    const auto* p32 = reinterpret_cast<const uint8_t*>(longs);
    const struct {
        overlay_picture picture;
        int x, y;
        unsigned long expected;
    } cases[] = {
        {{bytes8, 3, 2, 1, 0, 10, 20}, 12, 21, 6},
        {{bytes8, 3, 2, 1, 1, 10, 20}, 10, 20, 1},
        {{p16, 3, 2, 2, 0, 10, 20}, 11, 20, 0x0304},
        {{p16, 3, 2, 2, 1, 10, 20}, 11, 20, 0x0403},
        {{p32, 3, 2, 4, 0, 10, 20}, 10, 20, 0x01020304},
        {{p32, 3, 2, 4, 1, 10, 20}, 12, 21, 0x0d0c0b0a},
        {{p32, 3, 2, 4, 1, 10, 20}, 9, 20, 77},   // left of the picture
        {{p32, 3, 2, 4, 1, 10, 20}, 10, 19, 77},  // above it
        {{p32, 3, 2, 4, 1, 10, 20}, 13, 20, 77},  // right of it
        {{p32, 3, 2, 4, 1, 10, 20}, 10, 22, 77},  // below it
        {{nullptr, 3, 2, 4, 0, 10, 20}, 10, 20, 77},
    };
    for (const auto& c : cases)
        EXPECT_EQ(restore_pixel(c.picture, c.x, c.y, 77), c.expected)
            << c.picture.bytes_per_pixel << " bytes, swapped " << c.picture.swapped << " at " << c.x << "," << c.y;
}

TEST(CrossGeometry, SizeAndCentreFollowTheScale)
{
    const struct {
        double scale;
        int offset, size;
    } cases[] = {
        {0.25, 0, 7},  // rint(6.25) = 6, made odd
        {0.5, 0, 13},  // rint(12.5) is the even 12, made odd
        {1.0, 0, 25},  // the beam pixel itself at scale 1
        {1.37, 0, 35}, // rint(34.25)
        {2.0, 1, 51},
        {3.0, 1, 51},  // above 2 always 50, made odd; middle of a 3-pixel cell
        {4.0, 2, 51},
    };
    for (const auto& c : cases) {
        cross_shape s = cross_geometry(100, 200, c.scale);
        EXPECT_EQ(s.cx, 100 + c.offset) << c.scale;
        EXPECT_EQ(s.cy, 200 + c.offset) << c.scale;
        EXPECT_EQ(s.size, c.size) << c.scale;
    }
}

// Sorted about the circle's centre, the outline runs by increasing screen
// angle from just below the positive x direction through the bottom, the left
// and the top, so that 5-point dashes follow the curve.
TEST(ComparePointsByAngle, CircleOutlinesRunByScreenAngle)
{
    for (int r : {0, 1, 2, 7, 40}) {
        SCOPED_TRACE(r);
        std::vector<circle_point> raw(size_t(8 * r + 4));
        raw.resize(size_t(make_circle_points(300, 200, r, raw.data())));
        std::vector<overlay_point> p;
        for (const circle_point& q : raw) p.push_back(overlay_point{q.x, q.y});
        sort_points_by_angle(p.data(), int(p.size()), 300, 200);
        auto angle = [](const overlay_point& q) {
            double a = std::atan2(double(q.y - 200), double(q.x - 300));
            return a > 0 ? a : a + 2 * M_PI;
        };
        for (size_t i = 1; i < p.size(); i++) EXPECT_LE(angle(p[i - 1]), angle(p[i]) + 1e-12) << i;
        // Consecutive points of the sorted outline are neighbours.
        for (size_t i = 1; i < p.size(); i++)
            EXPECT_LE(std::max(std::abs(p[i].x - p[i - 1].x), std::abs(p[i].y - p[i - 1].y)), 1) << i;
    }
    // Points sharing a column: left of the centre the lower one first, right of it the upper one.
    const struct {
        overlay_point a, b;
        int expected;  // sign of compare(a, b)
    } ties[] = {
        {{-1, 5}, {-1, 3}, -1}, {{-1, 3}, {-1, 5}, 1}, {{4, 3}, {4, 5}, -1}, {{4, -3}, {4, -5}, 1},
        {{4, 3}, {-4, -3}, -1}, {{-4, -3}, {4, 3}, 1}, {{2, 2}, {2, 2}, 0},
    };
    sort_points_by_angle(nullptr, 0, 0, 0);
    for (const auto& t : ties) {
        int c = compare_points_by_angle(&t.a, &t.b);
        EXPECT_EQ((c > 0) - (c < 0), t.expected) << t.a.x << "," << t.a.y << " vs " << t.b.x << "," << t.b.y;
    }
}

// The corners A-, A+, B-, B+ of a band, half a width less one pixel to each
// side of the line, rounded by adding 0.5 and truncating toward zero.
TEST(BandCorners, HalfWidthAcrossTheLine)
{
    const struct {
        int x0, y0, x1, y1, width;
        int corners[4][2];
    } cases[] = {
        {10, 0, 10, 20, 5, {{8, 0}, {12, 0}, {8, 20}, {12, 20}}},        // vertical: across in x
        {0, 10, 20, 10, 5, {{0, 8}, {0, 12}, {20, 8}, {20, 12}}},        // horizontal: across in y
        {0, 0, 10, 10, 5, {{0, 1}, {1, 0}, {9, 11}, {11, 9}}},           // diagonal, -0.91 truncates to 0
        {10, 0, 10, 20, 4, {{9, 0}, {12, 0}, {9, 20}, {12, 20}}},        // half-width 1.5
        {5, 5, 5, 5, 3, {{4, 5}, {6, 5}, {4, 5}, {6, 5}}},               // a point counts as vertical
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " w" << c.width);
        int got[4][2];
        band_corners(c.x0, c.y0, c.x1, c.y1, c.width, got);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(got[i][0], c.corners[i][0]) << "corner " << i;
            EXPECT_EQ(got[i][1], c.corners[i][1]) << "corner " << i;
        }
    }
}

}  // namespace
