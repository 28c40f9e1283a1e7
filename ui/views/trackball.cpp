/*
 * Turns pointer drags into a rotation by projecting the press point and the current point onto a
 * sphere and multiplying the resulting quaternion onto the rotation held at the press. The caller
 * sets curr_point first, then calls begin once, update after each move and end at the release.
 * Quaternions may have any non-zero length in between, because the matrix step divides the length
 * out.
 */
#include "ui/views/trackball.h"

#include <cmath>
#include <cstring>

#include "core/display_settings.h"

// Order matters: the product applies b first, then a.
quaternion quat_multiply(const quaternion& a, const quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

quaternion quat_conjugate(const quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

void quat_to_matrix(const quaternion& q, double m[16])
{
    const double x = q.x, y = use_gl ? q.y : -q.y, z = q.z, w = q.w;
    const double n = x * x + y * y + z * z + w * w;
    // Dividing by n makes the length irrelevant: (0, 0, 1, 1) has n = 2 and s = 1 and gives a
    // quarter turn about z.
    const double s = n > 0 ? 2.0 / n : 0.0;
    const double r[16] = {1 - s * (y * y + z * z), s * (x * y - w * z), s * (x * z + w * y), 0,
                          s * (x * y + w * z), 1 - s * (x * x + z * z), s * (y * z - w * x), 0,
                          s * (x * z - w * y), s * (y * z + w * x), 1 - s * (x * x + y * y), 0,
                          0, 0, 0, 1};
    std::memcpy(m, r, sizeof r);
}

// Point p onto the sphere: inside (u² + v² < 0.5) it is lifted to the sphere
// of radius √0.5, outside it is pulled in to length 1 with z 0.
static void sphere_point(const trackball_record& tb, const double p[4], double out[4])
{
    const double u = (p[0] - tb.center[0]) / tb.radius, v = (p[1] - tb.center[1]) / tb.radius;
    const double m = u * u + v * v;
    // For example (0.3, 0.4) has m = 0.25 and gets z = 0.5, while (0.6, 0.8) has m = 1 and stays
    // on the rim.
    if (m >= 0.5) {
        const double len = std::sqrt(m);
        out[0] = u / len, out[1] = v / len, out[2] = 0;
    } else {
        out[0] = u, out[1] = v, out[2] = std::sqrt(0.5 - m);
    }
    out[3] = 0;
}

// The (unnormalised) rotation carrying f into t.
static quaternion arc_quaternion(const double f[4], const double t[4])
{
    // Cross product and dot product make the half angle equal to the angle between f and t, so
    // vectors 45 degrees apart turn the view by 90.
    return {f[1] * t[2] - f[2] * t[1], f[2] * t[0] - f[0] * t[2], f[0] * t[1] - f[1] * t[0],
            f[0] * t[0] + f[1] * t[1] + f[2] * t[2]};
}

void begin_trackball_drag(trackball_record& tb)
{
    tb.dragging = 1;
    std::memcpy(tb.press_point, tb.curr_point, sizeof tb.press_point);
}

void update_trackball(trackball_record& tb)
{
    sphere_point(tb, tb.press_point, tb.from_vec);
    sphere_point(tb, tb.curr_point, tb.to_vec);
    if (tb.dragging) {
        tb.drag_quat = arc_quaternion(tb.from_vec, tb.to_vec);
        // Starting from press_quat each time keeps moves from adding up; returning to the press
        // point restores the earlier rotation.
        tb.curr_quat = quat_multiply(tb.drag_quat, tb.press_quat);
    }
    quat_to_matrix(quat_conjugate(tb.curr_quat), tb.curr_matrix);
}

void end_trackball_drag(trackball_record& tb)
{
    tb.dragging = 0;
    quaternion& q = tb.curr_quat;
    const double len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Two points inside the sphere each have length √0.5, so such a drag halves the quaternion's
    // length.
    if (len > 0 && std::isfinite(len)) q = {q.x / len, q.y / len, q.z / len, q.w / len};
    tb.press_quat = q;
    // Copies the matrix of the last update_trackball call; nothing is recomputed here.
    std::memcpy(tb.press_matrix, tb.curr_matrix, sizeof tb.press_matrix);
}

void get_trackball_matrix(const trackball_record& tb, double m[16])
{
    std::memcpy(m, tb.curr_matrix, sizeof tb.curr_matrix);
}
