// What of the image drawing area holds the picture: the part a window shows,
// the strips a pan brings into view, and the server's enlargement transform,
// checked against the client's enlargement without a server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/expand.h"
#include "display/expand_impl.h"
#include "display/shown_area.h"
#include "display/state.h"

namespace {

bool same(const area_rect& a, const area_rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::vector<area_rect> missing(const area_rect& r)
{
    std::vector<area_rect> parts;
    unshown_parts(r, parts);
    return parts;
}

int64_t area_of(const std::vector<area_rect>& parts)
{
    int64_t n = 0;
    for (const area_rect& p : parts) n += int64_t(p.width) * p.height;
    return n;
}

TEST(AreaInView, TheWindowCutsTheArea)
{
    const struct {
        int area_x, area_y, area_w, area_h, win_w, win_h;
        area_rect view;
    } cases[] = {
        {-1, -1, 300, 200, 300, 200, {1, 1, 299, 199}},     // the window-sized area centred at (-1, -1)
        {-350, -150, 1002, 502, 300, 200, {350, 150, 300, 200}},  // a picture larger than the window
        {20, 10, 100, 50, 300, 200, {0, 0, 100, 50}},       // wholly inside
        {290, 0, 100, 50, 300, 200, {0, 0, 10, 50}},        // mostly off to the right
        {-500, 0, 100, 50, 300, 200, {0, 0, 0, 0}},         // out of the window
    };
    for (const auto& c : cases)
        EXPECT_TRUE(same(area_in_view(c.area_x, c.area_y, c.area_w, c.area_h, c.win_w, c.win_h), c.view))
            << c.area_x << "," << c.area_y;
}

// A pan right, then down and left together: each step misses only the strips
// that come into view, rows with the same missing columns in one rectangle.
TEST(ShownArea, PansMissOnlyTheStripsThatComeIntoView)
{
    forget_shown_area();
    const area_rect first = {100, 100, 300, 200};
    ASSERT_EQ(missing(first).size(), 1u);
    EXPECT_TRUE(same(missing(first)[0], first));
    mark_shown(first);
    EXPECT_TRUE(missing(first).empty());

    const area_rect right = {110, 100, 300, 200};  // the area moved 10 pixels left
    std::vector<area_rect> parts = missing(right);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(same(parts[0], {400, 100, 10, 200}));
    mark_shown(right);

    const area_rect diagonal = {95, 120, 300, 200};  // 15 to the left, 20 down
    parts = missing(diagonal);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(same(parts[0], {95, 120, 5, 180}));   // left of what rows 120..299 hold
    EXPECT_TRUE(same(parts[1], {95, 300, 300, 20}));  // the new rows
    mark_shown(diagonal);
    // Everything seen so far is held: rows 100..119 from 100 to 410, rows
    // 120..299 from 95 to 410, rows 300..319 from 95 to 395.
    EXPECT_TRUE(missing({95, 120, 315, 180}).empty());
    EXPECT_EQ(area_of(missing({0, 0, 500, 400})), 500 * 400 - (20 * 310 + 180 * 315 + 20 * 300));
}

// A row holds one run of columns: a part far from it replaces it, a part that
// touches it joins it.
TEST(ShownArea, ARowKeepsOneRun)
{
    forget_shown_area();
    mark_shown({0, 0, 100, 1});
    mark_shown({100, 0, 50, 1});  // touching: joined
    EXPECT_TRUE(missing({0, 0, 150, 1}).empty());
    mark_shown({300, 0, 10, 1});  // apart: replaces
    EXPECT_TRUE(same(missing({0, 0, 310, 1})[0], {0, 0, 300, 1}));
    forget_shown_area();
    EXPECT_EQ(area_of(missing({300, 0, 10, 1})), 10);
    EXPECT_TRUE(missing({0, 0, 0, 5}).empty());  // an empty rectangle misses nothing
}

// Exact rational arithmetic of the server's sample point (the transform's
// fixed-point numbers are exact): the source pixel display index i samples.
int64_t server_source(const zoom_transform& t, int i)
{
    const int64_t numerator = int64_t(t.scale) * (2 * i + 1) + 2 * int64_t(t.offset);  // 2 x 16.16
    const int64_t denominator = 2 * int64_t(t.divisor);
    return numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
}

// How far from its source pixel's edges, in 16.16 steps, the point lies.
double edge_distance(const zoom_transform& t, int i)
{
    const double v = (double(t.scale) * (i + 0.5) + t.offset) / t.divisor;
    const double f = v - std::floor(v);
    return std::min(f, 1.0 - f) * 65536.0;
}

// Wherever a transform is given, the server takes the client's pixel for every
// display column and row, its point at least 4 steps from the pixel's edges
// and its coordinates inside the 16.16 range; where the client's single
// precision rounds a whole quotient down, none is given.
TEST(ExactZoomTransform, TakesTheClientsPixelWhereverItIsGiven)
{
    const struct {
        int w, h;
    } frames[] = {{512, 512}, {97, 131}, {1000, 700}, {3, 2}};
    int given = 0, refused = 0;
    for (const auto& f : frames)
        for (int per_mille = 1001; per_mille <= 9000; per_mille += 7) {
            const double s = double(float(per_mille / 1000.0));
            const int out_w = int(std::nearbyint(float(f.w) * float(s))), out_h = int(std::nearbyint(float(f.h) * float(s)));
            if (std::max(out_w, out_h) > 8000) continue;
            zoom_transform t{};
            if (!exact_zoom_transform(s, f.w, f.h, out_w, out_h, t)) {
                refused++;
                continue;
            }
            given++;
            for (int i = 0; i < std::max(out_w, out_h); i++) {
                if (i < out_w) {
                    ASSERT_EQ(server_source(t, i), expand_detail::source_index(i, float(s), f.w)) << s << " " << i;
                }
                if (i < out_h) {
                    ASSERT_EQ(server_source(t, i), expand_detail::source_index(i, float(s), f.h)) << s << " " << i;
                }
                ASSERT_GE(edge_distance(t, i), 3.99) << s << " " << i;
                ASSERT_LT((double(t.scale) * (i + 0.5) + t.offset) / 65536.0, 32768.0);
            }
        }
    EXPECT_GT(given, 10 * refused);  // most scales are enlarged by the server

    zoom_transform t{};
    // 1019 / 2.038f rounds to 499.99997 (the exact quotient is 500): no transform.
    EXPECT_FALSE(exact_zoom_transform(2.038, 512, 512, 1043, 1043, t));
    EXPECT_FALSE(exact_zoom_transform(1.0, 512, 512, 512, 512, t));  // no enlargement
    EXPECT_FALSE(exact_zoom_transform(0.5, 512, 512, 256, 256, t));
    EXPECT_TRUE(exact_zoom_transform(3.0, 512, 512, 1536, 1536, t));  // whole steps
    EXPECT_EQ(server_source(t, 2), 0);
    EXPECT_EQ(server_source(t, 3), 1);
}

}  // namespace
