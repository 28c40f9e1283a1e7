#include "ui/image/overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/point_trace_impl.h"
#include "display/marks.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/image/coords.h"
#include "ui/image/overlay_points.h"
#include "ui/views/state.h"

namespace {

// Window points of an outline, grown to whatever the outline needs.
using point_list = std::vector<XPoint>;

// An outline kept as points, with one list per pixel value on one-byte
// visuals so that it is repainted with one request per colour.
struct point_overlay {
    const char* name;  // for the allocation messages
    point_list outline;
    std::vector<point_list> buckets;
    bool ready = false;
};

constexpr int dash_points = 5;  // points per dash of the red-and-white outlines

double screen_diagonal()
{
    return std::sqrt(double(screen_width) * screen_width + double(screen_height) * screen_height);
}

// Allocates the lists at first use with room for a typical outline; false
// (after saying so) when they cannot be had. The next call tries again.
bool ready_overlay(point_overlay& o, double capacity)
{
    if (o.ready) return true;
    try {
        if (bytes_per_pixel == 1) o.buckets.assign(256, point_list{});
    } catch (const std::bad_alloc&) {
        report_warning("Qelm: calloc for %s failed.\n", o.name);
        return false;
    }
    try {
        o.outline.reserve(size_t(std::clamp(capacity, 1.0, 1.0e6)));
    } catch (const std::bad_alloc&) {
        report_warning("Qelm: malloc for %s failed.\n", o.name);
        o.buckets.clear();
        return false;
    }
    o.ready = true;
    return true;
}

// Whether window point (x, y) lies on the drawing area: points beyond it are
// never seen and would wrap in the 16-bit point record.
bool on_area(int x, int y)
{
    int w = pixmap_width > 0 ? pixmap_width : 32767, h = pixmap_height > 0 ? pixmap_height : 32767;
    return x >= 0 && y >= 0 && x < w && y < h;
}

// Appends what trace hands on (points on the drawing area only) to the list;
// false after the message when the list cannot grow, the list then emptied.
template <class Trace>
bool append_traced(point_overlay& o, point_list& list, Trace trace)
{
    try {
        trace([&](int x, int y) {
            if (on_area(x, y)) list.push_back(XPoint{short(x), short(y)});
        });
        return true;
    } catch (const std::bad_alloc&) {
        report_warning("Qelm: malloc for %s failed.\n", o.name);
        list.clear();
        return false;
    }
}

bool append_line(point_overlay& o, point_list& list, int x0, int y0, int x1, int y1)
{
    return append_traced(o, list, [&](auto put) { trace_line(x0, y0, x1, y1, put); });
}

// Points from..end of the list in dashes of colour and white; foreground black after.
void draw_dashed(Drawable drawable, GC gc, point_list& list, size_t from, unsigned long colour)
{
    for (size_t i = from, dash = 0; i < list.size(); i += dash_points, dash++) {
        XSetForeground(display, gc, dash % 2 ? white_pixel : colour);
        XDrawPoints(display, drawable, gc, &list[i], int(std::min<size_t>(dash_points, list.size() - i)),
                    CoordModeOrigin);
    }
    XSetForeground(display, gc, black_pixel);
}

// The picture on screen, as the X image that was put last holds it; none when
// that image no longer points at the live buffers.
overlay_picture shown_picture()
{
    overlay_picture p{nullptr, zoom_width, zoom_height, bytes_per_pixel, swap_pixel_bytes, image_xoff, image_yoff};
    if (!image_ximage) return p;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(image_ximage->data);
    if (data == main_image.pixel_image || data == main_image.zoom_image) p.pixels = data;
    return p;
}

// false when a bucket could not grow: the caller then goes point by point.
bool restore_by_buckets(Drawable drawable, GC gc, point_overlay& o, const point_list& list,
                        const overlay_picture& picture)
{
    unsigned long outside = color_table[0].pixel;
    try {
        for (const XPoint& q : list) o.buckets[restore_pixel(picture, q.x, q.y, outside) & 0xff].push_back(q);
    } catch (const std::bad_alloc&) {
        for (point_list& b : o.buckets) b.clear();
        return false;
    }
    for (int value = 0; value < 256; value++) {
        point_list& b = o.buckets[size_t(value)];
        if (b.empty()) continue;
        XSetForeground(display, gc, (unsigned long)value);
        if (b.size() == 1) XDrawPoint(display, drawable, gc, b[0].x, b[0].y);
        else XDrawPoints(display, drawable, gc, b.data(), int(b.size()), CoordModeOrigin);
        b.clear();
    }
    return true;
}

void restore_point_by_point(Drawable drawable, GC gc, const point_list& list, const overlay_picture& picture)
{
    unsigned long outside = color_table[0].pixel, current = 0;
    for (size_t i = 0; i < list.size(); i++) {
        const XPoint& q = list[i];
        unsigned long p = restore_pixel(picture, q.x, q.y, outside);
        if (i == 0 || p != current) XSetForeground(display, gc, p);
        current = p;
        XDrawPoint(display, drawable, gc, q.x, q.y);
    }
}

// Repaints every point of list with the picture's pixel there and empties it.
void restore_list(Drawable drawable, GC gc, point_overlay& o, point_list& list)
{
    if (list.empty()) return;
    XGCValues saved = {};
    XGetGCValues(display, gc, GCForeground, &saved);
    overlay_picture picture = shown_picture();
    if (o.buckets.empty() || !restore_by_buckets(drawable, gc, o, list, picture))
        restore_point_by_point(drawable, gc, list, picture);
    XSetForeground(display, gc, saved.foreground);
    list.clear();
}

void restore_overlay(Drawable drawable, GC gc, point_overlay& o) { restore_list(drawable, gc, o, o.outline); }

// The same shape drawn again under the tiled fill, which paints the picture back.
template <class Shape>
void erase_tiled(GC gc, Shape shape)
{
    XSetFillStyle(display, gc, FillTiled);
    shape();
    XSetFillStyle(display, gc, FillSolid);
}

bool drawn_in_pixmap() { return image_in_pixmap == 1; }

int rounded(double v) { return int(std::nearbyint(v)); }

point_overlay cross_overlay{"Cross_i_Points", {}, {}, false};
cross_shape cross_drawn{0, 0, 0};  // the image-window cross on screen; size 0 = none yet

// The background pixmap is shown by the server: the window strips under the
// arms are cleared so that it shows the pixmap's new pixels there.
void refresh_cross_strips(const cross_shape& c)
{
    if (image_in_pixmap != 1 || !image_win || c.size == 0) return;
    XClearArea(display, image_win, c.cx - c.size / 2, c.cy, unsigned(c.size), 1, False);
    XClearArea(display, image_win, c.cx, c.cy - c.size / 2, 1, unsigned(c.size), False);
}

void draw_cross_points(Drawable drawable, GC gc, const cross_shape& c)
{
    int half = c.size / 2;
    point_list& list = cross_overlay.outline;
    list.clear();
    bool dashed = scale_factor >= 1.0;
    if (!append_line(cross_overlay, list, c.cx - half, c.cy, c.cx + half, c.cy)) return;
    if (dashed) draw_dashed(drawable, gc, list, 0, red_pixel);
    size_t vertical_from = list.size();
    if (!append_line(cross_overlay, list, c.cx, c.cy - half, c.cx, c.cy + half)) return;
    if (dashed) {
        draw_dashed(drawable, gc, list, vertical_from, red_pixel);
    } else {
        XSetForeground(display, gc, red_pixel);
        XDrawPoints(display, drawable, gc, list.data(), int(list.size()), CoordModeOrigin);
        XSetForeground(display, gc, black_pixel);
    }
}

// The Magnify cross on screen: where and at which cell size; shown 0 = none.
struct mag_cross_memory {
    int x, y, cell, shown;
};
mag_cross_memory mag_cross{0, 0, 0, 0};

}  // namespace

void draw_cross_overlay(Drawable drawable, GC gc, int x, int y, int draw)
{
    if (!display || !drawable || !gc) return;
    if (!ready_overlay(cross_overlay, 2.0 * screen_diagonal() + 1.5)) return;
    if (draw) {
        cross_drawn = cross_geometry(x, y, scale_factor);
        draw_cross_points(drawable, gc, cross_drawn);
    } else {
        restore_overlay(drawable, gc, cross_overlay);
    }
    refresh_cross_strips(cross_drawn);
}

void draw_mag_cross(Window window, GC gc, int x, int y, int draw)
{
    if (!display || !window || !gc) return;
    if (draw) {
        int cell = magnify_mode == 2 ? mag_font_width * mag_cell_chars : magnification;
        XSetForeground(display, gc, red_pixel);
        draw_cross(display, window, gc, x, y, 25 * cell, cell);
        XSetForeground(display, gc, black_pixel);
        mag_cross = mag_cross_memory{x, y, cell, 1};
        return;
    }
    if (!mag_cross.shown) return;  // nothing to take away (and the tile may not be set yet)
    XSetFillStyle(display, gc, FillTiled);
    draw_cross(display, window, gc, mag_cross.x, mag_cross.y, 25 * mag_cross.cell, mag_cross.cell);
    XSetFillStyle(display, gc, FillSolid);
    mag_cross.shown = 0;
}

void draw_thick_circle(Display* d, Drawable drawable, GC gc, int x, int y, int r, int width)
{
    if (width < 3) {
        XDrawArc(d, drawable, gc, x - r, y - r, unsigned(std::max(0, 2 * r)), unsigned(std::max(0, 2 * r)), 0,
                 360 * 64);
        return;
    }
    const double g = (width - 1) / 2.0;
    if (2 * r - width >= 0) {
        int size = 2 * r - width + 1;
        XDrawArc(d, drawable, gc, int(x - (r - g) + 0.5), int(y - (r - g) + 0.5), unsigned(size), unsigned(size), 0,
                 360 * 64);
    }
    if (width + 2 * r >= 2) {
        int size = 2 * r + width - 1;
        XDrawArc(d, drawable, gc, int(x - (r + g) + 0.5), int(y - (r + g) + 0.5), unsigned(size), unsigned(size), 0,
                 360 * 64);
    }
}

void draw_thick_line(Display* d, Drawable drawable, GC gc, int x0, int y0, int x1, int y1, int width)
{
    if (width <= 2) {
        XDrawLine(d, drawable, gc, x0, y0, x1, y1);
        return;
    }
    int c[4][2];
    band_corners(x0, y0, x1, y1, width, c);
    // A-B-, A+B+, A-A+, B-B+
    const int edges[4][2] = {{0, 2}, {1, 3}, {0, 1}, {2, 3}};
    for (const auto& e : edges) XDrawLine(d, drawable, gc, c[e[0]][0], c[e[0]][1], c[e[1]][0], c[e[1]][1]);
}

namespace {

// A rubber band as last placed: window pixels, with the picture placement
// and scale they belong to.
struct band_memory {
    int x0, y0, x1, y1;  // circle: centre in x0, y0, radius in x1; line: both ends
    int width;           // line width drawn last, pixels
    int xoff, yoff;      // image_xoff, image_yoff at the time
    double scale;        // scale_factor at the time; 0 = never placed
};

band_memory circle_memory{0, 0, 0, 0, 0, 0, 0, 0.0};
band_memory line_memory{0, 0, 0, 0, 0, 0, 0, 0.0};
point_overlay circle_outer{"Circle_Points", {}, {}, false};
point_overlay circle_inner{"Circle_Points", {}, {}, false};
point_overlay line_overlay{"Line_Points", {}, {}, false};
point_overlay box_overlay{"Box_Points", {}, {}, false};

// A remembered window x (or y) carried over to the current placement and scale.
int carried(int saved, int saved_off, int off, double ratio) { return off + rounded((saved - saved_off) * ratio); }

// Carries a remembered band over to a new scale; true when the scale changed.
bool carry_to_scale(band_memory& m)
{
    if (m.scale == 0.0 || m.scale == scale_factor) return false;
    double ratio = scale_factor / m.scale;
    m.x0 = carried(m.x0, m.xoff, image_xoff, ratio);
    m.y0 = carried(m.y0, m.yoff, image_yoff, ratio);
    return true;
}

void note_placement(band_memory& m)
{
    m.xoff = image_xoff;
    m.yoff = image_yoff;
    m.scale = scale_factor;
}

// A sorted circle outline of radius r about (x, y), drawn dashed black.
void draw_circle_points(Drawable drawable, GC gc, point_overlay& o, int x, int y, int r)
{
    o.outline.clear();
    if (!append_traced(o, o.outline, [&](auto put) { trace_circle(x, y, r, put); })) return;
    std::vector<overlay_point> sorted(o.outline.size());
    for (size_t i = 0; i < sorted.size(); i++) sorted[i] = overlay_point{o.outline[i].x, o.outline[i].y};
    sort_points_by_angle(sorted.data(), int(sorted.size()), x, y);
    for (size_t i = 0; i < sorted.size(); i++) o.outline[i] = XPoint{sorted[i].x, sorted[i].y};
    draw_dashed(drawable, gc, o.outline, 0, black_pixel);
}

}  // namespace

void draw_circle_overlay(Drawable drawable, GC gc, int x, int y, int radius, int width, int op, int draw,
                         const uint8_t*, int, int)
{
    band_memory& m = circle_memory;
    if (op == 3) {
        m.x0 = m.y0 = 0;
        return;
    }
    if (!display || !drawable || !gc) return;
    if (op == 4) {
        if (carry_to_scale(m)) m.x1 = int(scale_factor / m.scale * m.x1);
        x = m.x0;
        y = m.y0;
        radius = m.x1;
    }
    width = std::max(width, 1);
    note_placement(m);
    m.x1 = radius;
    if (drawn_in_pixmap()) {
        if (draw) {
            m.x0 = x;
            m.y0 = y;
            m.width = width;
            XSetForeground(display, gc, black_pixel);
            draw_thick_circle(display, drawable, gc, x, y, radius, width);
        } else {
            erase_tiled(gc, [&] { draw_thick_circle(display, drawable, gc, m.x0, m.y0, m.x1, m.width); });
        }
        return;
    }
    double capacity = 6.283185307179586 * screen_diagonal() + 1.5;
    if (!ready_overlay(circle_outer, capacity) || !ready_overlay(circle_inner, capacity)) return;
    if (!draw) {
        restore_overlay(drawable, gc, circle_outer);
        restore_overlay(drawable, gc, circle_inner);
        return;
    }
    m.x0 = x;
    m.y0 = y;
    draw_circle_points(drawable, gc, circle_outer, x, y, radius + width / 2);
    circle_inner.outline.clear();
    if (width > 1) draw_circle_points(drawable, gc, circle_inner, x, y, radius - width / 2);
}

void draw_line_overlay(Drawable drawable, GC gc, int x0, int y0, int x1, int y1, int width, int draw,
                       const uint8_t*, int, int, int op)
{
    band_memory& m = line_memory;
    if (!display || !drawable || !gc) return;
    if (op == 4) {
        if (carry_to_scale(m)) {
            double ratio = scale_factor / m.scale;
            m.x1 = carried(m.x1, m.xoff, image_xoff, ratio);
            m.y1 = carried(m.y1, m.yoff, image_yoff, ratio);
        }
    } else {
        m.x0 = x0;
        m.y0 = y0;
        m.x1 = x1;
        m.y1 = y1;
    }
    note_placement(m);
    if (drawn_in_pixmap()) {
        if (draw) {
            m.width = width;
            XSetForeground(display, gc, black_pixel);
            draw_thick_line(display, drawable, gc, m.x0, m.y0, m.x1, m.y1, width);
        } else {
            erase_tiled(gc, [&] { draw_thick_line(display, drawable, gc, m.x0, m.y0, m.x1, m.y1, m.width); });
        }
        return;
    }
    if (!ready_overlay(line_overlay, screen_diagonal() + 1.5)) return;
    point_list& list = line_overlay.outline;
    if (!draw) {
        restore_overlay(drawable, gc, line_overlay);
        return;
    }
    list.clear();
    if (width < 3) {
        if (append_line(line_overlay, list, m.x0, m.y0, m.x1, m.y1)) draw_dashed(drawable, gc, list, 0, black_pixel);
        return;
    }
    int c[4][2];
    band_corners(m.x0, m.y0, m.x1, m.y1, width, c);
    const int edges[4][2] = {{0, 2}, {1, 3}, {0, 1}, {2, 3}};
    for (const auto& e : edges) {
        size_t from = list.size();
        if (!append_line(line_overlay, list, c[e[0]][0], c[e[0]][1], c[e[1]][0], c[e[1]][1])) return;
        draw_dashed(drawable, gc, list, from, black_pixel);
    }
}

void draw_box_overlay(Drawable drawable, GC gc, int x, int y, int width, int height, int draw, const uint8_t*, int,
                      int)
{
    if (!display || !drawable || !gc) return;
    const int x0 = x - width / 2, y0 = y - height / 2, x1 = x + width / 2, y1 = y + height / 2;
    if (drawn_in_pixmap()) {
        auto rectangle = [&] {
            XDrawRectangle(display, drawable, gc, x0, y0, unsigned(std::max(width, 0)), unsigned(std::max(height, 0)));
        };
        if (draw) {
            XSetForeground(display, gc, red_pixel);
            rectangle();
            XSetForeground(display, gc, black_pixel);
        } else {
            erase_tiled(gc, rectangle);
        }
        return;
    }
    if (!ready_overlay(box_overlay, 2.0 * screen_width + 2.0 * screen_height)) return;
    if (!draw) {
        restore_overlay(drawable, gc, box_overlay);
        return;
    }
    point_list& list = box_overlay.outline;
    list.clear();
    const int edges[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
    for (const auto& e : edges)
        if (!append_line(box_overlay, list, e[0], e[1], e[2], e[3])) return;
    draw_dashed(drawable, gc, list, 0, red_pixel);
}

namespace {

// The Magnify window's tools as last placed, in image pixels so that they
// follow the magnified region.
struct tool_memory {
    double x0, y0, x1, y1;  // circle: centre in x0, y0; line: both ends (fractional image pixels)
    int radius;             // circle radius, Magnify-window pixels
    int width;              // line width drawn last, pixels
    int magnification;      // magnification the circle was drawn at
};
tool_memory mag_circle_memory{0, 0, 0, 0, 0, 0, 0};
tool_memory mag_line_memory{0, 0, 0, 0, 0, 0, 0};

// The Magnify-window point of a remembered image position.
void remembered_point(double px, double py, int* x, int* y)
{
    double mx = 0, my = 0;
    pixel_to_magnify(px + 0.5, py + 0.5, &mx, &my);
    *x = rounded(mx);
    *y = rounded(my);
}

int circle_tool_width(int width) { return width == 1 ? 1 : width * magnification; }

}  // namespace

void draw_circle_tool(Window window, GC gc, int x, int y, int radius, int width, int op, int draw)
{
    tool_memory& m = mag_circle_memory;
    if (magnify_mode == 2) return;
    if (op == 3) {
        m.radius = 0;
        return;
    }
    if (!display || !window || !gc) return;
    if (op == 4) {
        remembered_point(m.x0, m.y0, &x, &y);
        radius = m.magnification ? rounded(std::fabs(double(magnification) / m.magnification) * m.radius) : m.radius;
    }
    magnify_to_pixel(x, y, &m.x0, &m.y0);
    m.radius = radius;
    m.magnification = magnification;
    const int w = circle_tool_width(width);
    if (draw) {
        XSetForeground(display, gc, black_pixel);
        draw_thick_circle(display, window, gc, x, y, radius, w);
    } else {
        erase_tiled(gc, [&] { draw_thick_circle(display, window, gc, x, y, radius, w); });
    }
}

void draw_line_tool(Window window, GC gc, int x0, int y0, int x1, int y1, int width, int draw, int op)
{
    tool_memory& m = mag_line_memory;
    if (magnify_mode == 2 || !display || !window || !gc) return;
    if (op == 4) {
        remembered_point(m.x0, m.y0, &x0, &y0);
        remembered_point(m.x1, m.y1, &x1, &y1);
    }
    magnify_to_pixel(x0, y0, &m.x0, &m.y0);
    magnify_to_pixel(x1, y1, &m.x1, &m.y1);
    if (draw) {
        m.width = width;
        XSetForeground(display, gc, black_pixel);
        draw_thick_line(display, window, gc, x0, y0, x1, y1, width);
    } else {
        erase_tiled(gc, [&] { draw_thick_line(display, window, gc, x0, y0, x1, y1, m.width); });
    }
}
