// The resolution geometry against tests/fixtures/resolution_reference.txt,
// which numpy computes from lab-frame vectors (make_resolution_reference.py),
// and the rules for geometries that mean nothing.
#include "ui/image/resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/image/geometry_settings.h"
#include "tests/ui/image/resolution_reference.h"
#include "ui/image/ring_shapes.h"

namespace {
using geometry_test::geometry;
using geometry_test::reference_row;
using geometry_test::read_reference;

void expect_close(double got, double want, const std::string& what)
{
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << ": " << got;
        return;
    }
    EXPECT_NEAR(got, want, 1e-9 * std::fmax(1.0, std::fabs(want))) << what;
}

TEST(ResolutionGeometry, MatchesTheLabFrameReference)
{
    geometry_test::saved_settings keep;
    std::vector<reference_row> rows = read_reference();
    ASSERT_GT(rows.size(), 100u);
    for (const reference_row& r : rows) {
        apply(r.g);
        if (r.kind == "at") {
            expect_close(resolution_at(r.a, r.b), r.expected.at(0), r.line);
        } else if (r.kind == "radius") {
            expect_close(ring_radius(r.a), r.expected.at(0), r.line);
        } else if (r.kind == "at_radius") {
            expect_close(resolution_at_radius(r.a), r.expected.at(0), r.line);
        } else if (r.kind == "ellipse") {
            ring_ellipse_extent e = ring_ellipse(r.a);
            const double got[] = {e.cx, e.cy, e.x1, e.x2, e.y1, e.y2};
            ASSERT_EQ(r.expected.size(), 6u) << r.line;
            for (int i = 0; i < 6; i++) expect_close(got[i], r.expected[size_t(i)], r.line + " term " + std::to_string(i));
        } else if (r.kind == "ray") {
            // The ring searches: bisection to a hundredth of the ray's
            // parameter, the cylinder's walk to the next whole pixel.
            ring_xy p = find_ring_point(r.a, r.b, beam_x_px, beam_y_px);
            double off = vector_length(p.x - beam_x_px - r.expected.at(0), p.y - beam_y_px - r.expected.at(1));
            EXPECT_LT(off, r.g.pilatus ? 1.5 : 0.1) << r.line;
        } else {
            ADD_FAILURE() << "unknown row " << r.line;
        }
    }
}

// The figures quoted for this geometry, and the ellipse lying on its ring:
// every extreme of ring_ellipse has the resolution of the ring.
TEST(ResolutionGeometry, SwungEllipseExtremesLieOnTheRing)
{
    geometry_test::saved_settings keep;
    geometry g;
    apply(g);
    EXPECT_NEAR(resolution_at(1000, 0), 1.3065629648763766, 1e-12);
    EXPECT_NEAR(ring_radius(1.3065629648763766), 1000.0, 1e-9);
    for (int axis : {1, 0})
        for (double alpha : {20.0, -20.0, 35.0})
            for (double d : {2.0, 3.0, 5.5}) {
                g.twotheta = alpha;
                g.axis = axis;
                apply(g);
                ring_ellipse_extent e = ring_ellipse(d);
                const double points[][2] = {{e.x1, e.cy}, {e.x2, e.cy}, {e.cx, e.y1}, {e.cx, e.y2}};
                for (const auto& p : points)
                    EXPECT_NEAR(resolution_at(p[0], p[1]), d, 1e-9 * d)
                        << "axis " << axis << " alpha " << alpha << " d " << d << " at " << p[0] << "," << p[1];
            }
    g.twotheta = 20;
    g.axis = 1;
    apply(g);
    ring_ellipse_extent e = ring_ellipse(2.0);
    EXPECT_NEAR(e.cy, 131.51, 0.005);
    EXPECT_NEAR(std::fmin(e.y1, e.y2), -521.55, 0.005);
    EXPECT_NEAR(std::fmax(e.y1, e.y2), 784.58, 0.005);
    EXPECT_NEAR(e.x2, 601.11, 0.005);
    EXPECT_NEAR(e.x1, -601.11, 0.005);
}

// Rounding must not turn the beam centre into a missing value: with the
// swing the two square roots of the cosine need not multiply back exactly.
TEST(ResolutionGeometry, BeamCentreIs9999InEveryFlatGeometry)
{
    geometry_test::saved_settings keep;
    for (double alpha : {0.0, 20.0, -20.0, 37.3, 0.1, 89.0})
        for (int axis : {1, 0})
            for (int rot : {0, 90, -90, 180})
                for (int flip = 0; flip < 4; flip++)
                    for (double dist : {100.0, 77.7, 1234.5}) {
                        geometry g;
                        g.twotheta = alpha, g.axis = axis, g.rotate = rot, g.flip = flip, g.distance = dist;
                        g.pixelsize = 0.172;
                        apply(g);
                        EXPECT_EQ(resolution_at(0, 0), 9999.0) << alpha << " " << axis << " " << rot << " " << flip;
                    }
}

// Without a positive distance, pixel size and wavelength every routine
// answers its "undefined" value, never an infinity or a NaN that a caller
// could turn into an integer.
TEST(ResolutionGeometry, GeometryThatIsNotPositiveIsUndefined)
{
    geometry_test::saved_settings keep;
    for (int which = 0; which < 3; which++)
        for (double bad : {0.0, -1.0})
            for (int pilatus : {0, 1})
                for (double alpha : {0.0, 20.0}) {
                    geometry g;
                    (which == 0 ? g.distance : which == 1 ? g.pixelsize : g.wavelength) = bad;
                    g.pilatus = pilatus, g.twotheta = alpha;
                    apply(g);
                    std::string what = std::to_string(which) + " " + std::to_string(bad) + " " +
                                       std::to_string(pilatus) + " " + std::to_string(alpha);
                    for (double p : {0.0, 1.0, 500.0, -300.0}) EXPECT_EQ(resolution_at(p, p / 2), 0.0) << what;
                    EXPECT_EQ(resolution_at_radius(500), 0.0) << what;
                    EXPECT_TRUE(std::isnan(ring_radius(2.0))) << what;
                    ring_ellipse_extent e = ring_ellipse(2.0);
                    EXPECT_EQ(e.cy, 0.0) << what;
                    EXPECT_EQ(e.y1, 0.0) << what;
                    EXPECT_EQ(e.x2, 0.0) << what;
                }
}

// Offsets far beyond the image, as the widened ray search reaches, stay
// defined in the cylinder's limit test.
TEST(ResolutionGeometry, CylinderLimitsHoldForHugeOffsets)
{
    geometry_test::saved_settings keep;
    geometry g;
    g.pilatus = 1;
    apply(g);
    for (double far : {1.0e7, -1.0e7, 1.0e300, -1.0e300, HUGE_VAL}) {
        EXPECT_EQ(resolution_at(far, 0), 0.0) << far;
        EXPECT_EQ(resolution_at(0, far), 0.0) << far;
    }
}

}  // namespace
