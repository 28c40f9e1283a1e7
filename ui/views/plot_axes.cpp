#include "ui/views/plot_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/image.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/views/plot_rules.h"
#include "ui/views/xstate.h"

namespace {
int text_width(XFontStruct* font, const std::string& text) { return XTextWidth(font, text.c_str(), int(text.size())); }

// The rows a text's glyphs cover above and below its baseline.
void ink_rows(XFontStruct* font, const std::string& text, int* ascent, int* descent)
{
    int direction = 0, font_ascent = 0, font_descent = 0;
    XCharStruct overall{};
    XTextExtents(font, text.c_str(), int(text.size()), &direction, &font_ascent, &font_descent, &overall);
    *ascent = overall.ascent, *descent = overall.descent;
}

// Draws text with its baseline at baseline, moved just far enough that it
// lies whole within the rows top .. bottom.
void draw_text_within(Window w, GC gc, XFontStruct* font, int x, int baseline, int top, int bottom,
                      const std::string& text)
{
    int ascent = 0, descent = 0;
    ink_rows(font, text, &ascent, &descent);
    XDrawString(display, w, gc, x, baseline_within(baseline, ascent, descent, top, bottom), text.c_str(),
                int(text.size()));
}

void draw_text(Window w, GC gc, int x, int y, const std::string& text)
{
    XDrawString(display, w, gc, x, y, text.c_str(), int(text.size()));
}

// Labels centred at their x (kept inside the window width pixels wide) with
// the baseline at y, those that would run into another left out, and ticks
// from the top edge, ascent pixels long, for all.
void draw_bottom_labels(Window w, GC gc, XFontStruct* font, const std::vector<axis_label>& labels, int width, int y,
                        int ascent)
{
    std::vector<int> widths;
    for (const axis_label& l : labels) widths.push_back(text_width(font, l.text));
    const std::vector<bool> kept = spaced_bottom_labels(labels, widths, width, text_width(font, " "));
    for (size_t i = 0; i < labels.size(); i++) {
        if (kept[i]) draw_text(w, gc, bottom_label_left(labels[i].at, widths[i], width), y, labels[i].text);
        XDrawLine(display, w, gc, labels[i].at, 1, labels[i].at, ascent + 1);
    }
}
}  // namespace

int draw_plot_yaxis(Window window, GC gc, XFontStruct* font, int width, int height, int, double vmin, double vmax)
{
    if (!display || !window || !gc || !font) return 0;
    int a = font->ascent, base = height - a - 3;
    std::string last;
    std::vector<axis_label> labels = plot_yaxis_labels(vmin, vmax, base, &last);
    XSetFont(display, gc, font->fid);
    // The plot starts right of the widest label (a minus sign makes the
    // lowest one wider than the last).
    int margin = labels.empty() ? text_width(font, last) : 0;
    for (const axis_label& l : labels) {
        int y = base - l.at;
        XDrawLine(display, window, gc, width - 2, y, width - a - 2, y);
        // Centred on its tick where it lies whole below the top edge and
        // above the bottom labels; the top and bottom labels move in.
        draw_text_within(window, gc, font, 1, y + a / 2, 1, yaxis_label_bottom(height, a), l.text);
        margin = std::max(margin, text_width(font, l.text));
    }
    return margin;
}

void draw_hist_xaxis(Window window, GC gc, XFontStruct* font, int width, int height, int margin, int lo, int hi)
{
    if (!display || !window || !gc || !font) return;
    XSetFont(display, gc, font->fid);
    draw_bottom_labels(window, gc, font, hist_xaxis_labels(width, margin, lo, hi, hist_factor, hist_offset), width,
                       height - 2, font->ascent);
}

void draw_profile_xaxis(Window, GC, XFontStruct* font, int width, int height, int margin, double span)
{
    if (!display || !line_win || !line_gc || !font) return;
    XSetFont(display, line_gc, font->fid);
    draw_bottom_labels(line_win, line_gc, font, profile_xaxis_labels(width, margin, float(span)), width, height - 6,
                       font->ascent);
}

void draw_q_axis(Window, GC, XFontStruct* font, int width, int height, int margin, float, float q1, float q2,
                 float q3, float q4, float q5)
{
    if (!display || !line_win || !line_gc || !font || !line_font) return;
    const float q[5] = {q1, q2, q3, q4, q5};
    std::vector<axis_label> labels;
    for (int k = 1; k <= 5; k++) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", double(q[k - 1]));
        labels.push_back({q[k - 1], margin + 1 + int(std::nearbyint(k * (width - margin - 3) / 5.0)), text});
    }
    XSetFont(display, line_gc, font->fid);
    draw_bottom_labels(line_win, line_gc, font, labels, width, height - 6, line_font->ascent);
}

void draw_plot_point(Window window, GC gc, int x, int y)
{
    XPoint p[5] = {{short(x), short(y)}, {short(x), short(y + 1)}, {short(x), short(y - 1)}, {short(x + 1), short(y)},
                   {short(x - 1), short(y)}};
    XDrawPoints(display, window, gc, p, 5, CoordModeOrigin);
}

void draw_plot_axes(Window window, GC gc, XFontStruct* font, int width, int height, int low, int high,
                    int log_scale)
{
    if (!display || !window || !gc || !font) return;
    int h = height - 3, a = font->ascent;
    std::vector<axis_label> labels = colour_bar_labels(low, high, h, log_scale);
    if (labels.empty()) return;
    XSetFont(display, gc, font->fid);
    XSetForeground(display, gc, green_pixel);
    for (const axis_label& l : labels) {
        int x = int(((width - 1) - text_width(font, l.text)) * 0.5 + 0.5);
        draw_text_within(window, gc, font, x, h - l.at + a / 2, 1, height - 2, l.text);
    }
}
