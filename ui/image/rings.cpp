// Resolution rings over the picture: circles about the beam centre on a flat
// detector facing the beam, ellipses clipped at the picture's edge or traced
// curves on a swung or cylindrical one, each dashed black and white and
// labelled where it crosses a line from the beam centre towards a corner.
#include "ui/image/rings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "display/state.h"
#include "ui/image/resolution.h"
#include "ui/image/ring_shapes.h"
#include "ui/image/rings_x.h"
#include "ui/image/state.h"
#include "ui/settings/callbacks.h"
#include "ui/settings/state.h"

namespace {

constexpr double beam_centre_resolution = 9999.0;
constexpr double no_label = -9999.0;

bool fits_16(double v) { return v >= -32768.0 && v <= 32767.0; }

// The beam centre as the user typed it into the Settings window's Beam
// Center fields, so that the rings follow what is typed there. Without the
// fields, while they show only what the program wrote (a header's centre
// stays unrounded), or while one holds a text that Enter would refuse, the
// stored centre stands.
void beam_centre_from_fields()
{
    if (!beam_x_textField || !beam_y_textField) return;
    if (!field_typed(beam_x_textField) && !field_typed(beam_y_textField)) return;
    if (take_beam_fields_quietly() && beam_in_pixels) pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
}

XFontStruct* label_font() { return ring_font ? ring_font : image_font; }
glyph_pixmap* label_glyphs() { return ring_font ? ring_glyphs : image_glyphs; }

// With a ring font the lines widen with the picture: width and dash length
// in window pixels, the dash held in one byte of the X dash list.
void set_ring_lines(int width, int dash)
{
    XGCValues values;
    values.line_width = width;
    ring_x.change_gc(display, image_gc, GCLineWidth, &values);
    char dashes[2] = {char(dash), char(dash)};
    ring_x.set_dashes(display, image_gc, 0, dashes, 2);
}

void begin_rings(ring_label_metrics* metrics)
{
    if (ring_font) {
        double w = std::fmin(6.0, std::fmax(2.0, std::trunc(image_nx * scale_factor / 1024 + 0.5)));
        double dash = std::fmin(255.0, std::fmax(5.0, std::trunc(w * 10 * scale_factor)));
        set_ring_lines(int(w), int(dash));
    }
    ring_x.set_foreground(display, image_gc, black_pixel);
    ring_x.set_background(display, image_gc, white_pixel);
    if (!metrics->measured && label_font()) {
        int direction = 0, ascent = 0, descent = 0;
        XCharStruct overall{};
        ring_x.text_extents(label_font(), "0", 1, &direction, &ascent, &descent, &overall);
        *metrics = {1, overall.width, ascent + descent};
    }
    beam_centre_from_fields();
}

void end_rings()
{
    if (ring_font) set_ring_lines(1, 5);
}

// The label's top-left corner, centred on the crossing (ix, iy); computed in
// single precision. False when it does not fit X's 16 bits.
bool label_corner(int ix, int iy, int length, const ring_label_metrics& m, int* x, int* y)
{
    float s = float(scale_factor);
    double lx = std::trunc(float(ix) * s + float(image_xoff) - float(length * m.cw / 2));
    double ly = std::trunc(float(iy) * s + float(image_yoff) - float(m.ch / 2));
    if (!fits_16(lx) || !fits_16(ly)) return false;
    *x = int(lx), *y = int(ly);
    return true;
}

void draw_label(int x, int y, const char* text, int length)
{
    XFontStruct* font = label_font();
    if (!font) return;
    ring_x.draw_text(display, image_drawable, image_gc, x, y, text, length, label_glyphs(), font, 1);
}

// The label text of resolution d; returns its length.
int label_text(double d, bool narrow, char (&text)[32])
{
    int n = std::snprintf(text, sizeof text, narrow ? "%4.2f^A" : "%5.2f^A", d);
    return n < 0 ? 0 : n >= int(sizeof text) ? int(sizeof text) - 1 : n;
}

struct point_res {
    double x, y, res;
};

point_res reference(double x, double y, double bx, double by) { return {x, y, resolution_at(x - bx, y - by)}; }

// The reference point of smallest resolution below 9999 among points[0..n),
// the first on ties; fallback when none is below 9999.
point_res best_of(const point_res* points, int n, const point_res& fallback)
{
    const point_res* best = nullptr;
    for (int i = 0; i < n; i++)
        if (points[i].res < beam_centre_resolution && (!best || points[i].res < best->res)) best = &points[i];
    return best ? *best : fallback;
}

// A circle of Rw window pixels about (cx, cy), or nothing when it does not fit X's 16 bits.
bool circle_fits(double cx, double cy, double rw)
{
    return fits_16(cx - rw) && fits_16(cy - rw) && fits_16(cx + rw) && fits_16(cy + rw);
}

void draw_one_circle(double d, double cx, double cy, double bx, double by, double tx, double ty, bool narrow)
{
    double rw = std::trunc(scale_factor * ring_radius(d) + 0.5);
    if (!(rw <= 10000) || !circle_fits(cx, cy, rw)) return;  // not a number, past 90 degrees, or too large
    int ix = 0, iy = 0;
    bool found = find_label_crossing(bx, by, tx, ty, tx, ty, d, 0.0, &ix, &iy);
    int r = int(rw);
    ring_x.draw_arc(display, image_drawable, image_gc, int(cx) - r, int(cy) - r, unsigned(2 * r), unsigned(2 * r), 0,
                    23040);
    if (rings_only == 1 || !found) return;
    char text[32];
    int n = label_text(d, narrow, text), x = 0, y = 0;
    if (label_corner(ix, iy, n, flat_ring_metrics, &x, &y)) draw_label(x, y, text, n);
}

// The ring of resolution d on the swung detector, as an ellipse in its box or traced.
void draw_swung_ring(double d, double bx, double by)
{
    double ratio = xray_wavelength / d;
    double two_theta = std::acos(1 - ratio * ratio / 2) * 360 / twopi;
    if (pilatus12m || two_theta + std::fabs(detector_twotheta) >= 88) {
        draw_traced_ring(d);
        return;
    }
    ring_ellipse_extent e = ring_ellipse(d);
    double hw = std::fabs(e.x2 - e.x1) * scale_factor / 2, hh = std::fabs(e.y2 - e.y1) * scale_factor / 2;
    double ex = std::trunc((bx + e.cx) * scale_factor + image_xoff), ey = std::trunc((by + e.cy) * scale_factor + image_yoff);
    double x = std::trunc(ex - hw + 0.5), y = std::trunc(ey - hh + 0.5);
    double w = std::trunc(2 * hw + 0.5), h = std::trunc(2 * hh + 0.5);
    if (!std::isfinite(w) || !std::isfinite(h) || !fits_16(x) || !fits_16(y)) return;  // fits_16 rejects NaN
    draw_clipped_ring_arc(d, display, image_drawable, image_gc, int(x), int(y), unsigned(std::fmin(w, 65535.0)),
                          unsigned(std::fmin(h, 65535.0)), 0, 23040);
}

// Circles about the middle of the beam pixel.
void draw_flat_rings()
{
    begin_rings(&flat_ring_metrics);
    double bx = beam_x_px, by = beam_y_px;
    double cx = std::trunc((bx + 0.5) * scale_factor + image_xoff), cy = std::trunc((by + 0.5) * scale_factor + image_yoff);
    auto edge_res = [](double dx, double dy) {
        double r = resolution_at(dx, dy);
        return r > 0 ? r : 1000.0;
    };
    // Edges straight above, below, left and right of the beam centre, in the order ties go.
    const double edge[4] = {edge_res(0, -by), edge_res(0, image_ny - 1 - by), edge_res(-bx, 0), edge_res(image_nx - 1 - bx, 0)};
    const double edge_distance[4] = {by, image_ny - 1 - by, bx, image_nx - 1 - bx};
    const point_res corners[4] = {reference(0, 0, bx, by), reference(image_nx, 0, bx, by), reference(0, image_ny, bx, by),
                                  reference(image_nx, image_ny, bx, by)};
    int far = 0;
    for (int i = 1; i < 4; i++)
        if (corners[i].res < corners[far].res) far = i;
    double outer = 0;
    if (user_rings == 0) {
        int e = 0;
        for (int i = 1; i < 4; i++)
            if (edge[i] < edge[e]) e = i;
        ring_count = 5;
        for (int k = 1; k <= 5; k++) ring_list[k - 1] = resolution_at_radius(edge_distance[e] * k / 5);
        outer = std::fabs(edge_distance[e]) + 1;
    } else if (ring_count > 0) {
        double first = ring_list[0], last = ring_list[ring_count - 1];
        outer = ring_radius(last <= first ? last : first);
    }
    double to_top_right = vector_length(image_nx - bx, -by);
    double to_far = vector_length(corners[far].x - bx, corners[far].y - by);
    double tx = corners[far].x, ty = corners[far].y;
    if ((outer > 0 && to_top_right - outer > 80 / scale_factor) || to_far < to_top_right + 5 / scale_factor)
        tx = image_nx, ty = 0;
    bool narrow = ring_count > 0 && resolution_at_radius((outer - 1) / ring_count) < 10;
    for (int i = 0; i < ring_count && i < max_rings; i++) draw_one_circle(ring_list[i], cx, cy, bx, by, tx, ty, narrow);
    end_rings();
}

// The label positions of the swung routine, one per ring; no_label when none.
struct swung_labels {
    double x[max_rings], y[max_rings];
    void clear()
    {
        for (int i = 0; i < max_rings; i++) x[i] = y[i] = no_label;
    }
};

// Places the labels along the line from the beam centre towards (tx, ty),
// within the bounds of (bound_x, bound_y). With fit_test, stops at the first
// label whose last search point lies too near the image's edge and returns false.
bool place_swung_labels(swung_labels* labels, double bx, double by, double tx, double ty, double bound_x,
                        double bound_y, bool narrow, bool fit_test)
{
    const ring_label_metrics& m = swung_ring_metrics;
    int ix = 0, iy = 0;
    for (int i = 0; i < ring_count && i < max_rings; i++) {
        char text[32];
        int n = label_text(ring_list[i], narrow, text);
        int x = 0, y = 0;
        if (find_label_crossing(bx, by, tx, ty, bound_x, bound_y, ring_list[i], 0.001, &ix, &iy) &&
            label_corner(ix, iy, n, m, &x, &y))
            labels->x[i] = x, labels->y[i] = y;
        int half_w = n * m.cw / 2, half_h = m.ch / 2;
        bool fits = half_w < ix && ix <= image_nx - half_w && half_h <= iy && iy <= image_ny - half_h;
        if (fit_test && !fits) return false;
    }
    return true;
}

void draw_swung_rings()
{
    begin_rings(&swung_ring_metrics);
    double bx = beam_x_px, by = beam_y_px;
    const point_res corner[4] = {reference(0, 0, bx, by), reference(image_nx - 1, 0, bx, by), reference(0, image_ny - 1, bx, by),
                                 reference(image_nx - 1, image_ny - 1, bx, by)};
    const point_res middle[4] = {reference(image_nx / 2, 0, bx, by), reference(0, image_ny / 2, bx, by),
                                 reference(image_nx - 1, image_ny / 2, bx, by), reference(image_nx / 2, image_ny - 1, bx, by)};
    point_res best_corner = best_of(corner, 4, corner[0]), ref = best_of(middle, 4, corner[0]);
    if (pilatus12m && best_corner.res > ref.res) ref = best_corner;
    double to_ref = vector_length(ref.x - bx, ref.y - by);
    double spacing = 0;
    if (user_rings == 0) {
        ring_count = 5;
        for (int k = 1; k <= 5; k++) ring_list[k - 1] = resolution_at(k * (ref.x - bx) / 5, k * (ref.y - by) / 5);
        spacing = to_ref - 1;
    } else if (ring_count > 0) {
        double first = ring_list[0], last = ring_list[ring_count - 1];
        spacing = ring_radius(last <= first ? last : first);
    }
    double to_top_right = vector_length(image_nx - bx, -by);
    double tx = ref.x, ty = ref.y;
    if (ring_count > 0 && ring_list[ring_count - 1] >= best_corner.res &&
        (to_top_right - std::fabs(spacing) > 80 / scale_factor || to_ref < to_top_right + 5 / scale_factor))
        tx = best_corner.x, ty = best_corner.y;
    swung_labels labels;
    labels.clear();
    bool narrow = ring_count > 0 && resolution_at_radius(spacing / ring_count) < 10;
    if (!place_swung_labels(&labels, bx, by, tx, ty, tx, ty, narrow, true)) {
        labels.clear();
        double lx = detector_twotheta != 0 ? tx : ref.x, ly = detector_twotheta != 0 ? ty : ref.y;
        place_swung_labels(&labels, bx, by, lx, ly, tx, ty, narrow, false);
    }
    bool label_narrow = ring_count > 0 && ring_list[0] < 10;
    for (int i = 0; i < ring_count && i < max_rings; i++) {
        draw_swung_ring(ring_list[i], bx, by);
        if (rings_only == 1 || (labels.x[i] == no_label && labels.y[i] == no_label)) continue;
        char text[32];
        int n = label_text(ring_list[i], label_narrow, text);
        draw_label(int(labels.x[i]), int(labels.y[i]), text, n);
    }
    end_rings();
}

}  // namespace

void draw_clipped_ring_arc(double d, Display* d_display, Drawable drawable, GC gc, int x, int y, unsigned width,
                           unsigned height, int angle1, int angle2)
{
    clipped_arcs arcs;
    clip_ring_arc(d, x, y, width, height, angle1, angle2, &arcs);
    if (arcs.whole) {
        const ring_arc& a = arcs.arcs[0];
        ring_x.draw_arc(d_display, drawable, gc, a.x, a.y, a.width, a.height, a.angle1, a.angle2);
        return;
    }
    XArc xarcs[max_ring_arcs];
    for (int i = 0; i < arcs.count; i++) {
        const ring_arc& a = arcs.arcs[i];
        xarcs[i] = {a.x, a.y, a.width, a.height, a.angle1, a.angle2};
    }
    ring_x.draw_arcs(d_display, drawable, gc, xarcs, arcs.count);
}

void draw_traced_ring(double d)
{
    traced_lines lines;
    trace_ring(d, &lines);
    for (int i = 0; i < lines.count; i++) {
        XPoint points[traced_azimuths];
        for (int k = 0; k < lines.length[i]; k++) {
            const ring_point& p = lines.points[lines.start[i] + k];
            points[k] = {p.x, p.y};
        }
        ring_x.draw_lines(display, image_drawable, image_gc, points, lines.length[i], CoordModeOrigin);
    }
}

void draw_rings()
{
    if (!image_loaded || !image_drawable || !(detector_twotheta > -90 && detector_twotheta < 90)) return;
    // Without a positive geometry no ring has a place.
    if (!(detector_distance > 0 && pixelsize > 0 && xray_wavelength > 0)) return;
    if (ring_mode == 2) {
        double dx = ring_point_x - beam_x_px, dy = ring_point_y - beam_y_px;
        ring_list[0] = (dx == 0 && dy == 0) || detector_distance == 0 ? beam_centre_resolution : resolution_at(dx, dy);
    }
    if (pilatus12m == 0 && detector_twotheta == 0)
        draw_flat_rings();
    else
        draw_swung_rings();
}
