// The two geometry helpers of the peak search: pixel circles and the centre of mass.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "peak_support.h"
#include "peaks/box_centroid.h"
#include "peaks/circle_tables.h"

namespace {

// Returns the points in the order make_circle_points stores them. The array starts with room for
// 8r + 4 points and is then cut to the returned count: at radius 24 there is room for 196 and 136
// are used.
std::vector<circle_point> circle(int cx, int cy, int r)
{
    std::vector<circle_point> p(size_t(8 * r + 4));
    p.resize(size_t(make_circle_points(cx, cy, r, p.data())));
    return p;
}

TEST(MakeCirclePoints, CountsOrderAndDistanceOfEveryRadius)
{
    const int counts[] = {1,  4,  12, 16, 24, 28,  32,  40,  44,  52,  56,  64, 68,
                          72, 80, 84, 92, 96, 100, 108, 112, 120, 124, 132, 136};
    for (int r = 0; r <= 24; r++) {
        SCOPED_TRACE(r);
        // A centre off the origin with a negative y shows up an offset or sign that circles about
        // (0, 0) would hide.
        const std::vector<circle_point> p = circle(100, -50, r);
        ASSERT_EQ(int(p.size()), counts[r]);
        // Radius 0 is a single point, so there is no p[1] to look at.
        if (r > 0) {
            EXPECT_EQ(p[0].x, 100);
            EXPECT_EQ(p[0].y, -50 + r);
            EXPECT_EQ(p[1].x, 100);
            EXPECT_EQ(p[1].y, -50 - r);
        }
        std::set<std::pair<int, int>> seen;
        for (const circle_point& q : p) {
            EXPECT_TRUE(seen.insert({q.x, q.y}).second) << "repeated point " << q.x << "," << q.y;
            EXPECT_LE(std::fabs(std::hypot(q.x - 100, q.y + 50) - r), 0.5);
        }
    }
    // Radius 1 is the four direct neighbours, no diagonal.
    using xy = std::set<std::pair<int, int>>;
    // A diagonal neighbour is 1.414 from the centre, within the half pixel allowed above, so the
    // distance check alone would let it pass.
    xy one;
    for (const circle_point& q : circle(0, 0, 1)) one.insert({q.x, q.y});
    EXPECT_EQ(one, xy({{0, 1}, {0, -1}, {1, 0}, {-1, 0}}));
}

TEST(CircleTables, HoldTheCirclesAboutTheOrigin)
{
    // The tables are filled by this call and must not be read before it.
    init_circle_tables();
    for (int r = 0; r < circle_table_radii; r++) {
        const std::vector<circle_point> p = circle(0, 0, r);
        ASSERT_EQ(qelm_ncircle[r], int(p.size()));
        for (size_t i = 0; i < p.size(); i++) {
            EXPECT_EQ(qelm_circle[r][i].x, p[i].x);
            EXPECT_EQ(qelm_circle[r][i].y, p[i].y);
        }
    }
}

struct centroid_case {
    const char* what;
    std::vector<std::pair<std::pair<int, int>, int>> pixels;  // (x, y) and value on a zero image
    int x, y, box;
    double cx, cy;
};

// Box 3 about (5, 5) spans x 4 to 6 and sees only the pixel at 6. The second pass, about (6, 5),
// spans 5 to 7, takes in both and gives 6.5. With 100 and -100 that second sum is 0, and the box's
// centre 6 is the answer. In the negative case (300 - 110) / 20 = 9.5.
TEST(BoxCentroid, CentreOfMassWithOneRecentredPass)
{
    const centroid_case cases[] = {
        {"bright pixel two to the right, 11 x 11", {{{12, 10}, 50}}, 10, 10, 11, 12, 10},
        {"empty box gives its centre", {{{30, 30}, 50}}, 10, 10, 11, 10, 10},
        {"second pass about the rounded centre", {{{6, 5}, 100}, {{7, 5}, 100}}, 5, 5, 3, 6.5, 5},
        {"second pass that sums to 0 gives its centre", {{{6, 5}, 100}, {{7, 5}, -100}}, 5, 5, 3, 6, 5},
        {"even size 10 covers 11 pixels", {{{15, 10}, 10}, {{5, 10}, 10}}, 10, 10, 10, 10, 10},
        {"edge: pixels off the image left out", {{{0, 0}, 10}, {{1, 0}, 30}}, 0, 0, 5, 0.75, 0},
        {"negative values pull; 9.5 rounds to 10, no second pass", {{{10, 10}, 30}, {{11, 10}, -10}}, 10, 10, 3, 9.5, 10},
    };
    for (const centroid_case& c : cases) {
        SCOPED_TRACE(c.what);
        peak_test::image im(40, 40, 0);
        for (const auto& [xy, v] : c.pixels) im.at(xy.first, xy.second) = v;
        // Starting from -1 shows that both results are written even when the box is empty.
        double cx = -1, cy = -1;
        box_centroid(im.v.data(), im.width, im.height, c.x, c.y, &cx, &cy, c.box, c.box);
        EXPECT_DOUBLE_EQ(cx, c.cx);
        EXPECT_DOUBLE_EQ(cy, c.cy);
    }
}

}  // namespace
