// The ring searches and the arc and polyline bookkeeping, and the ring
// routines' X calls read from a recorder put into the X seam (no server).
#include "ui/image/rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/raw_layout.h"
#include "display/state.h"
#include "tests/ui/image/geometry_settings.h"
#include "ui/image/resolution.h"
#include "ui/image/ring_shapes.h"
#include "ui/image/rings_x.h"

namespace {
using geometry_test::geometry;

// Every ring call the seam sees.
struct recording {
    std::vector<XArc> single_arcs;              // XDrawArc
    std::vector<std::vector<XArc>> arc_lists;   // XDrawArcs, one entry per call
    std::vector<std::vector<XPoint>> polylines; // XDrawLines
    std::vector<int> widths;                    // XChangeGC line widths
    std::vector<std::vector<int>> dashes;       // XSetDashes lists
    std::vector<unsigned long> foregrounds, backgrounds;
    std::vector<std::string> labels;
};
recording rec;

int rec_arc(Display*, Drawable, GC, int x, int y, unsigned w, unsigned h, int a1, int a2)
{
    rec.single_arcs.push_back({short(x), short(y), (unsigned short)w, (unsigned short)h, short(a1), short(a2)});
    return 1;
}
int rec_arcs(Display*, Drawable, GC, XArc* arcs, int n)
{
    rec.arc_lists.emplace_back(arcs, arcs + n);
    return 1;
}
int rec_lines(Display*, Drawable, GC, XPoint* p, int n, int)
{
    rec.polylines.emplace_back(p, p + n);
    return 1;
}
int rec_change_gc(Display*, GC, unsigned long mask, XGCValues* v)
{
    if (mask & GCLineWidth) rec.widths.push_back(v->line_width);
    return 1;
}
int rec_dashes(Display*, GC, int, const char* d, int n)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(d);  // X reads the bytes as unsigned
    rec.dashes.emplace_back(u, u + n);
    return 1;
}
int rec_fg(Display*, GC, unsigned long p)
{
    rec.foregrounds.push_back(p);
    return 1;
}
int rec_bg(Display*, GC, unsigned long p)
{
    rec.backgrounds.push_back(p);
    return 1;
}
int rec_extents(XFontStruct*, const char*, int, int*, int* ascent, int* descent, XCharStruct* overall)
{
    *ascent = 10, *descent = 3, overall->width = 8;
    return 1;
}
void rec_text(Display*, Drawable, GC, int, int, const char* text, int n, glyph_pixmap*, XFontStruct*, int)
{
    rec.labels.emplace_back(text, size_t(n));
}

// The recorder in the seam, a loaded 2000 x 2000 image with the beam in its
// middle, window placement at scale 1; everything back afterwards.
class RingCalls : public ::testing::Test {
protected:
    geometry_test::saved_settings keep;
    ring_x_seam saved_seam = ring_x;
    int saved_loaded = image_loaded, saved_mode = ring_mode, saved_count = ring_count, saved_user = user_rings,
        saved_only = rings_only;
    Drawable saved_drawable = image_drawable;
    XFontStruct* saved_ring_font = ring_font;
    XFontStruct* saved_image_font = image_font;
    XFontStruct fake_font{};

    void SetUp() override
    {
        rec = recording{};
        ring_x = {rec_arc, rec_arcs, rec_lines, rec_change_gc, rec_dashes, rec_fg, rec_bg, rec_extents, rec_text};
        apply(geometry{});
        scale_factor = 1.0;
        image_xoff = image_yoff = 0;
        image_loaded = 1;
        image_drawable = 1;  // the recorder draws nowhere
        image_font = &fake_font;
        ring_font = nullptr;
        ring_mode = 1;
        rings_only = 0;
    }
    void TearDown() override
    {
        ring_x = saved_seam;
        image_loaded = saved_loaded, ring_mode = saved_mode, ring_count = saved_count, user_rings = saved_user;
        rings_only = saved_only;
        image_drawable = saved_drawable;
        ring_font = saved_ring_font, image_font = saved_image_font;
    }

    // The window box of the swung ring of resolution d, as the ring drawing computes it.
    void ellipse_box(double d, int* x, int* y, unsigned* w, unsigned* h)
    {
        ring_ellipse_extent e = ring_ellipse(d);
        double hw = std::fabs(e.x2 - e.x1) * scale_factor / 2, hh = std::fabs(e.y2 - e.y1) * scale_factor / 2;
        double ex = std::trunc((beam_x_px + e.cx) * scale_factor + image_xoff);
        double ey = std::trunc((beam_y_px + e.cy) * scale_factor + image_yoff);
        *x = int(ex - hw + 0.5), *y = int(ey - hh + 0.5), *w = unsigned(2 * hw + 0.5), *h = unsigned(2 * hh + 0.5);
    }
    void swung(double beam_x)
    {
        geometry g;
        g.twotheta = 20;
        g.beam_x = beam_x;
        apply(g);
    }
};

TEST_F(RingCalls, EllipseInsideIsOneWholeArc)
{
    swung(1000);
    int x, y;
    unsigned w, h;
    ellipse_box(2.0, &x, &y, &w, &h);
    draw_clipped_ring_arc(2.0, nullptr, 1, nullptr, x, y, w, h, 0, 23040);
    ASSERT_EQ(rec.single_arcs.size(), 1u);
    EXPECT_TRUE(rec.arc_lists.empty());
    EXPECT_EQ(rec.single_arcs[0].angle1, 0);
    EXPECT_EQ(rec.single_arcs[0].angle2, 23040);
    EXPECT_EQ(rec.single_arcs[0].x, x);
    EXPECT_EQ(rec.single_arcs[0].width, w);
}

// The point X puts at skewed angle (64ths of a degree) on the arc's ellipse.
void arc_point(const XArc& a, int angle, double* px, double* py)
{
    double t = angle / 64.0 * M_PI / 180;
    *px = a.x + a.width / 2.0 + a.width / 2.0 * std::cos(t);
    *py = a.y + a.height / 2.0 - a.height / 2.0 * std::sin(t);
}

TEST_F(RingCalls, EllipseCutByTheRightEdgeEndsOnIt)
{
    swung(1700);
    int x, y;
    unsigned w, h;
    ellipse_box(2.0, &x, &y, &w, &h);
    ASSERT_GT(x + int(w), 2000);
    draw_clipped_ring_arc(2.0, nullptr, 1, nullptr, x, y, w, h, 0, 23040);
    EXPECT_TRUE(rec.single_arcs.empty());
    ASSERT_EQ(rec.arc_lists.size(), 1u);
    ASSERT_EQ(rec.arc_lists[0].size(), 1u);
    const XArc& a = rec.arc_lists[0][0];
    double right = displayed_picture_rect().right;
    double sx, sy, ex, ey, mx, my;
    arc_point(a, a.angle1, &sx, &sy);
    arc_point(a, a.angle1 + a.angle2, &ex, &ey);
    arc_point(a, a.angle1 + a.angle2 / 2, &mx, &my);
    // 0.01 degree of azimuth is a tenth of a pixel here; the box's whole pixels add one.
    EXPECT_NEAR(sx, right, 1.5);
    EXPECT_NEAR(ex, right, 1.5);
    EXPECT_LT(mx, right - 100);  // the arc runs through the visible side
    EXPECT_GT(a.angle2, 180 * 64);
}

TEST_F(RingCalls, EllipseOutsideIsAnEmptyArcList)
{
    swung(5000);
    int x, y;
    unsigned w, h;
    ellipse_box(2.0, &x, &y, &w, &h);
    draw_clipped_ring_arc(2.0, nullptr, 1, nullptr, x, y, w, h, 0, 23040);
    EXPECT_TRUE(rec.single_arcs.empty());
    ASSERT_EQ(rec.arc_lists.size(), 1u);
    EXPECT_TRUE(rec.arc_lists[0].empty());
}

TEST(RingShapes, CircleArcAnglesAreItsAzimuths)
{
    for (double a = 0; a < 360; a += 7.5) EXPECT_NEAR(x_arc_angle(a, 300, 300), a, 1e-9) << a;
    EXPECT_NEAR(x_arc_angle(-30, 300, 300), 330, 1e-9);
    EXPECT_NEAR(x_arc_angle(400, 300, 300), 40, 1e-9);
}

TEST(RingShapes, CollinearPointsAreDropped)
{
    struct Case {
        std::vector<ring_point> in, out;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 1}, {2, 2}, {2, 5}}, {{0, 0}, {2, 2}, {2, 5}}},
        {{{3, 0}, {3, 4}, {3, 9}}, {{3, 0}, {3, 9}}},
        {{{0, 0}, {5, 5}}, {{0, 0}, {5, 5}}},
        {{{0, 0}, {2, 1}, {4, 3}, {6, 5}, {6, 9}}, {{0, 0}, {2, 1}, {6, 5}, {6, 9}}},
    };
    for (const Case& c : cases) {
        std::vector<ring_point> p = c.in;
        int n = int(p.size());
        remove_collinear_points(p.data(), &n);
        ASSERT_EQ(n, int(c.out.size()));
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(p[size_t(i)].x, c.out[size_t(i)].x) << i;
            EXPECT_EQ(p[size_t(i)].y, c.out[size_t(i)].y) << i;
        }
    }
}

TEST(RingShapes, RayBeyondTheFirstBracketIsStillFound)
{
    geometry_test::saved_settings keep;
    apply(geometry{});
    double d = resolution_at(15000, 0);  // 15000 pixels out along +x
    ring_xy p = find_ring_point(0, d, beam_x_px, beam_y_px);
    EXPECT_NEAR(p.x - beam_x_px, 15000, 0.02);
    EXPECT_EQ(p.y, beam_y_px);
    ring_xy q = find_ring_point(135, resolution_at(-300, -300), beam_x_px, beam_y_px);
    EXPECT_NEAR(q.x - beam_x_px, -300, 0.02);
    EXPECT_NEAR(q.y - beam_y_px, -300, 0.02);
}

// The label search walks from the beam centre towards the picture: a ring it
// never meets (here finer than half the wavelength) from a beam centre far
// beyond any picture ends the walk instead of stepping through a billion
// pixels; a near one still finds its crossing.
TEST(RingShapes, LabelSearchFromAFarBeamCentreEnds)
{
    geometry_test::saved_settings keep;
    geometry g;
    g.beam_x = 1.0e9;
    g.beam_y = 1000.0;
    apply(g);
    int ix = -1, iy = -1;
    EXPECT_FALSE(find_label_crossing(beam_x_px, beam_y_px, 0, 1000, 0, 1000, 0.4, 0.01, &ix, &iy));
    apply(geometry{});
    double d = resolution_at(400, 0);
    EXPECT_TRUE(find_label_crossing(beam_x_px, beam_y_px, 2000, 1000, 2000, 1000, d, 0.01, &ix, &iy));
    EXPECT_NEAR(ix - beam_x_px, 400, 1);
}

TEST(RingShapes, CylindricalWalkEndsAfter5000Steps)
{
    geometry_test::saved_settings keep;
    geometry g;
    g.pilatus = 1, g.nx = g.ny = 40000, g.beam_x = g.beam_y = 20000;
    apply(g);
    ring_xy p = step_to_ring(0, 0.3);  // below lambda / 2: never reached
    EXPECT_EQ(p.x, 20000 + 4999.0);
    EXPECT_EQ(p.y, 20000.0);
    ring_xy q = step_to_ring(90, 2.0);  // a ring that is met stops the walk there
    EXPECT_EQ(q.x, 20000.0);
    EXPECT_LT(q.y, 20000.0);
    EXPECT_LT(resolution_at(0, q.y - 20000), 2.0);
    EXPECT_GE(resolution_at(0, q.y - 20000 + 1), 2.0);
}

// A ring about a beam near the left edge leaves the image and comes back:
// the walk starts in the gap, and the one piece drawn runs from the edge
// through the inside points to the edge.
TEST_F(RingCalls, TracedRingIsCutAtTheLeftEdge)
{
    geometry g;
    g.axis = 0, g.twotheta = -1, g.beam_x = 100;
    apply(g);
    draw_traced_ring(2.0);
    ASSERT_EQ(rec.polylines.size(), 1u);
    const std::vector<XPoint>& p = rec.polylines[0];
    ASSERT_GT(p.size(), 20u);
    EXPECT_NEAR(p.front().x, 0, 1);
    EXPECT_NEAR(p.back().x, 0, 1);
    EXPECT_GT(std::abs(p.front().y - p.back().y), 800);  // the two crossings
    for (size_t i = 1; i + 1 < p.size(); i++) EXPECT_GT(p[i].x, 0) << i;
}

TEST_F(RingCalls, RingFontWidensTheLinesWithThePicture)
{
    apply(geometry{});
    ::image_nx = ::image_ny = 3072;
    beam_x_px = beam_y_px = 1536;
    ring_font = &fake_font;
    user_rings = 1, ring_count = 2, ring_list[0] = 3, ring_list[1] = 2;
    draw_rings();
    ASSERT_EQ(rec.widths.size(), 2u);
    EXPECT_EQ(rec.widths[0], 3);
    EXPECT_EQ(rec.dashes[0], (std::vector<int>{30, 30}));
    EXPECT_EQ(rec.widths[1], 1);
    EXPECT_EQ(rec.dashes[1], (std::vector<int>{5, 5}));
    EXPECT_EQ(rec.foregrounds, std::vector<unsigned long>{black_pixel});
    EXPECT_EQ(rec.backgrounds, std::vector<unsigned long>{white_pixel});
    EXPECT_EQ(rec.single_arcs.size(), 2u);
    EXPECT_EQ(rec.labels, (std::vector<std::string>{"3.00^A", "2.00^A"}));
    // A large picture keeps the dash within the one byte X holds it in.
    rec = recording{};
    scale_factor = 40;
    draw_rings();
    ASSERT_FALSE(rec.dashes.empty());
    EXPECT_EQ(rec.dashes[0], (std::vector<int>{255, 255}));
    EXPECT_EQ(rec.widths[0], 6);
}

// Five automatic circles reach from the beam centre to the nearest edge
// (the top, winning its tie with the left).
TEST_F(RingCalls, AutomaticCirclesSpanToTheEdge)
{
    geometry g;
    g.nx = g.ny = 1000, g.beam_x = g.beam_y = 500, g.distance = 50;
    apply(g);
    user_rings = 0;
    rings_only = 1;
    draw_rings();
    ASSERT_EQ(rec.single_arcs.size(), 5u);
    for (int k = 0; k < 5; k++) {
        EXPECT_NEAR(rec.single_arcs[size_t(k)].width / 2.0, 100.0 * (k + 1), 1) << k;
        EXPECT_EQ(rec.single_arcs[size_t(k)].x + rec.single_arcs[size_t(k)].width / 2, 500);
    }
    EXPECT_TRUE(rec.labels.empty());
}

// No positive distance, pixel size or wavelength: nothing is drawn in any
// geometry, and the automatic rings are left alone.
TEST_F(RingCalls, NoGeometryDrawsNothing)
{
    for (int which = 0; which < 3; which++)
        for (double alpha : {0.0, 20.0, 60.0})
            for (int pilatus : {0, 1}) {
                geometry g;
                (which == 0 ? g.distance : which == 1 ? g.pixelsize : g.wavelength) = 0;
                g.twotheta = alpha, g.pilatus = pilatus;
                apply(g);
                user_rings = 0;
                draw_rings();
                EXPECT_TRUE(rec.single_arcs.empty() && rec.arc_lists.empty() && rec.polylines.empty() &&
                            rec.labels.empty())
                    << which << " " << alpha << " " << pilatus;
            }
}

// Rings no X coordinate can hold are left out, never wrapped.
TEST_F(RingCalls, RingsBeyondSixteenBitsAreNotDrawn)
{
    geometry g;
    g.beam_x = 1.0e6;
    apply(g);
    user_rings = 1, ring_count = 1, ring_list[0] = 3;
    draw_rings();  // circle about a far beam centre
    EXPECT_TRUE(rec.single_arcs.empty());
    g.twotheta = 20;
    apply(g);
    draw_rings();  // ellipse box about it
    EXPECT_TRUE(rec.single_arcs.empty() && rec.arc_lists.empty());
    ring_list[0] = 0.3;  // below lambda / 2: no ring at all
    apply(geometry{});
    draw_rings();
    g = geometry{};
    g.twotheta = 20;
    apply(g);
    draw_rings();
    EXPECT_TRUE(rec.single_arcs.empty() && rec.arc_lists.empty() && rec.polylines.empty());
}

}  // namespace
