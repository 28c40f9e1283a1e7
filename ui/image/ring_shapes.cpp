#include "ui/image/ring_shapes.h"

#include <cmath>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/raw_layout.h"
#include "display/state.h"
#include "ui/image/resolution.h"

namespace {

constexpr double beam_centre_resolution = 9999.0;
constexpr double first_reach = 10000.0;  // bisection bracket along a ray, pixels
constexpr double widened_reach = 1.0e7;  // the bracket when the ring lies beyond the first
constexpr double axis_tolerance = 0.001; // radians: a ray this close to an axis runs along it
constexpr double traced_limit = 10000.0; // traced points this far out are dropped, image pixels

// A ray from (ox, oy) as the bisection walks it: the point at parameter u
// is (ox + kx u, oy + ky u); u runs from 0 to reach (widened: far).
struct ray {
    double ox, oy, kx, ky, reach, far;
    ring_xy at(double u) const { return {ox + kx * u, oy + ky * u}; }
};

// The ray at azimuth a (degrees, any value) from offset (ox, oy). Along the
// axes the parameter is the offset along that axis; otherwise it is the
// horizontal offset, and the bracket is the sine of the slant times the reach.
ray ray_at(double a, double ox, double oy)
{
    double phi = deg_to_rad(a - 360.0 * std::floor(a / 360.0));  // [0, 2 pi)
    const double pi = M_PI;
    auto near = [](double p, double q) { return std::fabs(p - q) < axis_tolerance; };
    if (near(phi, 0) || near(phi, 2 * pi)) return {ox, oy, 1, 0, first_reach, widened_reach};
    if (near(phi, pi)) return {ox, oy, 1, 0, -first_reach, -widened_reach};
    if (near(phi, pi / 2)) return {ox, oy, 0, 1, -first_reach, -widened_reach};
    if (near(phi, 3 * pi / 2)) return {ox, oy, 0, 1, first_reach, widened_reach};
    double beta, ky, sign;
    if (phi < pi / 2) beta = phi, ky = -1, sign = 1;
    else if (phi < pi) beta = pi - phi, ky = 1, sign = -1;
    else if (phi < 3 * pi / 2) beta = phi - pi, ky = -1, sign = -1;
    else beta = 2 * pi - phi, ky = 1, sign = 1;
    double s = std::sin(beta);
    return {ox, oy, 1, ky * std::tan(beta), sign * first_reach * s, sign * widened_reach * s};
}

// Whether the ring lies beyond parameter u of the ray (u is still inside it).
bool short_of_ring(const ray& r, double u, double d)
{
    ring_xy p = r.at(u);
    double res = resolution_at(p.x, p.y);
    return !(res != beam_centre_resolution && res < d);
}

// Bisection of [lo, hi] onto the ring; returns the last lo.
double bisect_ray(const ray& r, double d, double* lo, double* hi)
{
    while (std::fabs(*lo - *hi) > 0.01) {
        double mid = (*lo + *hi) / 2;
        (short_of_ring(r, mid, d) ? *lo : *hi) = mid;
    }
    return *lo;
}

// Window position of image point p.
ring_xy window_of(ring_xy p) { return {p.x * scale_factor + image_xoff, p.y * scale_factor + image_yoff}; }

bool inside_rect(ring_xy w, const ring_rect& r)
{
    return r.left <= w.x && w.x <= r.right && r.top <= w.y && w.y <= r.bottom;
}

// Bisects between an azimuth outside rect and one inside it; returns the
// middle of the last bracket, within 0.01 degree of the edge.
double edge_azimuth(double outside, double inside, double d, double x0, double y0, const ring_rect& rect)
{
    while (std::fabs(outside - inside) > 0.01) {
        double mid = (outside + inside) / 2;
        bool in = inside_rect(window_of(find_ring_point(mid, d, x0, y0)), rect);
        (in ? inside : outside) = mid;
    }
    return (outside + inside) / 2;
}

int16_t arc_units(double degrees) { return int16_t(std::trunc(degrees * 64 + 0.5)); }

double reduced_degrees(double a) { return a - 360.0 * std::floor(a / 360.0); }

// Adds the arc of the run [first, last] after refining its ends.
void close_run(double first, double last, double d, double x0, double y0, const ring_rect& rect, const ring_arc& box,
               clipped_arcs* out)
{
    if (out->count >= max_ring_arcs) return;
    refine_arc_ends(&first, &last, d, x0, y0, rect);
    double w = box.width, h = box.height;
    double start = x_arc_angle(first, w, h);
    double extent = reduced_degrees(x_arc_angle(last, w, h) - start);
    ring_arc arc = box;
    arc.angle1 = arc_units(start);
    arc.angle2 = arc_units(extent);
    out->arcs[out->count++] = arc;
}

// A traced point: image position, and window position when it fits X's 16 bits.
struct traced_point {
    double x, y;        // image pixels
    ring_point window;  // window pixels
};

bool inside_image(double x, double y)
{
    double tx = std::trunc(x), ty = std::trunc(y);
    return tx >= 0 && tx < image_nx && ty >= 0 && ty < image_ny;
}

bool fits_16(double v) { return v >= -32768.0 && v <= 32767.0; }

// The window point of image position p; false when it does not fit X's 16 bits.
bool window_point(ring_xy p, ring_point* w)
{
    double wx = std::trunc(image_xoff + p.x * scale_factor), wy = std::trunc(image_yoff + p.y * scale_factor);
    if (!fits_16(wx) || !fits_16(wy)) return false;
    *w = {int16_t(wx), int16_t(wy)};
    return true;
}

// Bisects the azimuth between an end outside the image and one inside it,
// on rays from the beam centre; the ray point at the outside end.
ring_xy traced_edge(double outside, double inside, double d)
{
    while (std::fabs(outside - inside) > 0.01) {
        double mid = (outside + inside) / 2;
        ring_xy p = find_ring_point(mid, d, beam_x_px, beam_y_px);
        (inside_image(p.x, p.y) ? inside : outside) = mid;
    }
    return find_ring_point(outside, d, beam_x_px, beam_y_px);
}

// Where the ring crosses the image's edge between the last two points held,
// the newest taken at azimuth a: the inside one of the pair is replaced by
// the edge point (on leaving, the outside one is drawn there too).
// Returns whether it refined.
bool refine_traced_edge(traced_point* b, traced_point* a, double azimuth, double d)
{
    bool a_in = inside_image(a->x, a->y), b_in = inside_image(b->x, b->y);
    if (a_in == b_in) return false;
    ring_xy e = a_in ? traced_edge(azimuth - 3, azimuth, d) : traced_edge(azimuth, azimuth - 3, d);
    ring_point w;
    if (!window_point(e, &w)) return false;
    traced_point edge{e.x, e.y, w};
    if (a_in) {
        *a = edge;
    } else {
        *b = edge;
        a->window = w;
    }
    return true;
}

// Ends the current polyline (points from out->start[out->count]).
void finish_polyline(traced_lines* out, int* used)
{
    int first = out->start[out->count];
    int n = *used - first;
    remove_collinear_points(out->points + first, &n);
    out->length[out->count++] = n;
    *used = first + n;
    out->start[out->count] = *used;
}

}  // namespace

ring_rect displayed_picture_rect()
{
    float right = float(image_nx) * float(scale_factor) + float(image_xoff);
    float bottom = float(image_ny) * float(scale_factor) + float(image_yoff);
    return {image_xoff - 1.0, image_yoff - 1.0, double(right), double(bottom)};
}

ring_xy step_to_ring(double azimuth, double d)
{
    double a = reduced_degrees(azimuth), phi = deg_to_rad(a);
    double cx = std::cos(phi), cy = -std::sin(phi);
    if (a == 0) cx = 1, cy = 0;
    else if (a == 90) cx = 0, cy = -1;
    else if (a == 180) cx = -1, cy = 0;
    else if (a == 270) cx = 0, cy = 1;
    double px = 0, py = 0;
    for (int t = 0; t < 5000; t++) {
        px = t * cx, py = t * cy;
        if (resolution_at(px, py) < d) break;
    }
    return {beam_x_px + px, beam_y_px + py};
}

ring_xy find_ring_point(double azimuth, double d, double x0, double y0)
{
    if (pilatus12m) return step_to_ring(azimuth, d);
    ray r = ray_at(azimuth, x0 - beam_x_px, y0 - beam_y_px);
    double lo = 0, hi = r.reach;
    bisect_ray(r, d, &lo, &hi);
    if (std::fabs(lo - r.reach) < 1) {
        lo = 0, hi = r.far;
        bisect_ray(r, d, &lo, &hi);
    }
    ring_xy p = r.at((lo + hi) / 2);
    return {p.x + beam_x_px, p.y + beam_y_px};
}

void refine_arc_ends(double* start, double* end, double d, double x0, double y0, const ring_rect& rect)
{
    *start = edge_azimuth(*start - 1, *start, d, x0, y0, rect);
    *end = edge_azimuth(*end + 1, *end, d, x0, y0, rect);
}

double x_arc_angle(double a, double width, double height)
{
    double phi = deg_to_rad(reduced_degrees(a));
    const double pi = M_PI;
    double adjust = phi <= pi / 2 ? 0 : phi <= 3 * pi / 2 ? pi : 2 * pi;
    return (std::atan2(std::tan(phi) * width, height) + adjust) * 360.0 / twopi;
}

void clip_ring_arc(double d, int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                   clipped_arcs* out)
{
    if (width > 65535) width = 65535;
    if (height > 65535) height = 65535;
    ring_arc box{int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), int16_t(angle1), int16_t(angle2)};
    out->count = 0;
    ring_rect rect = displayed_picture_rect();
    out->whole = x >= rect.left && y >= rect.top && x + double(width) <= rect.right &&
                 y + double(height) <= rect.bottom;
    if (out->whole) {
        out->arcs[out->count++] = box;
        return;
    }
    double x0 = (x + width / 2.0 - image_xoff) / scale_factor, y0 = (y + height / 2.0 - image_yoff) / scale_factor;
    int first = 0, last = 0, run = 0;
    for (int a = 0; a < 360; a++) {
        if (inside_rect(window_of(find_ring_point(a, d, x0, y0)), rect)) {
            if (run++ == 0) first = a;
            last = a;
        } else if (run > 0) {
            close_run(first, last, d, x0, y0, rect, box, out);
            run = 0;
        }
    }
    if (run == 360) {
        box.angle1 = 0, box.angle2 = 23040;
        out->arcs[out->count++] = box;
    } else if (run > 0) {
        close_run(first, last, d, x0, y0, rect, box, out);
    }
}

void remove_collinear_points(ring_point* points, int* count)
{
    int n = *count;
    if (n < 3) return;
    int kept = 1;  // points[0 .. kept) remain; points[kept - 1] is the previous one
    for (int i = 1; i < n - 1; i++) {
        const ring_point &p = points[kept - 1], &q = points[i], &r = points[i + 1];
        bool drop;
        if (p.x == q.x && q.x == r.x) {
            drop = true;
        } else if (p.x == q.x || q.x == r.x) {
            drop = false;
        } else {
            double s1 = double(p.y - q.y) / double(p.x - q.x), s2 = double(q.y - r.y) / double(q.x - r.x);
            drop = s1 == s2;
        }
        if (!drop) points[kept++] = q;
    }
    points[kept++] = points[n - 1];
    *count = kept;
}

void trace_ring(double d, traced_lines* out)
{
    double a0 = twotheta_axis == 1 ? (detector_twotheta >= 0 ? 270 : 90) : (detector_twotheta >= 0 ? 0 : 180);
    traced_point held[traced_azimuths];
    int count = 0, since_refinement = 0;
    for (int k = 0; k < traced_azimuths; k++) {
        double a = a0 + 3 * k;
        ring_xy p = find_ring_point(a, d, beam_x_px, beam_y_px);
        ring_point w;
        if (std::fabs(p.x) < traced_limit && std::fabs(p.y) < traced_limit && window_point(p, &w)) {
            held[count++] = {p.x, p.y, w};
            since_refinement++;
        }
        if (count >= 2 && since_refinement >= 2 && refine_traced_edge(&held[count - 2], &held[count - 1], a, d))
            since_refinement = 0;
    }
    out->count = 0;
    out->start[0] = 0;
    int used = 0;
    for (int i = 0; i + 1 < count; i++) {
        bool in_i = inside_image(held[i].x, held[i].y), in_next = inside_image(held[i + 1].x, held[i + 1].y);
        if (in_i || in_next) {
            out->points[used++] = held[i].window;
        } else if (used > out->start[out->count]) {
            out->points[used++] = held[i].window;
            finish_polyline(out, &used);
        }
    }
    if (used > out->start[out->count]) {
        out->points[used++] = held[count - 1].window;
        finish_polyline(out, &used);
    }
}

bool find_label_crossing(double bx, double by, double line_x, double line_y, double bound_x, double bound_y,
                         double d, double tolerance, int* ix, int* iy)
{
    double m = line_x == bx ? 1.0e10 : (line_y - by) / (line_x - bx);
    double c = line_y - m * line_x;
    bool by_column = std::fabs(bound_x - bx) > std::fabs(bound_y - by);
    double target = by_column ? bound_x : bound_y;
    int from = truncate_to_int(by_column ? bx : by);
    bool up = target >= (by_column ? bx : by);
    int to = up ? truncate_to_int(2 * target) : 1;
    // Any crossing that can be shown lies within twice the largest picture
    // the X server can draw; a beam centre far beyond it must not make the
    // walk run for billions of pixels.
    constexpr long max_steps = 1L << 17;
    long steps = 0;
    for (int k = from; (up ? k <= to : k >= to) && steps < max_steps; up ? k++ : k--, steps++) {
        int x = by_column ? k : truncate_to_int((k - c) / m);
        int y = by_column ? truncate_to_int(m * k + c) : k;
        *ix = x, *iy = y;
        double r = resolution_at(x - bx, y - by);
        if (r != beam_centre_resolution && r <= d + tolerance) return true;
        if (k == (up ? INT32_MAX : INT32_MIN)) break;
    }
    return false;
}
