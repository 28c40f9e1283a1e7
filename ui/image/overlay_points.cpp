/*
 * Works out window coordinates for outlines and picks the pixel values that erase them, without
 * issuing any drawing request. Line tracing and sorting work on arrays the caller owns. The sort
 * hands its centre to the comparator through file-level variables; the other functions keep
 * nothing between calls.
 */
#include "ui/image/overlay_points.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/point_trace_impl.h"
#include "display/pixel_bytes.h"

int make_line_points(int x0, int y0, int x1, int y1, overlay_point* out)
{
    int n = 0;
    return trace_line(x0, y0, x1, y1, [&](int x, int y) { out[n++] = overlay_point{int16_t(x), int16_t(y)}; });
}

namespace {

// qsort passes its comparator no context, so the centre travels here and only one sort may run at
// a time.
int angle_cx = 0;  // centre of the sort in progress, window pixels
int angle_cy = 0;

}  // namespace

int compare_points_by_angle(const void* a, const void* b)
{
    const overlay_point& p = *static_cast<const overlay_point*>(a);
    const overlay_point& q = *static_cast<const overlay_point*>(b);
    bool p_below = p.y > angle_cy, q_below = q.y > angle_cy;
    if (p_below != q_below) return p_below ? -1 : 1;
    if (p.x != q.x) {
        bool p_first = p_below ? p.x > q.x : p.x < q.x;
        return p_first ? -1 : 1;
    }
    if (p.y == q.y) return 0;
    // Equal x in the same half: upwards left of the centre, downwards elsewhere, keeping the order
    // clockwise on screen.
    bool p_first = p.x < angle_cx ? p.y > q.y : p.y < q.y;
    return p_first ? -1 : 1;
}

void sort_points_by_angle(overlay_point* points, int n, int cx, int cy)
{
    angle_cx = cx;
    angle_cy = cy;
    if (n > 1) std::qsort(points, size_t(n), sizeof(overlay_point), compare_points_by_angle);
}

void band_corners(int x0, int y0, int x1, int y1, int width, int corners[4][2])
{
    double c = 0, s = 0;
    if (x0 == x1) {
        c = 1;
    } else if (y0 == y1) {
        s = 1;
    } else {
        // (c, s) becomes the line's unit normal: (100, 100) to (130, 140) gives (0.8, -0.6), so
        // width 11 puts the start corners at (96, 103) and (104, 97).
        double t = std::atan2(double(x0 - x1), double(y1 - y0));
        c = std::cos(t);
        s = std::sin(t);
    }
    const double h = (width - 1) / 2.0;
    const double ends[2][2] = {{double(x0), double(y0)}, {double(x1), double(y1)}};
    for (int e = 0; e < 2; e++)
        for (int side = 0; side < 2; side++) {
            double sign = side ? 1.0 : -1.0;
            corners[2 * e + side][0] = int(ends[e][0] + sign * c * h + 0.5);
            corners[2 * e + side][1] = int(ends[e][1] + sign * s * h + 0.5);
        }
}

unsigned long restore_pixel(const overlay_picture& picture, int x, int y, unsigned long outside)
{
    int px = x - picture.xoff, py = y - picture.yoff;
    if (!picture.pixels || px < 0 || py < 0 || px >= picture.width || py >= picture.height) return outside;
    // Widened before multiplying so that the offset cannot overflow int; rows follow each other
    // without padding.
    const uint8_t* at = picture.pixels + (int64_t(py) * picture.width + px) * picture.bytes_per_pixel;
    return load_display_pixel(at, picture.bytes_per_pixel, picture.swapped);
}

// The centre sits on the middle display pixel of the beam pixel's cell
// (s pixels wide): offset int(s / 2), so at scale 1 it is the beam pixel itself.
cross_shape cross_geometry(int x, int y, double s)
{
    int c = int(0.5 * s);
    // Setting the low bit keeps the size odd, so both halves of an arm match: scale 2 gives 50,
    // then 51.
    int n = s > 2.0 ? 50 : int(std::nearbyint(25.0 * s));
    return cross_shape{x + c, y + c, n | 1};
}
