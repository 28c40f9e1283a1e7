// What of the image drawing area holds the picture: the part a window shows
// and the strips a pan brings into view, without a server.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

}  // namespace
