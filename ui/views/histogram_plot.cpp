// The Line window's histogram plot: range, count scale and zoom, axes,
// contrast picks and their dashed markers, the three curve styles with the
// partial redraw of a keyboard cursor move, and the pointer readout.
#include "ui/views/histogram_plot.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "display/marks.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/views/plot_axes.h"
#include "ui/views/plot_rules.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

// No start snapshot: the plot's state is what its last full redraw drew,
// which every full redraw writes before a drag or the cursor reads it, and
// the record's own initializers are the state before the first plot.
hist_plot_record hist_plot_state;

namespace {
constexpr int last_bin = 65536;

// What one draw works with.
struct hist_frame {
    Display* d;
    Window win;
    GC gc;
    const int32_t* hist;
    int h0;         // plot height: window height less the font's ascent
    int baseline;   // y of a zero count
    double xscale;  // pixels per bin
    double yscale;  // pixels per count
};

int x_of_offset(const hist_frame& f, double k) { return hist_plot_state.margin + 1 + int(std::nearbyint(k * f.xscale)); }

int y_of_count(const hist_frame& f, double count)
{
    int y = f.baseline - int(std::nearbyint(count * f.yscale));
    return y < 0 ? 0 : y;
}

// Count of a bin as plotted: 0 outside 0 .. 65536, and bin 0 with a negative first bin.
double plotted_count(const hist_frame& f, int bin)
{
    if (bin < 0 || bin > last_bin) return 0.0;
    if (bin == 0 && hist_plot_state.low < 0) return 0.0;
    return f.hist[bin];
}

// Points of a polyline, drawn and restarted when full.
struct polyline {
    const hist_frame& f;
    size_t limit;
    std::vector<XPoint> points;
    void add(int x, int y)
    {
        XPoint p{short(x), short(y)};
        if (!points.empty() && points.back().x == p.x && points.back().y == p.y) return;
        points.push_back(p);
        if (points.size() >= limit) flush(true);
    }
    void flush(bool keep_last = false)
    {
        if (points.size() > 1) XDrawLines(f.d, f.win, f.gc, points.data(), int(points.size()), CoordModeOrigin);
        XPoint last = points.empty() ? XPoint{} : points.back();
        points.clear();
        if (keep_last) points.push_back(last);
    }
};

// Bin offsets drawn: the whole plot, or the stretch of a keyboard cursor move.
void drawn_offsets(int* from, int* to)
{
    const hist_plot_record& s = hist_plot_state;
    *from = 0, *to = s.high - s.low;
    if (plot_redraw_from != 0 && plot_redraw_to != 0) {
        *from = plot_redraw_from > 0 ? plot_redraw_from : 0;
        *to = plot_redraw_to < s.nbins ? plot_redraw_to : s.nbins;
        if (*to > s.high - s.low) *to = s.high - s.low;
    } else if (s.low < 0) {
        *from = -s.low;  // the curve's bins start at bin 0
    }
}

void draw_line_curve(const hist_frame& f, bool steps)
{
    const hist_plot_record& s = hist_plot_state;
    int from, to;
    drawn_offsets(&from, &to);
    polyline line{f, size_t(steps ? 4092 : 4096), {}};
    bool whole = !(plot_redraw_from != 0 && plot_redraw_to != 0);
    int edge = s.margin + 1, height = f.baseline - int(std::nearbyint((s.low < 0 ? 0.0 : f.hist[0]) * f.yscale));
    if (whole) line.add(edge, height < 0 ? 0 : height);
    else edge = x_of_offset(f, from), height = y_of_count(f, plotted_count(f, s.low + from));
    if (!whole) line.add(edge, height);
    for (int k = from; k < to; k++) {
        int bin = s.low + k;
        if (bin > last_bin) {  // past the histogram: end on the baseline
            line.add(x_of_offset(f, s.high - 1 - s.low), f.baseline);
            break;
        }
        int x = x_of_offset(f, k), y = y_of_count(f, plotted_count(f, bin));
        if (!steps) {
            line.add(x, y);
            continue;
        }
        if (y != height) line.add(edge, y);
        int right = int(std::nearbyint(x + f.xscale / 2));
        line.add(right, y);
        edge = right, height = y;
    }
    line.flush();
}

void draw_dots(const hist_frame& f)
{
    const hist_plot_record& s = hist_plot_state;
    int px = -1, py = -1;
    for (int bin = s.low > 0 ? s.low : 0; bin < s.high && bin <= last_bin + 1; bin++) {
        int x = x_of_offset(f, bin - s.low), y = y_of_count(f, bin > last_bin ? 0.0 : plotted_count(f, bin));
        if (x == px && y == py) continue;
        draw_plot_point(f.win, f.gc, x, y);
        px = x, py = y;
    }
}

void erase_cursor(const hist_frame& f)
{
    hist_plot_record& s = hist_plot_state;
    if (s.cursor_x < 0) return;
    XSetForeground(f.d, f.gc, white_pixel);
    draw_cross(f.d, f.win, f.gc, s.cursor_x, s.cursor_y, 7, 1);
    XSetForeground(f.d, f.gc, black_pixel);
    s.cursor_x = s.cursor_y = -1;
}

// A pick moves a contrast limit; both markers are then drawn dashed.
void picks_and_markers(const hist_frame& f, int min_x, int max_x)
{
    hist_plot_record& s = hist_plot_state;
    // A pick erases the limit's old marker and sets the limit from its x (at the plot's left edge at least).
    auto pick = [&](int x, int marker_x, int* limit) {
        if (x < 0) return;
        XSetForeground(f.d, f.gc, white_pixel);
        XDrawLine(f.d, f.win, f.gc, marker_x, 0, marker_x, f.h0 - 2);
        XSetForeground(f.d, f.gc, black_pixel);
        *limit = hist_pick_value(x < s.margin + 1 ? s.margin + 1 : x, s.margin, f.xscale, s.low, hist_factor,
                                 hist_offset);
    };
    pick(min_x, s.min_marker_x, &contrast_min);
    pick(max_x, s.max_marker_x, &contrast_max);
    s.min_marker_x = hist_marker_x(contrast_min, s.margin, f.xscale, s.low, hist_factor, hist_offset);
    s.max_marker_x = hist_marker_x(contrast_max, s.margin, f.xscale, s.low, hist_factor, hist_offset);
    for (auto dash : marker_dashes(f.h0))
        for (int x : {s.min_marker_x, s.max_marker_x}) XDrawLine(f.d, f.win, f.gc, x, dash.first, x, dash.second);
}

// Readout text at the top right; a shorter text first blanks the longer one.
void draw_readout_text(const hist_frame& f, XFontStruct* font, const char* text)
{
    int len = int(std::strlen(text));
    XDrawImageString(f.d, f.win, f.gc, line_win_width - 25 - XTextWidth(font, text, len), 25, text, len);
}

void readout(const hist_frame& f, XFontStruct* font)
{
    hist_plot_record& s = hist_plot_state;
    int bin = s.low + plot_cursor_bin;
    int x = x_of_offset(f, plot_cursor_bin);
    double count = bin >= 0 && bin <= last_bin ? f.hist[bin] : 0.0;
    int y = plot_cursor_bin > last_bin ? f.baseline : f.baseline - int(std::nearbyint(count * f.yscale));
    XSetFont(f.d, f.gc, font->fid);
    if (!(s.margin < x && x < line_win_width - 2)) {
        draw_readout_text(f, font, "              ");
        return;
    }
    XSetForeground(f.d, f.gc, red_pixel);
    draw_cross(f.d, f.win, f.gc, x, y, 7, 1);
    XSetForeground(f.d, f.gc, black_pixel);
    s.cursor_x = x, s.cursor_y = y;
    double value = hist_factor != 0.0 ? bin / hist_factor - hist_offset : 0.0;
    char text[sizeof s.last_readout];
    if (std::fabs(value) > 100000.0)
        std::snprintf(text, sizeof text, "%1.1e, %d", value, int(count));
    else
        std::snprintf(text, sizeof text, "%d, %d", int(value), int(count));
    size_t old = std::strlen(s.last_readout);
    if (std::strlen(text) < old) {
        char blanks[sizeof s.last_readout];
        std::memset(blanks, ' ', old);
        blanks[old] = '\0';
        draw_readout_text(f, font, blanks);
    }
    std::snprintf(s.last_readout, sizeof s.last_readout, "%s", text);
    draw_readout_text(f, font, text);
}

// The range of a new histogram and the count at the plot's top; false when nothing can be drawn.
bool set_range(const int32_t* hist, int nbins, int* top)
{
    hist_plot_record& s = hist_plot_state;
    if (nbins >= 0) {
        s.nbins = nbins;
        s.high = hist_high_bin(contrast_min, contrast_max, data_min, data_max, hist_offset, hist_factor);
        s.low = hist_low_bin(contrast_min, contrast_max, data_min, hist_offset, hist_factor);
        s.zoom = s.zoom_base = 1.0;
        s.scale = hist_count_scale(hist, nbins, hist_factor);
    } else {
        if (plot_drag_y0 != -9999) s.zoom = drag_zoom(s.zoom_base, plot_drag_y0, plot_drag_y);
        if (s.nbins <= 1) return false;
    }
    *top = int(s.zoom * s.scale);
    if (*top < 1) {
        *top = 1;
        s.zoom = s.scale > 0 ? 1.0 / s.scale : 1.0;
    }
    return s.high - s.low > 0;  // an empty bin range would divide by zero
}
}  // namespace

void draw_histogram(Display* d, Window window, GC gc, XFontStruct* font, int32_t* hist, int nbins, int min_x,
                    int max_x, int mode)
{
    if (!d || !window || !gc || !font || !hist) return;
    hist_plot_record& s = hist_plot_state;
    if (mode == 1234) {
        s.zoom_base = s.zoom;
        return;
    }
    int top = 1;
    if (!set_range(hist, nbins, &top)) return;
    hist_frame f{d, window, gc, hist, line_win_height - font->ascent, 0, 0.0, 0.0};
    bool pick = min_x != -1 || max_x != -1;
    if (!pick && mode == -1000) {
        XClearWindow(d, window);
        s.margin = draw_plot_yaxis(window, gc, font, line_win_width, line_win_height, 0, 0.0, top);
        draw_hist_xaxis(window, gc, font, line_win_width, line_win_height, s.margin, s.low, s.high);
        s.cursor_x = s.cursor_y = -1;
    } else if (!(pick && mode == -1000)) {
        erase_cursor(f);
    }
    f.baseline = f.h0 - 3;
    f.xscale = s.nbins <= 1 ? line_win_width - s.margin - 2 : double(line_win_width - s.margin - 2) / (s.high - s.low);
    f.yscale = top > 0 ? double(f.h0 - 4) / top : f.h0 - 4;
    plot_x0 = s.margin;
    plot_xscale = f.xscale;
    picks_and_markers(f, min_x, max_x);
    if (plotmode == 1)
        draw_dots(f);
    else
        draw_line_curve(f, plotmode != 0);
    if (mode != -1000) readout(f, font);
}
