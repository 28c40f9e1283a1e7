// The real viewer drawing resolution rings over uniform images, read back
// from its window: dashed black-and-white rings where the numpy reference
// (tests/fixtures/resolution_reference.txt) puts them, cut at the picture's
// edge, labelled on the label line, and nothing else black or white.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/ui/image/resolution_reference.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;
using geometry_test::reference_row;

constexpr int window_side = 1800;

// A uniform raw image of unsigned 16-bit values; returns its path.
std::string uniform_raw(int w, int h)
{
    std::string path = qelm_run::run_stem("uniform") + "_" + std::to_string(w) + "x" + std::to_string(h) + ".raw";
    std::vector<uint16_t> data(size_t(w) * h, 100);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), long(data.size() * 2));
    return path;
}

// A uniform 400 x 400 miniCBF of the PILATUS 12M, written by python3-fabio.
std::string cylinder_cbf()
{
    std::string path = qelm_run::run_stem("cylinder") + ".cbf";
    std::string command = "/usr/bin/python3 " + shell_word(std::string(QELM_SOURCE_DIR) +
                                                           "/tests/fixtures/make_cylinder_cbf.py") +
                          " " + shell_word(path);
    return std::system(command.c_str()) == 0 ? path : "";
}

bool ring_colour(const capture& c, int x, int y)
{
    if (!c.inside(x, y)) return false;
    const unsigned char* p = c.at(x, y);
    bool black = p[0] < 40 && p[1] < 40 && p[2] < 40, white = p[0] > 215 && p[1] > 215 && p[2] > 215;
    return black || white;
}
bool black(const capture& c, int x, int y) { return c.inside(x, y) && c.at(x, y)[0] < 40 && c.at(x, y)[1] < 40; }
bool red(const capture& c, int x, int y)
{
    const unsigned char* p = c.at(x, y);
    return p[0] > 180 && p[1] < 90 && p[2] < 90;
}

// Whether a ring pixel lies within r pixels of (x, y).
bool ring_near(const capture& c, double x, double y, double r)
{
    for (int dy = int(-r); dy <= int(r); dy++)
        for (int dx = int(-r); dx <= int(r); dx++)
            if (dx * dx + dy * dy <= r * r + 0.5 && ring_colour(c, int(std::lround(x)) + dx, int(std::lround(y)) + dy))
                return true;
    return false;
}

// Where the picture is: the scale, and the window position of the beam
// pixel's top-left corner, found from the middle of the red beam-centre cross.
struct placement {
    double scale = 0;
    double beam_wx = -1, beam_wy = -1;  // window position of the beam centre
    bool found() const { return beam_wx >= 0; }
    double wx(double image_dx) const { return beam_wx + image_dx * scale; }
    double wy(double image_dy) const { return beam_wy + image_dy * scale; }
};

double fit_scale(int w, int h)
{
    double s = double(window_side) / h > double(window_side) / w ? std::nearbyint(window_side * 1000.0 / w) / 1000.0
                                                                : std::nearbyint(window_side * 1000.0 / h) / 1000.0;
    return double(float(s));
}

placement find_placement(const capture& c, int w, int h)
{
    placement p;
    p.scale = fit_scale(w, h);
    int left = c.width, right = -1, top = c.height, bottom = -1;
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            if (red(c, x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                              bottom = std::max(bottom, y);
    if (right < 0 || right - left > 80 || bottom - top > 80) return p;
    p.beam_wx = (left + right) / 2.0;
    p.beam_wy = (top + bottom) / 2.0;
    return p;
}

// The reference rows of one kind for the geometry of the given distance,
// swing angle and image height.
std::vector<reference_row> reference_rows(const std::string& kind, double distance, double twotheta, int ny)
{
    std::vector<reference_row> rows;
    for (const reference_row& r : geometry_test::read_reference())
        if (r.kind == kind && r.g.distance == distance && r.g.twotheta == twotheta && r.g.ny == ny) rows.push_back(r);
    return rows;
}

// Share of the circle of window radius r about the beam centre that shows
// ring pixels within 2 pixels, over the azimuths whose point is in the window.
double circle_shown(const capture& c, const placement& p, double r)
{
    int seen = 0, shown = 0;
    for (int a = 0; a < 360; a += 3) {
        double x = p.beam_wx + r * std::cos(a * M_PI / 180), y = p.beam_wy - r * std::sin(a * M_PI / 180);
        if (!c.inside(int(x), int(y))) continue;
        seen++;
        shown += ring_near(c, x, y, 2);
    }
    return seen ? double(shown) / seen : 0;
}

// Share of the reference ray points (offsets from the beam centre) shown
// within tolerance pixels, over the points inside the picture's rows.
double points_shown(const capture& c, const placement& p, const std::vector<reference_row>& rays, double d,
                    double tolerance, int* counted = nullptr)
{
    int seen = 0, shown = 0;
    for (const reference_row& r : rays) {
        if (r.b != d) continue;
        double ix = r.g.beam_x + r.expected[0], iy = r.g.beam_y + r.expected[1];
        if (ix < 1 || iy < 1 || ix > r.g.nx - 2 || iy > r.g.ny - 2) continue;
        seen++;
        shown += ring_near(c, p.wx(r.expected[0]), p.wy(r.expected[1]), tolerance);
    }
    if (counted) *counted = seen;
    return seen ? double(shown) / seen : 0;
}

class XRings : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }
    // Starts the viewer on path with the common geometry before extra.
    void start(viewer& v, const std::string& path, std::vector<std::string> extra, bool raw = true, int w = 1000,
               int h = 1000)
    {
        std::vector<std::string> args = {"-no_default_win_pos"};
        if (raw) args.insert(args.end(), {"-ushort", "-nx", std::to_string(w), "-ny", std::to_string(h)});
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(path);
        std::string base = path.substr(path.rfind('/') + 1);
        ASSERT_TRUE(start_viewer(v, args, "^Qelm - .*" + base + "$"));
    }
    void keep_on_failure(const capture& c)
    {
        if (HasFailure()) ADD_FAILURE() << "capture: " << save_png(c, test_file_name());
    }
};

const std::vector<std::string> flat_geometry = {"-distance", "50", "-wavelength", "1", "-pixelsize", "0.1",
                                                "-beam_center_pixels", "500", "500"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(XRings, UserCirclesAtTheirRadiiAndNothingElse)
{
    std::vector<reference_row> radii = reference_rows("radius", 50, 0, 1000);
    ASSERT_EQ(radii.size(), 3u);
    viewer v;
    start(v, uniform_raw(1000, 1000), with(flat_geometry, {"-rings", "3,2,1.5", "-rings_only"}));
    capture shown;
    placement p;
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            p = find_placement(c, 1000, 1000);
            if (!p.found()) return false;
            for (const reference_row& r : radii)
                if (circle_shown(c, p, r.expected[0] * p.scale) < 0.95) return false;
            return true;
        },
        shown));
    // Every black or white pixel away from the cross lies on one of the
    // circles, and both colours of the double dash show.
    int blacks = 0, whites = 0, stray = 0;
    for (int y = 2; y < shown.height - 2; y++)
        for (int x = 2; x < shown.width - 2; x++) {
            if (!ring_colour(shown, x, y)) continue;
            double rho = std::hypot(x - p.beam_wx, y - p.beam_wy);
            if (rho < 40) continue;
            bool on_ring = false;
            for (const reference_row& r : radii) on_ring |= std::fabs(rho - r.expected[0] * p.scale) <= 2.5;
            if (!on_ring) stray++;
            (black(shown, x, y) ? blacks : whites)++;
        }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(blacks, 1000);
    EXPECT_GT(whites, 1000);
    keep_on_failure(shown);
}

TEST_F(XRings, FiveAutomaticCirclesReachTheEdge)
{
    viewer v;
    start(v, uniform_raw(1000, 1000), with(flat_geometry, {"-rings", "-rings_only"}));
    capture shown;
    placement p;
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            p = find_placement(c, 1000, 1000);
            if (!p.found()) return false;
            for (int k = 1; k <= 5; k++)
                if (circle_shown(c, p, 100 * k * p.scale) < 0.9) return false;
            return true;
        },
        shown));
    EXPECT_LT(circle_shown(shown, p, 150 * p.scale), 0.2);  // nothing between them
    keep_on_failure(shown);
}

TEST_F(XRings, SwungEllipsesThroughTheReferenceExtremes)
{
    std::vector<reference_row> ellipses = reference_rows("ellipse", 50, 20, 1000);
    std::vector<reference_row> rays = reference_rows("ray", 50, 20, 1000);
    ASSERT_EQ(ellipses.size(), 3u);
    viewer v;
    start(v, uniform_raw(1000, 1000), with(flat_geometry, {"-rings", "3,2,1.5", "-rings_only", "-twotheta", "20"}));
    capture shown;
    placement p;
    auto extremes_shown = [&](const capture& c) {
        for (const reference_row& e : ellipses) {
            const std::vector<double>& t = e.expected;  // cx cy x1 x2 y1 y2
            const double points[][2] = {{t[2], t[1]}, {t[3], t[1]}, {t[0], t[4]}, {t[0], t[5]}};
            for (const auto& q : points) {
                double ix = e.g.beam_x + q[0], iy = e.g.beam_y + q[1];
                bool in_picture = ix >= 1 && iy >= 1 && ix <= e.g.nx - 2 && iy <= e.g.ny - 2;
                if (in_picture && !ring_near(c, p.wx(q[0]), p.wy(q[1]), 3)) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            p = find_placement(c, 1000, 1000);
            return p.found() && extremes_shown(c);
        },
        shown));
    for (double d : {3.0, 2.0, 1.5}) EXPECT_GE(points_shown(shown, p, rays, d, 3), 0.95) << d;
    keep_on_failure(shown);
}

// The beam near the bottom of a wide picture: the rings run to the
// picture's bottom edge and nothing reaches the background below it.
TEST_F(XRings, ClippedArcsStopAtThePictureEdge)
{
    std::vector<reference_row> rays = reference_rows("ray", 50, 20, 600);
    viewer v;
    start(v, uniform_raw(1000, 600),
          {"-distance", "50", "-wavelength", "1", "-pixelsize", "0.1", "-beam_center_pixels", "500", "550", "-rings",
           "3,2,1.5", "-rings_only", "-twotheta", "20"},
          true, 1000, 600);
    capture shown;
    placement p;
    int counted = 0;
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            p = find_placement(c, 1000, 600);
            return p.found() && points_shown(c, p, rays, 2.0, 3, &counted) >= 0.95;
        },
        shown));
    EXPECT_GT(counted, 8);
    int bottom = int(std::lround(p.wy(600 - 550))) - 1;  // the picture's last row
    const unsigned char* bg = shown.at(5, shown.height - 5);
    ASSERT_GT(bottom, 1000);
    ASSERT_LT(bottom, shown.height - 10);
    int on_edge = 0, below = 0;
    for (int x = 0; x < shown.width; x++) {
        for (int y = bottom - 3; y <= bottom; y++) on_edge += ring_colour(shown, x, y) && !ring_colour(shown, x, y - 6);
        for (int y = bottom + 3; y < shown.height; y++) {
            const unsigned char* q = shown.at(x, y);
            below += q[0] != bg[0] || q[1] != bg[1] || q[2] != bg[2];
        }
    }
    EXPECT_GE(on_edge, 6);  // each of the three rings meets the edge twice
    EXPECT_EQ(below, 0);
    keep_on_failure(shown);
}

TEST_F(XRings, SwingOf90DrawsNothing)
{
    viewer v;
    start(v, uniform_raw(1000, 1000), with(flat_geometry, {"-rings", "3,2,1.5", "-twotheta", "90"}));
    capture shown;
    placement p;
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            p = find_placement(c, 1000, 1000);
            return p.found();
        },
        shown));
    int marks = 0;
    for (int y = 2; y < shown.height - 2; y++)
        for (int x = 2; x < shown.width - 2; x++)
            marks += ring_colour(shown, x, y) && std::hypot(x - p.beam_wx, y - p.beam_wy) >= 40;
    EXPECT_EQ(marks, 0);
    keep_on_failure(shown);
}

// At 60 degrees the two outer rings no longer close: traced through the
// reference points, open towards the stretched side.
TEST_F(XRings, SteepSwingTracesOpenRings)
{
    std::vector<reference_row> rays = reference_rows("ray", 50, 60, 1000);
    viewer v;
    start(v, uniform_raw(1000, 1000), with(flat_geometry, {"-rings", "3,2,1.5", "-rings_only", "-twotheta", "60"}));
    capture shown;
    placement p;
    int counted = 0;
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            p = find_placement(c, 1000, 1000);
            return p.found() && points_shown(c, p, rays, 2.0, 3) >= 0.95 && points_shown(c, p, rays, 1.5, 3) >= 0.95;
        },
        shown));
    points_shown(shown, p, rays, 2.0, 3, &counted);
    EXPECT_GT(counted, 5);
    // Straight below the beam (the stretched side) the rings never arrive.
    int below = 0;
    for (int y = int(p.beam_wy) + 40; y < shown.height - 2; y++) below += ring_colour(shown, int(p.beam_wx), y);
    EXPECT_EQ(below, 0);
    keep_on_failure(shown);
}

// On the cylinder the image's vertical is an arc: the ring meets the
// vertical through the beam nearer to it than the horizontal.
TEST_F(XRings, CylinderRingIsNearerAlongTheArc)
{
    std::string cbf = cylinder_cbf();
    ASSERT_FALSE(cbf.empty());
    std::vector<reference_row> rays = reference_rows("ray", 30, 0, 400);
    ASSERT_EQ(rays.size(), 4u);
    viewer v;
    start(v, cbf,
          {"-distance", "30", "-wavelength", "1", "-pixelsize", "0.172", "-beam_center_pixels", "200", "200", "-rings",
           "2", "-rings_only"},
          false);
    capture shown;
    placement p;
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            p = find_placement(c, 400, 400);
            return p.found() && points_shown(c, p, rays, 2.0, p.scale + 2) == 1.0;
        },
        shown));
    EXPECT_NE(v.run.err().find("PILATUS 12M"), std::string::npos);
    auto first_ring = [&](int dx, int dy) {
        for (int t = 40; t < 900; t++)
            if (ring_colour(shown, int(p.beam_wx) + dx * t, int(p.beam_wy) + dy * t)) return t;
        return -1;
    };
    int up = first_ring(0, -1), down = first_ring(0, 1), left = first_ring(-1, 0), right = first_ring(1, 0);
    ASSERT_GT(up, 0);
    ASSERT_GT(left, 0);
    EXPECT_LT(up, left - 20);
    EXPECT_LT(down, right - 20);
    EXPECT_NEAR(up, 88.14 * p.scale, p.scale + 2);
    EXPECT_NEAR(right, 96.50 * p.scale, p.scale + 2);
    keep_on_failure(shown);
}

// The labels sit where each ring crosses the line to the top-right corner,
// centred on the crossing, the Angstrom sign's ring above the last letter.
TEST_F(XRings, LabelsSitOnTheLabelLine)
{
    std::vector<reference_row> radii = reference_rows("radius", 50, 0, 1000);
    viewer v;
    start(v, uniform_raw(1000, 1000), with(flat_geometry, {"-rings", "3,2,1.5"}));
    capture shown;
    placement p;
    auto ink_near = [&](const capture& c, double cx, double cy) {
        int n = 0;
        for (int y = int(cy) - 12; y <= int(cy) + 12; y++)
            for (int x = int(cx) - 40; x <= int(cx) + 40; x++) n += ring_colour(c, x, y);
        return n;
    };
    auto crossing = [&](double r, double* x, double* y) {
        *x = p.wx(r / std::sqrt(2.0));
        *y = p.wy(-r / std::sqrt(2.0));
    };
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            p = find_placement(c, 1000, 1000);
            if (!p.found()) return false;
            for (const reference_row& r : radii) {
                double x, y;
                crossing(r.expected[0], &x, &y);
                if (ink_near(c, x, y) < 400) return false;
            }
            return true;
        },
        shown));
    for (const reference_row& r : radii) {
        double cx, cy;
        crossing(r.expected[0], &cx, &cy);
        // The label's ink: black or white pixels near the crossing off the circle.
        int left = shown.width, right = -1, top = shown.height, bottom = -1;
        std::vector<std::pair<int, int>> ink;
        for (int y = int(cy) - 60; y <= int(cy) + 60; y++)
            for (int x = int(cx) - 200; x <= int(cx) + 200; x++) {
                if (!ring_colour(shown, x, y)) continue;
                bool on_circle = false;
                for (const reference_row& q : radii)
                    on_circle |= std::fabs(std::hypot(x - p.beam_wx, y - p.beam_wy) - q.expected[0] * p.scale) < 3;
                if (on_circle) continue;
                ink.push_back({x, y});
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GT(right, left) << r.a;
        // Centred on the crossing across; down, the cell's descent lies below the ink.
        EXPECT_NEAR((left + right) / 2.0, cx, 20) << r.a;
        EXPECT_LT(top, cy) << r.a;
        EXPECT_GT(bottom, cy) << r.a;
        // The digits' top: the highest ink in the label's left half; only
        // the sign's ring, at the right end, rises above it.
        int digits_top = bottom;
        for (auto& q : ink)
            if (q.first < (left + right) / 2) digits_top = std::min(digits_top, q.second);
        int above_left = 0, above_right = 0;
        for (auto& q : ink)
            if (q.second < digits_top - 1) (q.first > right - (right - left) / 5 ? above_right : above_left)++;
        EXPECT_GT(above_right, 0) << r.a;
        EXPECT_EQ(above_left, 0) << r.a;
    }
    keep_on_failure(shown);
}

}  // namespace
