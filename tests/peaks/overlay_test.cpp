// The prediction overlay as drawing requests, without X: the spot-shape
// outline tracer, and what each window draws for each kind of list at
// different scales and magnifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "display/magnify_view.h"
#include "display/state.h"
#include "peaks/overlay.h"
#include "peaks/spot_outline.h"
#include "remote/state.h"

namespace {

// --- the outline tracer ---

std::vector<outline_segment> trace(const std::vector<int32_t>& mask, int w, int h, int value)
{
    // The tracer fills a buffer of fixed size and returns how many segments it used; the second
    // resize cuts the vector to that number, so nothing traced gives an empty vector.
    std::vector<outline_segment> s(outline_segment_room);
    s.resize(size_t(trace_spot_outline(mask.data(), w, h, s.data(), value)));
    return s;
}

// The unit moves of a traced outline, in order, as "R", "D", "L", "U".
std::string moves(const std::vector<outline_segment>& s)
{
    // y grows downwards, so dy of 1 is "D". A segment that is diagonal, longer than one unit or of
    // no length becomes "?", which no expected string contains.
    std::string out;
    for (const outline_segment& g : s) {
        const int dx = g.x2 - g.x1, dy = g.y2 - g.y1;
        out += dx == 1 && dy == 0 ? "R" : dx == -1 && dy == 0 ? "L" : dx == 0 && dy == 1 ? "D" : dx == 0 && dy == -1 ? "U" : "?";
    }
    return out;
}

TEST(SpotOutline, TracesTheFilledRegionClockwise)
{
    struct Case {
        const char* what;
        int w, h, value;
        std::vector<int32_t> mask;
        const char* moves;  // the recorded moves, then the closing segment
        int start_x, start_y;
    };
    // Coordinates are corners of the grid, not cells: the lone cell (1, 1) is walked from its
    // upper left corner over (2, 1), (2, 2) and (1, 2) back to (1, 1). The L starts at (0, 0),
    // goes one right, two down, two right and one down to (3, 3), then three left and three up.
    const Case cases[] = {
        {"one cell: three moves and the closing one", 3, 3, 2, {0, 0, 0, 0, 2, 0, 0, 0, 0}, "RDLU", 1, 1},
        {"a ring of 2s is made solid: only its outer edge", 4, 4, 2,
         {2, 2, 2, 2, 2, 0, 1, 2, 2, 0, 0, 2, 2, 2, 2, 2}, "RRRRDDDDLLLLUUUU", 0, 0},
        {"an L is filled along rows and columns into its hull", 3, 3, 0,
         {0, 1, 1, 0, 1, 1, 0, 0, 0}, "RDDRRDLLLUUU", 0, 0},
        {"the value 0 of a mask of 1s and 0s", 2, 1, 0, {1, 0}, "RDLU", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<outline_segment> s = trace(c.mask, c.w, c.h, c.value);
        EXPECT_EQ(moves(s), c.moves);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.front().x1, c.start_x);
        EXPECT_EQ(s.front().y1, c.start_y);
        // The closing segment has to end exactly where the first one began, or the outline would
        // be drawn open.
        EXPECT_EQ(s.back().x2, c.start_x);
        EXPECT_EQ(s.back().y2, c.start_y);
    }
}

TEST(SpotOutline, NothingToTraceAndTheMaskIsNeverChanged)
{
    std::vector<int32_t> none = {1, 1, 1, 1};
    EXPECT_TRUE(trace(none, 2, 2, 2).empty()) << "no cell equal to the value";
    EXPECT_TRUE(trace(none, 0, 2, 1).empty());
    outline_segment s[outline_segment_room];
    EXPECT_EQ(trace_spot_outline(nullptr, 2, 2, s, 1), 0);
    // A mask wider than 128 cells: the fill works on a copy all the same.
    std::vector<int32_t> wide(200 * 2, 0);
    // Only the two ends of the first row are set. The fill joins them into a bar of 200 cells, one
    // cell high, which gives 200 moves right, one down, 200 left and one up.
    wide[0] = wide[199] = 2;
    const std::vector<int32_t> before = wide;
    EXPECT_EQ(moves(trace(wide, 200, 2, 2)), std::string(200, 'R') + "D" + std::string(200, 'L') + "U");
    EXPECT_EQ(wide, before);
    // A long border stops after 1001 recorded segments and closes.
    std::vector<int32_t> big(600 * 2, 2);
    // The border of 600 x 2 cells has 2 * (600 + 2) = 1204 unit moves. Recording stops at 1001,
    // and the closing segment makes 1002.
    EXPECT_EQ(trace(big, 600, 2, 2).size(), 1002u);
}

TEST(SpotOutline, StepRefusesAMoveThatIsNotAUnitStep)
{
    const int32_t grid[1] = {2};
    // The move from before to at is two units to the left, which is none of the four directions
    // the step knows.
    outline_corner at{1, 1}, before{3, 1};
    testing::internal::CaptureStderr();
    EXPECT_EQ(outline_step(at, before, grid, 1, 1, 2), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad switch.\n");
    // Equal corners mean that there is no move yet, the state at the start of an outline. The step
    // writes the new corner into at.
    at = {0, 0}, before = {0, 0};
    EXPECT_EQ(outline_step(at, before, grid, 1, 1, 2), 0);
    EXPECT_EQ(at.x, 1) << "first step from the corner of a lone cell goes right";
    EXPECT_EQ(at.y, 0);
}

// --- the drawings ---

constexpr unsigned long blue = 11, yellow = 12, red = 13, green = 14;

// Sets the globals that the drawing functions read and owns the data they draw. list holds plain
// pointers into items and mask, so both vectors have to stay unchanged while the list is in use; a
// test that alters either one calls with() again.
struct overlay_fixture : testing::Test {
    std::vector<prediction_item> items;
    std::vector<int32_t> mask;
    prediction_list list{};
    magnify_view view{8, 400, 400, 50, 50};  // magnification, window size, centre pixel

    void SetUp() override
    {
        pred_color_full = blue;
        pred_color_partial = yellow;
        // The second outline colour is red like the overlaps, and the first one below is green
        // like the too wide spots, so tests can tell the two outlines apart by colour.
        pred_color_overlap = spot_outline_color2 = red;
        pred_color_too_wide = spot_outline_color = green;
        scale_factor = 1.0;
        // The two offsets differ, so an exchange of x and y shows up in the expected positions.
        image_xoff = 5;
        image_yoff = 7;
        image_in_pixmap = 0;
        // These give the 400 x 400 drawing area to which shapes are cut.
        pixmap_width = pixmap_height = 400;
        pixelsize = 0.1;
        for (spot_type& t : spot_types) t = {};
    }
    void TearDown() override
    {
        // The spot types and the pixmap size are globals and would otherwise reach tests that run
        // later in the same process.
        for (spot_type& t : spot_types) t = {};
        pixmap_width = pixmap_height = 0;
    }
    prediction_list& with(std::vector<prediction_item> spots, int box_w = 7, int box_h = 7)
    {
        items = std::move(spots);
        // The whole list is reset, so spot_ellipse is zero again and has to be set after this
        // call, not before it.
        list = prediction_list{};
        list.items = items.data();
        list.count = list.capacity = int(items.size());
        list.box_width = box_w;
        list.box_height = box_h;
        // A mask is taken only when the test has filled it, and it needs box_w * box_h cells.
        // Without one the list has no spot shape.
        if (!mask.empty()) list.spot_shape = mask.data();
        return list;
    }
};

// Returns copies in drawing order, so an element may be taken from the result even when ops was a
// temporary.
std::vector<overlay_op> of_kind(const overlay_ops& ops, overlay_op_kind kind)
{
    std::vector<overlay_op> out;
    for (const overlay_op& op : ops)
        if (op.kind == kind) out.push_back(op);
    return out;
}

// The colour each shape of a kind is drawn in, in order.
std::vector<unsigned long> colours_of(const overlay_ops& ops, overlay_op_kind kind)
{
    // A shape request carries no colour of its own here: it is drawn in the pixel of the last
    // foreground request before it. A result of 0 means that none came first, and no test colour
    // is 0.
    std::vector<unsigned long> out;
    unsigned long fg = 0;
    for (const overlay_op& op : ops) {
        if (op.kind == overlay_op_kind::foreground) fg = op.pixel;
        if (op.kind == kind) out.push_back(fg);
    }
    return out;
}

// Position and class are what these tests vary; the other members stay 0.
prediction_item spot(float x, float y, int spot_class = 0) { return {x, y, 0, 0, 0, spot_class, 0}; }

using ImageOverlay = overlay_fixture;

TEST_F(ImageOverlay, BoxesByScaleAndKind)
{
    struct Case {
        const char* what;
        int kind, box;
        double scale;
        int x, y, w, h;  // the one box
    };
    // A spot at (10, 20): the corner lies W / 2 (integer) left and up, scaled, plus the offset.
    const Case cases[] = {
        {"qel list at scale 1", 1, 7, 1.0, 5 + 7, 7 + 17, 7, 7},
        {"qel list at scale 0.05 keeps 2 x 2", 1, 7, 0.05, 5 + 0, 7 + 1, 2, 2},
        {"genfile at scale 0.05 is 0 x 0", 5, 7, 0.05, 5 + 0, 7 + 1, 0, 0},
        {"DENZO without a spot shape: 28 x 28", 3, 0, 1.0, 5 - 4, 7 + 6, 28, 28},
        {"an even box at scale 2", 1, 6, 2.0, 5 + 14, 7 + 34, 12, 12},
    };
    // At scale 0.05 the corner (10 - 3, 20 - 3) becomes 0.35 and 0.85, which round to 0 and 1. The
    // side 7 * 0.05 rounds to 0; the qel list raises it to 2 and the genfile keeps 0. The 28 x 28
    // box starts 14 left and up, at -4 and 6. At scale 2 the box of 6 starts at 7 * 2 = 14 and 17
    // * 2 = 34 and is 12 wide.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scale_factor = c.scale;
        // An index of -1 draws the whole list; an index from 0 on draws that item alone.
        const overlay_ops ops = image_prediction_ops(with({spot(10, 20)}, c.box, c.box), c.kind, -1);
        const std::vector<overlay_op> boxes = of_kind(ops, overlay_op_kind::rectangle);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].x, c.x);
        EXPECT_EQ(boxes[0].y, c.y);
        EXPECT_EQ(boxes[0].w, c.w);
        EXPECT_EQ(boxes[0].h, c.h);
    }
    // An odd box at scale 1 is centred on the spot's pixel.
    scale_factor = 1.0;
    const overlay_op b = of_kind(image_prediction_ops(with({spot(10, 20)}), 1, -1), overlay_op_kind::rectangle)[0];
    // The box starts at 5 + 7 = 12 and is 7 wide, so its middle is 15.5, the middle of the pixel
    // that starts at 15.
    EXPECT_EQ(b.x + b.w / 2.0, image_xoff + 10 + 0.5);
}

TEST_F(ImageOverlay, GenfileClassesInTheirColoursAndLineStyle)
{
    // The spots are given in the class order 3, 1, 0, 2, 7, so the colours below come out in order
    // only if drawing goes class by class and not item by item.
    const overlay_ops ops =
        image_prediction_ops(with({spot(10, 10, 3), spot(20, 20, 1), spot(30, 30, 0), spot(40, 40, 2), spot(5, 5, 7)}), 5, -1);
    EXPECT_EQ(colours_of(ops, overlay_op_kind::rectangle), (std::vector<unsigned long>{blue, yellow, red, green}))
        << "class passes 0, 1, 2, 3; a class outside them gets no box";
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops.front().kind, overlay_op_kind::line_style);
    // A line_style request uses w for the line width and h for the style: 1 is solid, 0
    // double-dashed.
    EXPECT_EQ(ops.front().w, 1);
    EXPECT_EQ(ops.front().h, 1) << "solid while drawing";
    EXPECT_EQ(ops.back().kind, overlay_op_kind::line_style);
    EXPECT_EQ(ops.back().h, 0) << "left double-dashed";
    // list still holds the spots from the call above. With the image in a pixmap, the request just
    // before the closing style change has to be the one that clears the window.
    image_in_pixmap = 1;
    const overlay_ops into_pixmap = image_prediction_ops(list, 5, -1);
    EXPECT_EQ(into_pixmap[into_pixmap.size() - 2].kind, overlay_op_kind::clear_window);
}

TEST_F(ImageOverlay, SpotCirclesAndOneItem)
{
    // (a + b) / (2 pixelsize) - 1 = 4 pixels.
    const overlay_ops ops = [&] {
        // with() clears spot_ellipse, so the half axes are set after it.
        with({spot(10, 20), spot(30, 40, 2)}, 0, 0);
        list.spot_ellipse[0] = 0.5f;
        list.spot_ellipse[1] = 0.5f;
        return image_prediction_ops(list, 3, 1);
    }();
    const std::vector<overlay_op> boxes = of_kind(ops, overlay_op_kind::rectangle);
    const std::vector<overlay_op> arcs = of_kind(ops, overlay_op_kind::arc);
    ASSERT_EQ(boxes.size(), 1u) << "index 1 draws that item alone";
    // The default box is 28 wide, so its left edge lies 14 left of the spot's x.
    EXPECT_EQ(boxes[0].x, 5 + 30 - 14);
    ASSERT_EQ(arcs.size(), 1u);
    // The arc is given by the box round it: the corner is the spot minus the radius, 30 - 4 and 40
    // - 4, and the width is twice the radius, 8.
    EXPECT_EQ(arcs[0].x, 5 + 26);
    EXPECT_EQ(arcs[0].y, 7 + 36);
    EXPECT_EQ(arcs[0].w, 8);
    // The item has class 2, which would be red in a whole genfile list; an item drawn alone takes
    // the colour of the fulls.
    EXPECT_EQ(colours_of(ops, overlay_op_kind::rectangle), std::vector<unsigned long>{blue}) << "whatever its class";
    EXPECT_EQ(colours_of(ops, overlay_op_kind::arc), std::vector<unsigned long>{red});
    pixelsize = 0;  // no radius when the pixel size gives none
    EXPECT_TRUE(of_kind(image_prediction_ops(list, 3, -1), overlay_op_kind::arc).empty());
}

TEST_F(ImageOverlay, UndrawableSpotsAndFarOffCoordinates)
{
    // At this scale the spot at 20000 lands near 80000, beyond the 16-bit coordinates of X drawing
    // requests, while 20000 itself would still fit.
    scale_factor = 4.0;
    const overlay_ops ops = image_prediction_ops(
        with({spot(removed_spot, removed_spot), spot(NAN, 3), spot(3, INFINITY), spot(20000, -20000), spot(8, 9)}), 1, -1);
    const std::vector<overlay_op> boxes = of_kind(ops, overlay_op_kind::rectangle);
    ASSERT_EQ(boxes.size(), 1u) << "removed and non-finite spots are skipped, and a box far off the area is not drawn";
    // The last spot's corner is (8 - 3) * 4 = 20 plus the offset of 5.
    EXPECT_EQ(boxes[0].x, 5 + 20);
}

// Boxes and circles are cut to the 400 x 400 drawing area, whatever their
// size: what shows is the same, and no shape is larger than the area.
TEST_F(ImageOverlay, ShapesAreCutToTheDrawingArea)
{
    spot_types[1] = {green, 3e38f};  // a ring round the whole area
    // The offsets bring the spot (-5005, 193) to (-5000, 200), so the rightmost point of the
    // circle is at x = 100, inside the area.
    spot_types[2] = {green, 5100};   // 5100 about (-5000, 200): crosses the area near x = 100
    spot_types[3] = {green, 10};     // off the area
    spot_types[4] = {green, 30};     // on it: a plain arc
    const overlay_ops ops =
        image_spot_list_ops(with({spot(100, 100, 1), spot(-5005, 193, 2), spot(2000, 2000, 3), spot(20, 30, 4)}, 0, 0));
    const std::vector<overlay_op> arcs = of_kind(ops, overlay_op_kind::arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].x, 5 + 20 - 30);
    EXPECT_EQ(arcs[0].w, 60);
    const std::vector<overlay_op> runs = of_kind(ops, overlay_op_kind::segments);
    ASSERT_EQ(runs.size(), 1u) << "the large circle as segments of its part on the area";
    const std::vector<outline_segment>& s = runs[0].segments;
    ASSERT_FALSE(s.empty());
    // The full circle is about 32000 pixels long, so a count this small shows that only the part
    // near the area was traced.
    EXPECT_LT(s.size(), 200u);
    int top = 1000, bottom = -1000;
    for (const outline_segment& g : s)
        for (auto [x, y] : {std::pair<int, int>{g.x1, g.y1}, {g.x2, g.y2}}) {
            // Shapes may reach 4 pixels past the area on each side, which keeps the cut edges out
            // of sight.
            EXPECT_GE(x, -4);
            EXPECT_LE(x, 404);
            // Each end point has to lie within one pixel of the true circle, so cutting must not
            // bend or shift it.
            EXPECT_NEAR(std::hypot(x - (5 - 5005.0), y - 200.0), 5100, 1.0) << x << "," << y;
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_LE(top, 0) << "the run crosses the whole area";
    EXPECT_GE(bottom, 400);

    // A box round the whole area draws nothing; one reaching into it keeps
    // its edge there and has the others moved just outside.
    EXPECT_TRUE(of_kind(image_spot_list_ops(with({spot(200, 200, 0)}, 100000, 100000)), overlay_op_kind::rectangle).empty());
    // The box runs in x from 5 - 49700 - 50000 = -99695 to 305. Its right edge is on the area and
    // stays at 305, while the left, upper and lower edges move to -4, -4 and 404, which makes the
    // height 408.
    const std::vector<overlay_op> boxes =
        of_kind(image_spot_list_ops(with({spot(-49700, 200, 0)}, 100000, 100000)), overlay_op_kind::rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x, -4);
    EXPECT_EQ(boxes[0].y, -4);
    EXPECT_EQ(boxes[0].x + boxes[0].w, 5 - 49700 - 50000 + 100000);
    EXPECT_EQ(boxes[0].h, 408);
}

TEST_F(ImageOverlay, SocketListsInTheirSpotTypes)
{
    // 3.4 rounds to a radius of 3, hence an arc 6 wide that starts at 10 - 3 = 7 plus the offset;
    // 0.2 rounds to 0.
    spot_types[1] = {green, 3.4f};
    spot_types[2] = {yellow, 0.2f};
    struct Case {
        const char* what;
        int box;
        size_t boxes;
        int box_side;
    };
    // The sign of the box size chooses: 0 draws no boxes, a negative size the default of 28, a
    // positive one that size itself.
    const Case cases[] = {
        {"box 0 x 0: circles only", 0, 0, 0},
        {"a negative box: 28 x 28", -1, 2, 28},
        {"the list's box", 5, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const overlay_ops ops = image_spot_list_ops(with({spot(10, 10, 1), spot(20, 20, 2), spot(30, 30, 300)}, c.box, c.box));
        const std::vector<overlay_op> boxes = of_kind(ops, overlay_op_kind::rectangle);
        ASSERT_EQ(boxes.size(), c.boxes) << "a spot class outside 0..255 is skipped";
        // The first case has no boxes, so boxes[0] may be read only when there are some.
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].w, c.box_side);
        }
        const std::vector<unsigned long> box_colours =
            c.boxes ? std::vector<unsigned long>{green, yellow} : std::vector<unsigned long>{};
        EXPECT_EQ(colours_of(ops, overlay_op_kind::rectangle), box_colours);
        const std::vector<overlay_op> arcs = of_kind(ops, overlay_op_kind::arc);
        ASSERT_EQ(arcs.size(), 1u) << "a radius that rounds to 0 draws no circle";
        EXPECT_EQ(arcs[0].x, 5 + 7);
        EXPECT_EQ(arcs[0].w, 6);
        EXPECT_EQ(colours_of(ops, overlay_op_kind::arc), std::vector<unsigned long>{green});
    }
}

using MagnifyOverlay = overlay_fixture;

// Where view puts the centre of the cell of image pixel (x, y).
void cell_centre(const magnify_view& view, double x, double y, int* cx, int* cy)
{
    double mx, my;
    // Adding 0.5 in image pixels aims at the middle of the cell instead of its corner; the other
    // 0.5, below, rounds the magnified position to a whole pixel.
    view_pixel_to_magnify(view, x + 0.5, y + 0.5, &mx, &my);
    *cx = int(std::trunc(mx + 0.5));
    *cy = int(std::trunc(my + 0.5));
}

TEST_F(MagnifyOverlay, LineWidthsByMagnification)
{
    struct Case { int m, width; };
    // Lines are 2 wide up to magnification 8 and 3 wide from 12 on.
    const Case cases[] = {{1, 2}, {4, 2}, {8, 2}, {12, 3}, {16, 3}, {128, 3}};
    for (const Case& c : cases) {
        view.magnification = c.m;
        const overlay_ops ops = magnify_prediction_ops(with({spot(50, 50)}), 1, -1, view);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.front().w, c.width) << "magnification " << c.m;
        const std::vector<overlay_op> crosses = of_kind(ops, overlay_op_kind::cross);
        ASSERT_EQ(crosses.size(), 1u);
        EXPECT_EQ(crosses[0].h, 1) << "crosses are always 1 pixel wide";
        // A cross spans two image pixels, so it grows with the magnification while its line width
        // does not.
        EXPECT_EQ(crosses[0].w, 2 * c.m);
    }
}

TEST_F(MagnifyOverlay, BoxesCentredOnTheSpotWithRealHalves)
{
    struct Case {
        const char* what;
        int box;
        float x, y;
        int side;  // box side in image pixels
    };
    const Case cases[] = {
        {"7 x 7 list", 7, 50, 48, 7},
        {"DENZO without a spot shape: 7 x 7", 0, 47, 52, 7},
        {"an even box straddles the pixel corner", 6, 50, 50, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kind 3 is used for all the cases, so a box of 0 without a spot shape falls back to 7 x 7
        // here, not to the 28 x 28 of the image window.
        const overlay_ops ops = magnify_prediction_ops(with({spot(c.x, c.y)}, c.box, c.box), 3, -1, view);
        const std::vector<overlay_op> boxes = of_kind(ops, overlay_op_kind::rectangle);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].w, c.side * view.magnification);
        int cx, cy;
        cell_centre(view, c.x, c.y, &cx, &cy);
        // An even box is centred on the corner after the spot's pixel.
        const double shift = c.side % 2 ? 0 : view.magnification / 2.0;
        // At magnification 8 a box of 7 is 56 wide and its middle falls on cx. A box of 6 is 48
        // wide and its middle lies half a cell, 4 pixels, further on. Both halves are whole
        // numbers, so the comparison is exact.
        EXPECT_EQ(boxes[0].x + boxes[0].w / 2.0, cx + shift);
        EXPECT_EQ(boxes[0].y + boxes[0].h / 2.0, cy + shift);
        const std::vector<overlay_op> crosses = of_kind(ops, overlay_op_kind::cross);
        ASSERT_EQ(crosses.size(), 1u);
        EXPECT_EQ(crosses[0].x, cx);
        EXPECT_EQ(crosses[0].y, cy);
    }
}

TEST_F(MagnifyOverlay, OutlinesOrTheSpotCircle)
{
    // A 3 x 3 mask: 0 in the corners, 1 at the edges' middles, 2 in the centre.
    mask = {0, 1, 0, 1, 2, 1, 0, 1, 0};
    with({spot(50, 50), spot(52, 50)}, 3, 3);
    list.spot_ellipse[0] = list.spot_ellipse[1] = 0.5f;  // r = 5 pixels
    overlay_ops ops = magnify_prediction_ops(list, 3, -1, view);
    std::vector<overlay_op> outlines = of_kind(ops, overlay_op_kind::segments);
    ASSERT_EQ(outlines.size(), 4u) << "the 0 outline and the 2 outline for each spot";
    // All the outlines of 0 come before those of 2, not spot by spot. This is why outlines[2]
    // below is the red outline of the first spot.
    EXPECT_EQ(colours_of(ops, overlay_op_kind::segments), (std::vector<unsigned long>{green, green, red, red}));
    EXPECT_TRUE(of_kind(ops, overlay_op_kind::arc).empty()) << "an outline of 2s takes the circle's place";
    // The 2 outline of the first spot: the centre cell, one magnified pixel.
    const std::vector<outline_segment>& centre = outlines[2].segments;
    ASSERT_EQ(centre.size(), 4u);
    int cx, cy;
    cell_centre(view, 50, 50, &cx, &cy);
    // A cell is 8 magnified pixels wide, so the outline's first corner lies 4 left of and 4 above
    // the cell's centre.
    EXPECT_EQ(centre[0].x1, cx - view.magnification / 2);
    EXPECT_EQ(centre[0].y1, cy - view.magnification / 2);
    EXPECT_EQ(centre[0].x2, cx + view.magnification / 2);

    mask = {0, 1, 0, 1, 1, 1, 0, 1, 0};  // no cell equal to 2
    // The new mask may lie elsewhere in memory, so the list is built again to take its pointer;
    // this also clears spot_ellipse, which is set once more.
    with({spot(50, 50)}, 3, 3);
    list.spot_ellipse[0] = list.spot_ellipse[1] = 0.5f;
    ops = magnify_prediction_ops(list, 3, -1, view);
    const std::vector<overlay_op> arcs = of_kind(ops, overlay_op_kind::arc);
    ASSERT_EQ(arcs.size(), 1u) << "the red spot circle instead";
    // The radius here is (0.5 + 0.5) / (2 * 0.1) = 5, without the 1 that the image window takes
    // off, so the arc is 2 * 5 * 8 = 80 wide.
    EXPECT_EQ(arcs[0].w, 2 * 5 * view.magnification);
    EXPECT_EQ(colours_of(ops, overlay_op_kind::arc), std::vector<unsigned long>{red});
    // (0.2 + 0.2) / 0.2 = 2, which is too small for a circle in this window.
    list.spot_ellipse[0] = list.spot_ellipse[1] = 0.2f;  // r = 2: no circle
    EXPECT_TRUE(of_kind(magnify_prediction_ops(list, 3, -1, view), overlay_op_kind::arc).empty());
}

TEST_F(MagnifyOverlay, VisibilityAndOneItem)
{
    // The window shows 400 / 8 = 50 cells round pixel 50: boxes within one
    // box size of the edge are kept, farther ones and removed spots skipped.
    const overlay_ops ops = magnify_prediction_ops(
        with({spot(50, 50), spot(22, 50), spot(10, 50), spot(removed_spot, removed_spot), spot(50, 79)}), 1, -1, view);
    // The window covers about 25 to 75 in each direction. x = 22 is 3 cells outside and y = 79 is
    // 4, both within the box size of 7; x = 10 is 15 outside and is dropped. With the spot at the
    // centre that makes three.
    EXPECT_EQ(of_kind(ops, overlay_op_kind::rectangle).size(), 3u);
    EXPECT_EQ(ops.back().kind, overlay_op_kind::line_style);
    EXPECT_EQ(ops[ops.size() - 2].kind, overlay_op_kind::clear_window);
    // Index 0 draws the first spot alone: a blue box with a red cross. The list has no mask, so
    // there are no outlines either.
    const overlay_ops one = magnify_prediction_ops(list, 5, 0, view);
    EXPECT_EQ(colours_of(one, overlay_op_kind::rectangle), std::vector<unsigned long>{blue});
    EXPECT_EQ(colours_of(one, overlay_op_kind::cross), std::vector<unsigned long>{red});
    EXPECT_TRUE(of_kind(one, overlay_op_kind::segments).empty());
}

TEST_F(MagnifyOverlay, SocketLists)
{
    spot_types[4] = {yellow, 2.6f};
    struct Case {
        const char* what;
        int box;
        size_t boxes;
        int side;
    };
    const Case cases[] = {
        {"box 0: circles only", 0, 0, 0},
        {"negative box: 7 x 7 magnified pixels", -3, 1, 7},
        {"the list's box", 4, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.magnification = 16;
        // The second spot has class -1, which has no spot type, so it adds neither a box nor a
        // circle to the counts below.
        const overlay_ops ops = magnify_spot_list_ops(with({spot(50, 50, 4), spot(50, 50, -1)}, c.box, c.box), view);
        EXPECT_EQ(ops.front().w, 3);
        const std::vector<overlay_op> boxes = of_kind(ops, overlay_op_kind::rectangle);
        ASSERT_EQ(boxes.size(), c.boxes);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].w, c.side * 16);
        }
        const std::vector<overlay_op> arcs = of_kind(ops, overlay_op_kind::arc);
        ASSERT_EQ(arcs.size(), 1u);
        // The radius 2.6 rounds to 3 image pixels before it is magnified: 3 * 2 * 16 = 96.
        // Magnifying first would give about 83.
        EXPECT_EQ(arcs[0].w, 3 * 2 * 16);
        int cx, cy;
        cell_centre(view, 50, 50, &cx, &cy);
        EXPECT_EQ(arcs[0].x, cx - 3 * 16);
        EXPECT_EQ(colours_of(ops, overlay_op_kind::arc), std::vector<unsigned long>{yellow});
    }
    // A circle round the whole window draws nothing.
    spot_types[5] = {yellow, 3e38f};
    // view still has magnification 16 from the loop. 3e38 * 16 is past the largest float, so this
    // also covers a magnified radius that only a double can hold.
    const overlay_ops huge = magnify_spot_list_ops(with({spot(50, 50, 5)}, 0, 0), view);
    EXPECT_TRUE(of_kind(huge, overlay_op_kind::arc).empty());
    EXPECT_TRUE(of_kind(huge, overlay_op_kind::segments).empty());
}

}  // namespace
