#include "ui/image/overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "core/image.h"
#include "core/settings.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/image/overlay_points.h"
#include "ui/views/state.h"

namespace {

// Window points of an outline; capacity fixed when it is first allocated.
struct point_list {
    int count = 0;
    std::vector<XPoint> points;

    bool append(const overlay_point* from, int n)
    {
        n = std::min(n, int(points.size()) - count);  // never past the capacity
        for (int i = 0; i < n; i++) points[size_t(count + i)] = XPoint{from[i].x, from[i].y};
        count += n;
        return n > 0;
    }
};

// An outline kept as points, with one list per pixel value on one-byte
// visuals so that it is repainted with one request per colour.
struct point_overlay {
    const char* name;  // for the allocation messages
    point_list outline;
    std::vector<point_list> buckets;
    bool ready = false;
};

constexpr int dash_points = 5;  // points per dash of the red-and-white outlines
constexpr int largest_cross = 51;  // longest arm the cross is drawn with, pixels

// Capacity of the cross's list: two screen diagonals, and at least both arms
// of the largest cross whatever the screen size is known to be.
int cross_capacity()
{
    double diagonal = std::sqrt(double(screen_width) * screen_width + double(screen_height) * screen_height);
    return std::max(int(2.0 * diagonal + 1.5), 2 * largest_cross);
}

// Allocates the lists at first use; false (after saying so) when they cannot be had.
bool ready_overlay(point_overlay& o, int capacity)
{
    if (o.ready) return true;
    try {
        if (bytes_per_pixel == 1) o.buckets.assign(256, point_list{});
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Qelm: calloc for %s failed.\n", o.name);
        return false;
    }
    try {
        o.outline.points.assign(size_t(capacity), XPoint{});
        for (point_list& b : o.buckets) b.points.assign(size_t(capacity), XPoint{});
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Qelm: malloc for %s failed.\n", o.name);
        o.outline.points.clear();
        o.buckets.clear();
        return false;
    }
    o.ready = true;
    return true;
}

// Points from..count of the list in dashes of colour and white; foreground black after.
void draw_dashed(Drawable drawable, GC gc, point_list& list, int from, unsigned long colour)
{
    for (int i = from, dash = 0; i < list.count; i += dash_points, dash++) {
        XSetForeground(display, gc, dash % 2 ? white_pixel : colour);
        XDrawPoints(display, drawable, gc, &list.points[size_t(i)], std::min(dash_points, list.count - i),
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

void restore_by_buckets(Drawable drawable, GC gc, point_overlay& o, const overlay_picture& picture)
{
    unsigned long outside = color_table[0].pixel;
    for (int i = 0; i < o.outline.count; i++) {
        const XPoint& q = o.outline.points[size_t(i)];
        point_list& b = o.buckets[restore_pixel(picture, q.x, q.y, outside) & 0xff];
        b.points[size_t(b.count++)] = q;
    }
    for (int value = 0; value < 256; value++) {
        point_list& b = o.buckets[size_t(value)];
        if (b.count == 0) continue;
        XSetForeground(display, gc, (unsigned long)value);
        if (b.count == 1) XDrawPoint(display, drawable, gc, b.points[0].x, b.points[0].y);
        else XDrawPoints(display, drawable, gc, b.points.data(), b.count, CoordModeOrigin);
        b.count = 0;
    }
}

void restore_point_by_point(Drawable drawable, GC gc, point_overlay& o, const overlay_picture& picture)
{
    unsigned long outside = color_table[0].pixel, current = 0;
    for (int i = 0; i < o.outline.count; i++) {
        const XPoint& q = o.outline.points[size_t(i)];
        unsigned long p = restore_pixel(picture, q.x, q.y, outside);
        if (i == 0 || p != current) XSetForeground(display, gc, p);
        current = p;
        XDrawPoint(display, drawable, gc, q.x, q.y);
    }
}

// Repaints every listed point with the picture's pixel there and empties the list.
void restore_overlay(Drawable drawable, GC gc, point_overlay& o)
{
    if (o.outline.count == 0) return;
    XGCValues saved = {};
    XGetGCValues(display, gc, GCForeground, &saved);
    overlay_picture picture = shown_picture();
    if (!o.buckets.empty()) restore_by_buckets(drawable, gc, o, picture);
    else restore_point_by_point(drawable, gc, o, picture);
    XSetForeground(display, gc, saved.foreground);
    o.outline.count = 0;
}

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
    overlay_point arm[largest_cross];
    point_list& list = cross_overlay.outline;
    list.count = 0;
    bool dashed = scale_factor >= 1.0;
    int n = make_line_points(c.cx - half, c.cy, c.cx + half, c.cy, arm);
    list.append(arm, n);
    if (dashed) draw_dashed(drawable, gc, list, 0, red_pixel);
    int vertical_from = list.count;
    n = make_line_points(c.cx, c.cy - half, c.cx, c.cy + half, arm);
    list.append(arm, n);
    if (dashed) {
        draw_dashed(drawable, gc, list, vertical_from, red_pixel);
    } else {
        XSetForeground(display, gc, red_pixel);
        XDrawPoints(display, drawable, gc, list.points.data(), list.count, CoordModeOrigin);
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
    if (!ready_overlay(cross_overlay, cross_capacity())) return;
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

void draw_cross(Display* d, Drawable drawable, GC gc, int x, int y, int size, int width)
{
    int half = size / 2, w = int(width * 0.5);
    if (width < 3) {
        XDrawLine(d, drawable, gc, x - half, y, x + half, y);
        XDrawLine(d, drawable, gc, x, y - half, x, y + half);
        return;
    }
    auto seg = [](int x1, int y1, int x2, int y2) {
        return XSegment{short(x1), short(y1), short(x2), short(y2)};
    };
    XSegment outline[12] = {
        seg(x - half, y - w, x - w, y - w), seg(x - half, y + w, x - w, y + w), seg(x - half, y - w, x - half, y + w),
        seg(x + half, y - w, x + w, y - w), seg(x + half, y + w, x + w, y + w), seg(x + half, y - w, x + half, y + w),
        seg(x - w, y - half, x - w, y - w), seg(x + w, y - half, x + w, y - w), seg(x - w, y - half, x + w, y - half),
        seg(x - w, y + half, x - w, y + w), seg(x + w, y + half, x + w, y + w), seg(x - w, y + half, x + w, y + half),
    };
    XDrawSegments(d, drawable, gc, outline, 12);
}
