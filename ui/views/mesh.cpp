/*
 * Turns a rectangle of image values into screen points for the X mesh and supplies the base level,
 * camera matrix and start tilt of the 3-D view. project_mesh takes a base from the histogram,
 * applies mesh_rot, pan and zoom, and fills the shared mesh_points. order_mesh_points then copies
 * those points out in drawing order, so it has to follow a successful project_mesh with the same
 * nx and ny. reset_trackball sets the mesh_rot that the projection reads.
 */
#include "ui/views/mesh.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/run_modes.h"
#include "display/histogram.h"
#include "display/state.h"
#include "ui/views/gl_view.h"
#include "ui/views/magnify_geom.h"
#include "ui/views/magnify_state.h"
#include "ui/views/state.h"

// Each call refills the shared mesh_histogram. Equal counts keep the lowest bin, since only a
// larger count replaces the best.
int mesh_histogram_mode(const int32_t* values, int nx, int ny, int first, int* count)
{
    region_histogram(values, nx, ny, 0, 0, nx, ny, mesh_histogram, 65536);
    const int zero_bin = (int)(hist_offset * hist_factor);
    int limit = 65536;
    // Bins from the overflow value upward are left out, so saturated pixels cannot become the base
    // level.
    if (ovf_value > 0) {
        const double l = (ovf_value + hist_offset) * hist_factor;
        limit = l < 65536 ? (int)l : 65536;
    }
    int best = -1;
    *count = 0;
    for (int b = first < 0 ? 0 : first; b < limit; b++)
        if (b != zero_bin && mesh_histogram[b] > *count) *count = mesh_histogram[b], best = b;
    // With no filled bin the result is bin 0's value and the count stays 0; callers test the count
    // before using the value.
    if (best < 0) best = 0;
    return (int)(best / hist_factor - hist_offset + 0.5);
}

// Needs n of at least 1, as values[0] seeds both limits. The sum is a double, so large regions do
// not overflow it.
static void value_extent(const int32_t* values, size_t n, int* vmin, int* vmax, double* mean)
{
    double sum = 0;
    *vmin = values[0], *vmax = values[0];
    for (size_t i = 0; i < n; i++) {
        if (values[i] < *vmin) *vmin = values[i];
        if (values[i] > *vmax) *vmax = values[i];
        sum += values[i];
    }
    *mean = sum / (double)n;
}

void gl_mesh_base(const int32_t* values, int nx, int ny, double* base, double* range)
{
    int vmin, vmax, count;
    double mean;
    value_extent(values, (size_t)nx * ny, &vmin, &vmax, &mean);
    const int zero_bin = (int)(hist_offset * hist_factor);
    // A level seen three times or less is too rare to be a background, and the minimum serves
    // instead. With one bin per value and offset 0, the values 5 5 5 5 9 give base 5 and range 4,
    // so heights 0 and 1.
    const int mode = mesh_histogram_mode(values, nx, ny, zero_bin >= 1 ? 0 : 1, &count);
    *base = count > 3 ? mode : vmin;
    *range = vmax - *base;
    if (*range == 0) *range = 1;  // one value: a flat mesh at height 0
}

// Grows mesh_points to n points; the old content is dropped.
static int grow_mesh_points(size_t n)
{
    if (mesh_points_size >= n) return 1;
    // Freed before the new allocation, so both blocks never exist together. Pointer and size are
    // cleared first, which leaves a consistent empty buffer if either return below fails.
    std::free(mesh_points);
    mesh_points = nullptr;
    mesh_points_size = 0;
    // Keeps the byte count in the next line from wrapping round to a small allocation.
    if (n > SIZE_MAX / sizeof(mesh_point)) return -1;
    mesh_points = static_cast<mesh_point*>(magnify_alloc(n * sizeof(mesh_point)));
    if (!mesh_points) return -1;
    mesh_points_size = n;
    return 1;
}

// Height factor curve: continuous and rising, 0 below t = -1.
static double height_curve(double t)
{
    // The pieces meet at 0, 1 and 2 for t = -1, 0 and 1. The eighth power gives fine control of
    // low heights: t = -0.5 yields 1/256.
    if (t < -1) return 0;
    if (t < 0) return std::pow(1 + t, 8);
    if (t < 1) return 1 + t;
    return 1 + t * t;
}

// A window coordinate made safe for a 16-bit X point.
static int16_t to_point(double v)
{
    // NaN fails every comparison and so enters this branch, where v == v tells it from a low
    // value: NaN becomes 0, the rest -32000.
    if (!(v > -32000)) return v == v ? -32000 : 0;
    return v < 32000 ? (int16_t)v : 32000;
}

static bool in_point_range(double x, double y)
{
    return x >= -32000 && x <= 32000 && y >= -32000 && y <= 32000;
}

int project_mesh(const int32_t* values, int nx, int ny, int W, int H)
{
    const size_t n = (size_t)nx * ny;
    if (n == 0 || H <= 0) return -1;
    if (grow_mesh_points(n) < 0) {
        std::printf("error: not enough memory for %zu bytes\n", 4 * n);
        std::printf("Too many points: %zu, nx=%d ny=%d\n", n, nx, ny);
        return -1;
    }
    int vmin, vmax, count;
    double mean;
    value_extent(values, n, &vmin, &vmax, &mean);
    const int mode = mesh_histogram_mode(values, nx, ny, 0, &count);
    // A frequent level is the ground plane. Otherwise it is the minimum, or the mean when there
    // are negative values, so that the mesh extends to both sides of it.
    const double base = count > 3 ? mode : vmin >= 0 ? vmin : mean;
    // A whole column and row sit at the pivot: nx = 4 gives hx = 1.
    const double hx = std::trunc((nx - 1) * 0.5), hy = std::trunc((ny - 1) * 0.5);
    const double cx = W * 0.5 - gl_pan_x, cy = H * 0.5 - gl_pan_y;
    if (H != mesh_last_height && mesh_last_height != 0) {  // same spread at a new height
        gl_zoom = gl_zoom * H / mesh_last_height + 0.5;
        gl_zscale = gl_zscale * H / mesh_last_height + 0.5;
    }
    mesh_last_height = H;
    // Stops at -H, where the scale s below reaches 0; any lower would turn the mesh inside out.
    if (gl_zoom < -H) gl_zoom = -H;
    if (gl_zscale < -H) gl_zscale = -H;
    const double s = gl_zoom / H + 1, cs = magnification * s;
    const double big = std::fmax(std::fabs((double)data_min), std::fabs((double)data_max));
    // For large data the eighth root cancels height_curve's eighth power. With H = 400, big =
    // 4096000 and no zscale, the root is 0.5, t is -0.5 and the factor 1/256, so the largest value
    // stands 16000 pixels high, 40 times H, before s.
    const double t = big <= 65535 ? gl_zscale / H - 0.15
                                  : gl_zscale / H - 1 + std::sqrt(std::sqrt(std::sqrt(40.0 * H / big)));
    const double zf = s * height_curve(t);
    const double* r = mesh_rot;
    static std::vector<double> ax, ay;  // per-column terms, grown with the widest region
    if (ax.size() < (size_t)nx) ax.resize((size_t)nx), ay.resize((size_t)nx);
    for (int c = 0; c < nx; c++) {
        const double u = (c - hx) * cs;
        ax[(size_t)c] = r[0] * u, ay[(size_t)c] = r[3] * u;
    }
    for (int row = 0; row < ny; row++) {
        const double w = (row - hy) * cs;
        const double bx = std::trunc(r[1] * w + cx), by = std::trunc(r[4] * w + cy);
        const int32_t* v = values + (size_t)row * nx;
        mesh_point* p = mesh_points + (size_t)row * nx;
        for (int c = 0; c < nx; c++) {
            double h = (v[c] - base) * zf, x, y;
            // Only the height shrinks, so the point stays on its own vertical line of the rotated
            // mesh. After 21 cuts, to about 0.06 percent, to_point clamps whatever is still
            // outside.
            for (int k = 0;; k++) {  // tall peaks are shortened, not wrapped
                x = std::trunc(r[2] * h + ax[(size_t)c] + bx);
                y = std::trunc(r[5] * h + ay[(size_t)c] + by);
                if (k == 21 || in_point_range(x, y)) break;
                h *= 0.7;
            }
            p[c] = {to_point(x), to_point(y)};
        }
    }
    return 1;
}

// count is in mesh points, and each element holds two, because order_mesh_points writes every
// point twice.
int grow_mesh_lines(size_t count)
{
    if (debug && mesh_lines_size < count) std::printf("Alloc: %zu bytes for mesh_lines\n", 8 * count);
    void* p = mesh_lines;
    const int r = grow_magnify_buffer(&p, &mesh_lines_size, count, 2 * sizeof(mesh_point));
    mesh_lines = static_cast<mesh_point*>(p);
    return r;
}

// lines must hold 2 * nx * ny points. Rows come first, then columns, so each polyline is a
// consecutive run: a 2 x 2 mesh gives 0 1 2 3, then 0 2 1 3.
void order_mesh_points(int nx, int ny, mesh_point* lines)
{
    const size_t n = (size_t)nx * ny;
    std::memcpy(lines, mesh_points, n * sizeof(mesh_point));
    mesh_point* out = lines + n;
    for (int c = 0; c < nx; c++)
        for (int r = 0; r < ny; r++) *out++ = mesh_points[(size_t)r * nx + c];
}

void look_at_matrix(double ex, double ey, double ez, double cx, double cy, double cz, double ux,
                    double uy, double uz, double m[16])
{
    double f[3] = {cx - ex, cy - ey, cz - ez};
    // A zero vector is left as it is instead of being divided by 0. That happens when eye and
    // centre coincide or up is parallel to the view.
    auto normalise = [](double v[3]) {
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len > 0) v[0] /= len, v[1] /= len, v[2] /= len;
    };
    normalise(f);
    double s[3] = {f[1] * uz - f[2] * uy, f[2] * ux - f[0] * uz, f[0] * uy - f[1] * ux};
    normalise(s);
    // Up is rebuilt from side and forward, so the caller's up vector need not be perpendicular to
    // the view.
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    // Rows side, up, -forward; then the translation by minus the eye.
    const double rows[3][3] = {{s[0], s[1], s[2]}, {u[0], u[1], u[2]}, {-f[0], -f[1], -f[2]}};
    // Eye (0, 0, 5), centre at the origin and up along y give unit axes and a translation of -5 in
    // z, which puts the centre 5 in front of the camera.
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) m[4 * j + i] = rows[i][j];
        m[12 + i] = -(rows[i][0] * ex + rows[i][1] * ey + rows[i][2] * ez);
        m[4 * i + 3] = 0;
    }
    m[15] = 1;
}

void reset_trackball()
{
    static quaternion start = {-0.4, -0.13, -0.22, 0.88};
    if (use_gl) start = {0, 0, 0, 1};  // with OpenGL the start tilt is dropped for the run
    double m[16];
    quat_to_matrix(quat_conjugate(start), m);
    trackball.center[0] = trackball.center[1] = trackball.center[2] = 0;
    trackball.center[3] = 1;
    trackball.radius = 0.75;
    trackball.curr_quat = trackball.press_quat = start;
    const double p[4] = {start.x, start.y, start.z, start.w};
    std::memcpy(trackball.curr_point, p, sizeof p);
    std::memcpy(trackball.press_point, p, sizeof p);
    trackball.dragging = 0;
    if (use_gl) {
        std::memcpy(trackball.curr_matrix, m, sizeof m);
        std::memcpy(trackball.press_matrix, m, sizeof m);
    }
    // Filled with and without OpenGL. project_mesh takes x from elements 0 to 2 and y from 3 to 5,
    // each for column, row and height.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) mesh_rot[3 * i + j] = m[4 * i + j];
}
