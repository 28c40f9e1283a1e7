#include "ui/views/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "ui/views/gl_view.h"
#include "ui/views/magnify_state.h"
#include "ui/views/state.h"
#include "ui/views/trackball.h"

namespace {

// Identity binning, no overload, and a start orientation without OpenGL.
struct MeshTest : ::testing::Test {
    void SetUp() override
    {
        hist_offset = 0, hist_factor = 1, ovf_value = 0;
        data_min = 0, data_max = 1000;
        use_gl = 0;
        reset_views_state();
        reset_magnify_state();
    }
};

TEST_F(MeshTest, GlBaseLevel)
{
    struct Case { std::vector<int32_t> v; double base, range; } cases[] = {
        {{7, 7, 7, 7, 7, 7, 7, 7, 7}, 7, 1},    // one value: flat at height 0
        {{5, 5, 5, 5, 9, 20, 5, 6, 5}, 5, 15},  // the background level
        {{1, 2, 3, 4, 5, 6, 7, 8, 40}, 1, 39},  // no bin above 3: the minimum
        {{0, 0, 0, 0, 0, 3, 3, 3, 3}, 3, 1},    // the bin of 0 does not count
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        double base = 0, range = 0;
        gl_mesh_base(cases[i].v.data(), 3, 3, &base, &range);
        EXPECT_EQ(base, cases[i].base) << i;
        EXPECT_EQ(range, cases[i].range) << i;
    }
}

TEST_F(MeshTest, ProjectionCases)
{
    reset_trackball();
    const int nx = 5, ny = 5, W = 972, H = 960;
    std::vector<int32_t> flat(nx * ny, 100);
    // Zoom at -H: every point on the window centre.
    gl_zoom = -5 * H;
    ASSERT_EQ(project_mesh(flat.data(), nx, ny, W, H), 1);
    EXPECT_EQ(gl_zoom, -H);
    for (int i = 0; i < nx * ny; i++) {
        EXPECT_EQ(mesh_points[i].x, W / 2);
        EXPECT_EQ(mesh_points[i].y, H / 2);
    }
    // Height scale with t < -1: heights 0, so a spike projects like the flat grid.
    gl_zoom = 0, gl_zscale = -H;
    ASSERT_EQ(project_mesh(flat.data(), nx, ny, W, H), 1);
    std::vector<mesh_point> grid(mesh_points, mesh_points + nx * ny);
    std::vector<int32_t> spike = flat;
    spike[12] = 900;
    ASSERT_EQ(project_mesh(spike.data(), nx, ny, W, H), 1);
    EXPECT_EQ(mesh_points[12].x, grid[12].x);
    EXPECT_EQ(mesh_points[12].y, grid[12].y);
    // A window height change from 960 to 480 halves the stored zoom (plus 0.5).
    gl_zoom = 200, gl_zscale = 100;
    project_mesh(flat.data(), nx, ny, W, H);
    project_mesh(flat.data(), nx, ny, W, 480);
    EXPECT_DOUBLE_EQ(gl_zoom, 100.5);
    EXPECT_DOUBLE_EQ(gl_zscale, 50.5);
}

TEST_F(MeshTest, MeanBaseAndSpikeClamp)
{
    const int n = 3, W = 960, H = 960;
    for (int i = 0; i < 9; i++) mesh_rot[i] = (i % 4 == 0);  // straight on: x = u, y = w
    mesh_rot[5] = 1;  // heights go down the window
    // No bin above 3 and a negative minimum: the base is the mean (here 2),
    // so the centre value 2 lies at height 0, on the window centre.
    std::vector<int32_t> v = {-1, 0, 1, 3, 2, 4, 5, -1, 5};
    ASSERT_EQ(project_mesh(v.data(), n, n, W, H), 1);
    EXPECT_EQ(mesh_points[4].x, 480);
    EXPECT_EQ(mesh_points[4].y, 480);
    // A huge value stays on the window side of the 16-bit range.
    data_max = 2000000000;
    gl_zscale = 50 * H;
    std::vector<int32_t> s(9, 0);
    s[4] = 2000000000;
    ASSERT_EQ(project_mesh(s.data(), n, n, W, H), 1);
    EXPECT_LE(mesh_points[4].y, 32000);
    EXPECT_GT(mesh_points[4].y, 480);
}

TEST_F(MeshTest, DrawingOrderRowsThenColumns)
{
    std::vector<int32_t> v(6, 0);
    for (int i = 0; i < 9; i++) mesh_rot[i] = (i % 4 == 0);
    ASSERT_EQ(project_mesh(v.data(), 3, 2, 100, 100), 1);
    ASSERT_EQ(grow_mesh_lines(6), 1);
    order_mesh_points(3, 2, mesh_lines);
    const int order[12] = {0, 1, 2, 3, 4, 5, 0, 3, 1, 4, 2, 5};
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(mesh_lines[i].x, mesh_points[order[i]].x) << i;
        EXPECT_EQ(mesh_lines[i].y, mesh_points[order[i]].y) << i;
    }
}

TEST(LookAt, MatchesTheGluDefinition)
{
    // Eye (0, 0, 4) looking at the origin with up (0, -1, 0): rows (-1, 0, 0),
    // (0, -1, 0), (0, 0, 1) and the eye moved to z -4.
    double m[16];
    look_at_matrix(0, 0, 4, 0, 0, 0, 0, -1, 0, m);
    const double want[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, -4, 1};
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[i], want[i], 1e-12) << i;
    // Eye (1, 2, 3) at (1, 2, 0), up y: a plain translation.
    look_at_matrix(1, 2, 3, 1, 2, 0, 0, 1, 0, m);
    const double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1};
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[i], shift[i], 1e-12) << i;
}

trackball_record fresh()
{
    trackball_record tb = {};
    tb.center[3] = 1;
    tb.radius = 0.75;
    tb.curr_quat = tb.press_quat = {0, 0, 0, 1};
    return tb;
}

void drag(trackball_record& tb, double px, double py, double cx, double cy)
{
    tb.curr_point[0] = px, tb.curr_point[1] = py;
    begin_trackball_drag(tb);
    tb.curr_point[0] = cx, tb.curr_point[1] = cy;
    update_trackball(tb);
    end_trackball_drag(tb);
}

TEST(Trackball, DragQuaternions)
{
    use_gl = 1;
    struct Case { double px, py, cx, cy; quaternion q; } cases[] = {
        {0.7, 0, 0, 0.7, {0, 0, 1, 0}},   // a quarter turn outside the sphere: half turn about z
        {0.7, 0, -0.7, 0, {0, 0, 0, -1}}, // opposite: no rotation
        {0.1, 0.1, 0.1, 0.1, {0, 0, 0, 0.5}},  // no motion inside: w = 0.5
    };
    for (auto c : cases) {
        trackball_record tb = fresh();
        tb.curr_point[0] = c.px, tb.curr_point[1] = c.py;
        begin_trackball_drag(tb);
        tb.curr_point[0] = c.cx, tb.curr_point[1] = c.cy;
        update_trackball(tb);
        EXPECT_NEAR(tb.drag_quat.x, c.q.x, 1e-12);
        EXPECT_NEAR(tb.drag_quat.y, c.q.y, 1e-12);
        EXPECT_NEAR(tb.drag_quat.z, c.q.z, 1e-12);
        EXPECT_NEAR(tb.drag_quat.w, c.q.w, 1e-12);
    }
    // On the boundary (u² + v² = 0.5) the point counts as outside: length 1, z 0.
    trackball_record tb = fresh();
    tb.curr_point[0] = 0.75 * std::sqrt(0.5);
    update_trackball(tb);
    EXPECT_NEAR(tb.to_vec[0], 1, 1e-12);
    EXPECT_EQ(tb.to_vec[2], 0);
}

TEST(Trackball, StillDragKeepsTheMatrixAndHandednessDiffers)
{
    use_gl = 1;
    trackball_record tb = fresh();
    drag(tb, 0.1, 0.2, 0.3, -0.1);
    double before[16], after[16];
    get_trackball_matrix(tb, before);
    drag(tb, 0.2, 0.2, 0.2, 0.2);
    get_trackball_matrix(tb, after);
    for (int i = 0; i < 16; i++) EXPECT_NEAR(after[i], before[i], 1e-12) << i;
    use_gl = 0;
    trackball_record x = fresh();
    drag(x, 0.1, 0.2, 0.3, -0.1);
    double other[16];
    get_trackball_matrix(x, other);
    EXPECT_GT(std::fabs(other[2] - before[2]) + std::fabs(other[6] - before[6]), 1e-3);
}

TEST(Trackball, ManyDragsInsideTheSphereKeepTheView)
{
    use_gl = 0;
    trackball_record tb = fresh();
    drag(tb, 0.0, 0.0, 0.05, 0.0);
    double first[16];
    get_trackball_matrix(tb, first);
    for (int i = 0; i < 600; i++) drag(tb, 0.1, 0.1, 0.1, 0.1);  // still drags inside
    double m[16];
    get_trackball_matrix(tb, m);
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[i], first[i], 1e-9) << i;
    EXPECT_TRUE(std::isfinite(tb.curr_quat.w));
    EXPECT_GT(std::fabs(tb.curr_quat.w), 0.1);
}

TEST(Trackball, ResetStartOrientation)
{
    use_gl = 0;
    reset_trackball();
    EXPECT_DOUBLE_EQ(trackball.curr_quat.x, -0.4);
    EXPECT_DOUBLE_EQ(trackball.radius, 0.75);
    EXPECT_LT(mesh_rot[8], 0.99);  // tilted
    use_gl = 1;
    reset_trackball();
    EXPECT_DOUBLE_EQ(trackball.curr_quat.w, 1);
    for (int i = 0; i < 9; i++) EXPECT_NEAR(mesh_rot[i], i % 4 == 0, 1e-12);
    use_gl = 0;
    reset_trackball();  // the start tilt is gone for the run
    EXPECT_DOUBLE_EQ(trackball.curr_quat.w, 1);
}

}  // namespace
