#include "peaks/overlay.h"

#include <algorithm>
#include <cmath>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "display/magnify_view.h"
#include "display/state.h"
#include "remote/state.h"

namespace {

constexpr int default_image_box = 28;    // image-window box side when the list has none
constexpr int default_magnify_box = 7;   // Magnify box side, image pixels, when the list has none
constexpr int genfile_kind = 5;
constexpr int genfile_classes = 4;       // full, partial, overlap, too wide
constexpr double x_low = -32768, x_high = 32767;  // X coordinates are 16-bit
constexpr double x_size_high = 65535;              // and sizes unsigned 16-bit

// Far-off spots would wrap into view: coordinates are held to X's range.
int window_coordinate(double v) { return int(std::clamp(v, x_low, x_high)); }
int window_size(double v) { return int(std::clamp(v, 0.0, x_size_high)); }
double nearest(double v) { return std::nearbyint(v); }
int truncated_half_up(double v) { return window_coordinate(std::trunc(v + 0.5)); }

// Removed spots (-9999) and positions that are not numbers are not drawn.
bool drawable_spot(const prediction_item& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x != removed_spot && p.y != removed_spot;
}

bool has_spot_type(const prediction_item& p) { return p.spot_class >= 0 && p.spot_class < spot_type_count; }

void add(overlay_ops& ops, overlay_op_kind kind, int x = 0, int y = 0, int w = 0, int h = 0)
{
    ops.push_back(overlay_op{kind, x, y, w, h, 0, {}});
}
void set_style(overlay_ops& ops, int width, bool solid) { add(ops, overlay_op_kind::line_style, 0, 0, width, solid); }
void set_colour(overlay_ops& ops, unsigned long pixel)
{
    add(ops, overlay_op_kind::foreground);
    ops.back().pixel = pixel;
}

// --- shapes held to the drawable ---
//
// The server's cost of a shape grows with its size even where the drawable
// clips it away, so every box and circle is cut to the drawable first: a
// spot's cost is then bounded by the drawable's size, whatever its own.

// The drawable's width and height, pixels.
struct extent {
    double width, height;
};

// Edges moved onto the drawable's surroundings go this far outside it: more
// than half the widest overlay line (3 pixels), so they never show.
constexpr double extent_margin = 4;
// A circle whose square is wider than this many times the drawable's longer
// side is drawn as segments of its part on the drawable.
constexpr double arc_size_factor = 4;
// Past this radius (pixels) double precision cannot place the ring to a pixel.
constexpr double largest_radius = 1e12;
// The polygon replacing a large circle strays at most this far from it, pixels.
constexpr double arc_tolerance = 0.25;

// The drawable with its margin.
struct bounds {
    double x0, y0, x1, y1;
};
bounds with_margin(const extent& e)
{
    return {-extent_margin, -extent_margin, e.width + extent_margin, e.height + extent_margin};
}

// The outline of the box at corner (x, y) of w x h pixels: nothing when it
// misses the drawable or surrounds it, else with every edge beyond the
// drawable moved onto its margin (the part that shows is the same).
void add_box(overlay_ops& ops, const extent& e, double x, double y, double w, double h)
{
    const bounds b = with_margin(e);
    const double x0 = std::max(x, b.x0), y0 = std::max(y, b.y0);
    const double x1 = std::min(x + w, b.x1), y1 = std::min(y + h, b.y1);
    if (x0 > x1 || y0 > y1) return;
    if (x0 != x && y0 != y && x1 != x + w && y1 != y + h) return;
    add(ops, overlay_op_kind::rectangle, window_coordinate(x0), window_coordinate(y0), window_size(x1 - x0),
        window_size(y1 - y0));
}

bool inside(const bounds& b, double x, double y) { return b.x0 <= x && x <= b.x1 && b.y0 <= y && y <= b.y1; }

// The part of the circle about (cx, cy) of radius r that lies on the
// drawable and its margin, as one run of segments per stretch of arc.
void add_visible_arc(overlay_ops& ops, const bounds& b, double cx, double cy, double r)
{
    constexpr double half_turn = 3.14159265358979323846, turn = 2 * half_turn;
    // Where the circle crosses the lines of the four edges, as angles in [0, 2 pi].
    std::vector<double> cuts = {0, turn};
    for (double x : {b.x0, b.x1}) {
        const double c = (x - cx) / r;
        if (std::abs(c) <= 1) cuts.insert(cuts.end(), {std::acos(c), turn - std::acos(c)});
    }
    for (double y : {b.y0, b.y1}) {
        const double s = (y - cy) / r;
        if (std::abs(s) <= 1) cuts.insert(cuts.end(), {std::asin(s) + (s < 0 ? turn : 0), half_turn - std::asin(s)});
    }
    std::sort(cuts.begin(), cuts.end());
    // A chord of angle t strays r (1 - cos(t / 2)), about r t^2 / 8, from the arc.
    const double step = std::sqrt(8 * arc_tolerance / r);
    auto at_x = [&](double a) { return int16_t(window_coordinate(nearest(cx + r * std::cos(a)))); };
    auto at_y = [&](double a) { return int16_t(window_coordinate(nearest(cy + r * std::sin(a)))); };
    add(ops, overlay_op_kind::segments);
    std::vector<outline_segment>& run = ops.back().segments;
    for (size_t k = 0; k + 1 < cuts.size(); k++) {
        const double a = cuts[k], span = cuts[k + 1] - cuts[k], mid = a + span / 2;
        if (!(span > 0) || !inside(b, cx + r * std::cos(mid), cy + r * std::sin(mid))) continue;
        const int n = int(std::ceil(span / step));
        for (int j = 0; j < n; j++) {
            const double u = a + span * j / n, v = a + span * (j + 1) / n;
            run.push_back({at_x(u), at_y(u), at_x(v), at_y(v)});
        }
    }
    if (run.empty()) ops.pop_back();
}

// The circle in the square at corner (x, y) of the given side, pixels:
// nothing when its ring misses the drawable or runs round it, an arc while it
// is small, else the segments of its part on the drawable.
void add_circle(overlay_ops& ops, const extent& e, double x, double y, double side)
{
    const bounds b = with_margin(e);
    const double r = side / 2, cx = x + r, cy = y + r;
    const double nearest_x = std::clamp(cx, b.x0, b.x1) - cx, nearest_y = std::clamp(cy, b.y0, b.y1) - cy;
    const double farthest_x = std::max(cx - b.x0, b.x1 - cx), farthest_y = std::max(cy - b.y0, b.y1 - cy);
    if (std::hypot(nearest_x, nearest_y) > r || std::hypot(farthest_x, farthest_y) < r) return;
    if (side <= std::min(arc_size_factor * std::max(e.width, e.height), x_size_high)) {
        add(ops, overlay_op_kind::arc, window_coordinate(x), window_coordinate(y), window_size(side), window_size(side));
        return;
    }
    if (r <= largest_radius) add_visible_arc(ops, b, cx, cy, r);
}

unsigned long class_colour(int spot_class)
{
    const unsigned long colours[genfile_classes] = {pred_color_full, pred_color_partial, pred_color_overlap,
                                                    pred_color_too_wide};
    return colours[spot_class];
}

// --- image window ---

// Box and circle placement in the image window: a box of W x H image pixels
// has its corner W / 2 (integer) left of the spot, at scale_factor.
struct image_frame {
    double s;
    int w, h;  // box size, image pixels
};

// The image drawing area (the window, or the pixmap of its size).
extent image_extent() { return {double(pixmap_width), double(pixmap_height)}; }

void image_box(overlay_ops& ops, const image_frame& f, const prediction_item& p, double bw, double bh)
{
    add_box(ops, image_extent(), nearest((p.x - f.w / 2) * f.s) + image_xoff, nearest((p.y - f.h / 2) * f.s) + image_yoff,
            bw, bh);
}

void image_circle(overlay_ops& ops, double s, const prediction_item& p, double r)
{
    add_circle(ops, image_extent(), nearest((p.x - r) * s) + image_xoff, nearest((p.y - r) * s) + image_yoff,
               nearest(2 * r * s));
}

// The spot radius of a DENZO list in image pixels, rounded; 0 without one.
double image_spot_radius(const prediction_list& list)
{
    const double r = nearest((double(list.spot_ellipse[0]) + list.spot_ellipse[1]) / (2 * pixelsize) - 1);
    return std::isfinite(r) && r > 0 ? r : 0;
}

void finish_image(overlay_ops& ops)
{
    if (image_in_pixmap) add(ops, overlay_op_kind::clear_window);
    set_style(ops, 1, false);
}

// --- Magnify window ---

// Placement in the Magnify window of view: boxes of a x b window pixels
// whose corner lies half the box size (real) before the spot, visible while
// within one box size of the window.
struct magnify_frame {
    const magnify_view& view;
    int m;
    double w, h;  // box size used for placement, image pixels
    double a, b;  // box size, window pixels
};

magnify_frame magnify_box(const prediction_list& list, int below, const magnify_view& view)
{
    magnify_frame f{view, view.magnification, double(list.box_width), double(list.box_height), 0, 0};
    if (list.box_width < below || list.box_height < below) f.w = f.h = default_magnify_box;
    f.a = f.w * f.m;
    f.b = f.h * f.m;
    return f;
}

bool visible(const magnify_frame& f, double x, double y)
{
    return -f.a < x && x < f.view.width + f.a && -f.b < y && y < f.view.height + f.b;
}

struct magnify_spot {
    double cx, cy;  // box corner
    double mx, my;  // centre
};

magnify_spot place(const magnify_frame& f, const prediction_item& p)
{
    magnify_spot s{};
    view_pixel_to_magnify(f.view, std::trunc(p.x - f.w / 2 + 1), std::trunc(p.y - f.h / 2 + 1), &s.cx, &s.cy);
    view_pixel_to_magnify(f.view, p.x + 0.5, p.y + 0.5, &s.mx, &s.my);
    return s;
}

extent magnify_extent(const magnify_frame& f) { return {double(f.view.width), double(f.view.height)}; }

void magnify_rectangle(overlay_ops& ops, const magnify_frame& f, const magnify_spot& s)
{
    add_box(ops, magnify_extent(f), std::trunc(s.cx + 0.5), std::trunc(s.cy + 0.5), f.a, f.b);
}

void magnify_circle(overlay_ops& ops, const magnify_frame& f, const magnify_spot& s, double r)
{
    add_circle(ops, magnify_extent(f), std::trunc(s.mx - f.m * r + 0.5), std::trunc(s.my - f.m * r + 0.5),
               std::trunc(2 * r * f.m + 0.5));
}

void magnify_cross(overlay_ops& ops, const magnify_frame& f, const magnify_spot& s)
{
    add(ops, overlay_op_kind::cross, truncated_half_up(s.mx), truncated_half_up(s.my), 2 * f.m, 1);
}

// The mask outline moved onto every item with a visible box corner: one
// mask cell covers one magnified pixel.
void magnify_outlines(overlay_ops& ops, const prediction_list& list, const magnify_frame& f,
                      const outline_segment* outline, int n)
{
    for (int i = 0; i < list.count; i++) {
        if (!drawable_spot(list.items[i])) continue;
        const magnify_spot s = place(f, list.items[i]);
        if (!visible(f, s.cx, s.cy)) continue;
        add(ops, overlay_op_kind::segments);
        std::vector<outline_segment>& moved = ops.back().segments;
        auto at = [&](int u, double c) { return int16_t(truncated_half_up(double(f.m) * u + c)); };
        for (int k = 0; k < n; k++)
            moved.push_back({at(outline[k].x1, s.cx), at(outline[k].y1, s.cy), at(outline[k].x2, s.cx),
                             at(outline[k].y2, s.cy)});
    }
}

// Runs draw on every drawable item with its Magnify placement.
template <typename Draw>
void for_each_placed(const prediction_list& list, const magnify_frame& f, Draw draw)
{
    for (int i = 0; i < list.count; i++)
        if (drawable_spot(list.items[i])) draw(list.items[i], place(f, list.items[i]));
}

void magnify_boxes(overlay_ops& ops, const prediction_list& list, int kind, const magnify_frame& f)
{
    const int passes = kind == genfile_kind ? genfile_classes : 1;
    for (int c = 0; c < passes; c++) {
        set_colour(ops, kind == genfile_kind ? class_colour(c) : pred_color_full);
        for_each_placed(list, f, [&](const prediction_item& p, const magnify_spot& s) {
            if ((kind != genfile_kind || p.spot_class == c) && visible(f, s.cx, s.cy)) magnify_rectangle(ops, f, s);
        });
    }
}

void finish_magnify(overlay_ops& ops)
{
    add(ops, overlay_op_kind::clear_window);
    set_style(ops, 1, false);
}

}  // namespace

int magnify_line_width(int m) { return std::clamp(m / 4, 2, 3); }

overlay_ops image_prediction_ops(const prediction_list& list, int kind, int index)
{
    overlay_ops ops;
    const int w = list.box_width < 1 || list.box_height < 1 ? default_image_box : list.box_width;
    const int h = list.box_width < 1 || list.box_height < 1 ? default_image_box : list.box_height;
    const image_frame f{scale_factor, w, h};
    const double r = image_spot_radius(list);
    set_style(ops, 1, true);
    set_colour(ops, pred_color_full);
    if (index < 0) {
        if (kind == genfile_kind) {
            for (int c = 0; c < genfile_classes; c++) {
                set_colour(ops, class_colour(c));
                for (int i = 0; i < list.count; i++)
                    if (list.items[i].spot_class == c && drawable_spot(list.items[i]))
                        image_box(ops, f, list.items[i], nearest(w * f.s), nearest(h * f.s));
            }
        } else {
            for (int i = 0; i < list.count; i++)
                if (drawable_spot(list.items[i]))
                    image_box(ops, f, list.items[i], std::max(2.0, nearest(w * f.s)), std::max(2.0, nearest(h * f.s)));
        }
        if (r > 0) {
            set_colour(ops, spot_outline_color2);
            for (int i = 0; i < list.count; i++)
                if (drawable_spot(list.items[i])) image_circle(ops, f.s, list.items[i], r);
        }
    } else if (index < list.count && drawable_spot(list.items[index])) {
        image_box(ops, f, list.items[index], nearest(w * f.s), nearest(h * f.s));
        if (r > 0) {
            set_colour(ops, spot_outline_color2);
            image_circle(ops, f.s, list.items[index], r);
        }
    }
    finish_image(ops);
    return ops;
}

overlay_ops image_spot_list_ops(const prediction_list& list)
{
    overlay_ops ops;
    int w = list.box_width, h = list.box_height;
    if (w < 0 || h < 0) w = h = default_image_box;
    const image_frame f{scale_factor, w, h};
    set_style(ops, 1, true);
    for (int i = 0; i < list.count && w != 0 && h != 0; i++) {
        const prediction_item& p = list.items[i];
        if (!drawable_spot(p) || !has_spot_type(p)) continue;
        set_colour(ops, spot_types[p.spot_class].pixel);
        image_box(ops, f, p, nearest(w * f.s), nearest(h * f.s));
    }
    for (int i = 0; i < list.count; i++) {
        const prediction_item& p = list.items[i];
        if (!drawable_spot(p) || !has_spot_type(p)) continue;
        const double r = nearest(spot_types[p.spot_class].size);
        if (!(r > 0)) continue;
        set_colour(ops, spot_types[p.spot_class].pixel);
        image_circle(ops, f.s, p, r);
    }
    finish_image(ops);
    return ops;
}

overlay_ops magnify_prediction_ops(const prediction_list& list, int kind, int index, const magnify_view& view)
{
    overlay_ops ops;
    const magnify_frame f = magnify_box(list, 1, view);
    set_style(ops, magnify_line_width(f.m), true);
    set_colour(ops, pred_color_full);
    if (index < 0) {
        magnify_boxes(ops, list, kind, f);
        outline_segment outline[outline_segment_room];
        int n = trace_spot_outline(list.spot_shape, list.box_width, list.box_height, outline, 0);
        set_colour(ops, spot_outline_color);
        if (n > 0) magnify_outlines(ops, list, f, outline, n);
        n = trace_spot_outline(list.spot_shape, list.box_width, list.box_height, outline, 2);
        set_colour(ops, spot_outline_color2);
        const float r = (list.spot_ellipse[0] + list.spot_ellipse[1]) / float(2 * pixelsize);
        if (n > 0) {
            magnify_outlines(ops, list, f, outline, n);
        } else if (std::isfinite(r) && r > 2.0f) {
            for_each_placed(list, f, [&](const prediction_item&, const magnify_spot& s) {
                if (visible(f, s.mx, s.my)) magnify_circle(ops, f, s, r);
            });
        }
        set_style(ops, 1, true);
        for_each_placed(list, f, [&](const prediction_item&, const magnify_spot& s) {
            if (visible(f, s.mx, s.my)) magnify_cross(ops, f, s);
        });
    } else if (index < list.count && drawable_spot(list.items[index])) {
        const magnify_spot s = place(f, list.items[index]);
        if (visible(f, s.cx, s.cy)) magnify_rectangle(ops, f, s);
        set_style(ops, 1, true);
        set_colour(ops, spot_outline_color2);
        if (visible(f, s.mx, s.my)) magnify_cross(ops, f, s);
    }
    finish_magnify(ops);
    return ops;
}

overlay_ops magnify_spot_list_ops(const prediction_list& list, const magnify_view& view)
{
    overlay_ops ops;
    const magnify_frame f = magnify_box(list, 0, view);
    set_style(ops, magnify_line_width(f.m), true);
    for_each_placed(list, f, [&](const prediction_item& p, const magnify_spot& s) {
        if (!has_spot_type(p)) return;
        set_colour(ops, spot_types[p.spot_class].pixel);
        const double r = nearest(spot_types[p.spot_class].size);
        if (r > 0 && visible(f, s.mx, s.my)) magnify_circle(ops, f, s, r);
        if (f.a > 0 && f.b > 0 && visible(f, s.cx, s.cy)) magnify_rectangle(ops, f, s);
    });
    finish_magnify(ops);
    return ops;
}
