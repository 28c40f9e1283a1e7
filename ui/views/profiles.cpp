// The Line window's profile plots: along a line (with its lattice estimate),
// around a circle and averaged by radius. Each view keeps its own geometry,
// scale and zoom; all three share the last-profile record.
#include "ui/views/profiles.h"

#include <X11/Intrinsic.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/busy.h"
#include "ui/views/lattice.h"
#include "ui/views/plot_axes.h"
#include "ui/views/plot_rules.h"
#include "ui/views/profile_record.h"
#include "ui/views/sampling.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

namespace {
// Samples the image along a line, around a circle or by rings about a centre, and plots the result
// in the Line window. A draw call samples on a worker thread into buffers grown beforehand, then a
// plot function scales the curve, draws its axes and refreshes six q ticks. The coordinates of a
// call can also carry codes: -1234 commits the zoom, -2000 replots stored samples and -1000
// samples the stored geometry afresh, while mode 3 asks for a readout. The views hold separate
// geometry and scale but share one pair of sample buffers and the last-profile record, so a replot
// sets profile_npoints again.
constexpr double two_pi = 6.283185307179586;

// What one profile view keeps between calls.
struct profile_plot_state {
    double g[4] = {};          // line: x0, y0, x1, y1; circle and radial: cx, cy, r
    float length = 0.0f;       // line length or radius, image pixels
    int count = 0;             // stored samples; 0 when none
    int margin = 0;            // left margin of the plot, pixels
    int base = 0;              // line_win_height - font ascent - 2
    double yscale = 1.0;       // pixels per value
    double units_per_px = 0;   // micrometres or degrees per plot pixel
    float ymin = 100000.0f;    // value at the plot's floor
    double zoom_base = 1.0;    // vertical zoom committed by the last drag
    double zoom = 1.0;         // vertical zoom of the running drag
    int readout_len = 0;       // characters of the last readout text
    int sample = 1;            // oversampling of the stored samples
};

// Zero-initialised geometry doubles as "nothing taken yet": a line of length 0 and a radius g[2]
// of 0 are both turned away before sampling or replotting.
profile_plot_state line_view, circle_view, radial_view;
size_t q_capacity = 0;  // floats allocated in profile_q (the radial view may need more than profile_capacity)

// The plot functions and the readout test this before any drawing; sampling does not, so the
// record can be filled without a window.
bool x_ready() { return display && line_win && line_gc && line_font; }

bool sampling_running = false;  // a profile's samples are being written: its plot waits for them

// Draws what the queued exposures ask for, and nothing else (no input is
// taken while a profile is sampled).
void serve_exposures()
{
    if (!display) return;
    // XCheckMaskEvent takes just the events that match the mask out of the queue, so key and
    // button events stay there, in order, for the normal event loop.
    XEvent e;
    while (XCheckMaskEvent(display, ExposureMask, &e)) XtDispatchEvent(&e);
    XFlush(display);
}

// Runs a profile's sampling on a thread of its own. Past 0.2 s the busy
// indicator goes up and the windows keep redrawing on exposure until the
// samples are in; the Line window's profile redraws wait for them.
void sample_profile(const std::function<void()>& sample)
{
    std::mutex m;
    std::condition_variable finished;
    bool done = false;
    // The worker captures this function's locals by reference, so the join below has to come
    // before they go out of scope.
    std::thread worker([&] {
        sample();
        std::lock_guard<std::mutex> hold(m);
        done = true;
        finished.notify_one();
    });
    std::unique_lock<std::mutex> lock(m);
    // wait_for returns the predicate's value, so false means 0.2 s passed with the samples still
    // unfinished. A quick profile thus never raises the busy indicator.
    bool slow = !finished.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; });
    if (slow) {
        // Set before any exposure is served, since a redraw may re-enter a draw function with
        // -2000 and would read the buffers while the worker writes them. The worker does not touch
        // the flag, so it needs no lock.
        sampling_running = true;
        show_busy();
        while (!finished.wait_for(lock, std::chrono::milliseconds(40), [&] { return done; })) {
            // The mutex is released while windows redraw, or the worker could not set done until
            // the redraw was over.
            lock.unlock();
            serve_exposures();
            lock.lock();
        }
    }
    lock.unlock();
    worker.join();
    if (slow) {
        sampling_running = false;
        clear_busy();
    }
}

bool all_are(int c, double a, double b, double e = 0.0, double f = 0.0, int n = 2)
{
    bool two = std::nearbyint(a) == c && std::nearbyint(b) == c;
    return n == 2 ? two : two && std::nearbyint(e) == c && std::nearbyint(f) == c;
}

// The capacities drop to 0 along with the pointers, so the next grow_profile allocates and the
// plot functions return on the null pointer.
void free_profile()
{
    delete[] profile_q;
    delete[] profile_values;
    profile_q = profile_values = nullptr;
    profile_capacity = 0;
    q_capacity = 0;
}

// Both arrays hold at least values and q floats; they only grow. False (and
// both empty) when memory cannot be had. Old samples are not kept: the
// callers sample afresh.
bool grow_profile(size_t values, size_t q)
{
    if (profile_values && values <= size_t(profile_capacity) && q <= q_capacity) return true;
    // Room for 4096 more values than asked saves reallocating for slightly longer profiles: 1000
    // values and 1000 q give 5096 floats each. A q request beyond that is taken as it is.
    size_t v_size = values + 4096, q_size = q > values + 4096 ? q : values + 4096;
    // When just the q array is too short, the value array is replaced by one of its present size
    // rather than a smaller one.
    if (profile_values && values <= size_t(profile_capacity)) v_size = size_t(profile_capacity);
    // profile_capacity is an int, so the size must fit one.
    if (v_size > size_t(INT32_MAX)) v_size = size_t(INT32_MAX);
    float* new_q = new (std::nothrow) float[q_size];
    float* new_v = new (std::nothrow) float[v_size];
    if (!new_q || !new_v) {
        delete[] new_q;
        delete[] new_v;
        free_profile();
        report_warning("Error: memory allocation error\n");
        return false;
    }
    // The old arrays go before the pointers are overwritten, as free_profile deletes whatever they
    // hold at that moment.
    free_profile();
    profile_values = new_v, profile_q = new_q;
    profile_capacity = int(v_size), q_capacity = q_size;
    return true;
}

void draw_text(int x, int y, const char* text)
{
    XDrawString(display, line_win, line_gc, x, y, text, int(std::strlen(text)));
}

// Unlike XDrawString, XDrawImageString also fills the text's background box, which lets a new
// readout replace the old one without clearing the plot.
void draw_image_text(int x, int y, const char* text)
{
    XDrawImageString(display, line_win, line_gc, x, y, text, int(std::strlen(text)));
}

// The readout at the top left of the plot; a shorter text first blanks the longer one.
void show_readout(profile_plot_state& v, const char* text)
{
    XSetFont(display, line_gc, line_font->fid);
    int len = int(std::strlen(text));
    // After "X: 120 Y: 1500" (14 characters), "X: 9 Y: 80" (10) would leave the old tail standing,
    // so 14 blanks are drawn first. The buffer holds 60 blanks and the terminator.
    if (len < v.readout_len) {
        char blanks[61];
        int n = v.readout_len < 60 ? v.readout_len : 60;
        std::memset(blanks, ' ', size_t(n));
        blanks[n] = '\0';
        draw_image_text(v.margin + 25, 25, blanks);
    }
    draw_image_text(v.margin + 25, 25, text);
    v.readout_len = len;
}

// Readout at window (x, y): q of the sample under x in q mode, else the
// distance or angle; k_margin and k_width give the q sample's column rule.
void readout(profile_plot_state& v, int x, int y, int k_margin, int k_less)
{
    if (v.count <= 0 || !x_ready()) return;  // nothing plotted yet
    // Turns the row back into a value with the base, scale and floor the last plot stored. With
    // base 200, yscale 0.5 and ymin 10, row 98 reads 100 / 0.5 + 10 = 210.
    int Y = int(std::nearbyint((v.base - 2 - y) / v.yscale + v.ymin));
    char text[64];
    if (qspace && profile_q && size_t(v.count) <= q_capacity) {
        int span = line_win_width - v.margin - k_less;
        // Multiplying before the integer division keeps the column's precision: 200 columns into a
        // span of 400 with 800 samples gives sample 400. Clicks outside the plot are held to the
        // first or last sample on the next line.
        long k = span > 0 ? long(x - v.margin - k_margin) * v.count / span : 0;
        k = k < 0 ? 0 : k > v.count - 1 ? v.count - 1 : k;
        std::snprintf(text, sizeof text, "X: %1.3f Y: %d", double(profile_q[k]), Y);
    } else {
        std::snprintf(text, sizeof text, "X: %d Y: %d", int(std::nearbyint((x - v.margin - 1) * v.units_per_px)), Y);
    }
    show_readout(v, text);
}

// A plot_drag_y0 of -9999 means no drag is running. During one, the zoom is worked out from the
// committed zoom_base each time, so successive redraws of the same drag do not compound.
double current_zoom(const profile_plot_state& v)
{
    return plot_drag_y0 != -9999 ? drag_zoom(v.zoom_base, plot_drag_y0, plot_drag_y) : v.zoom_base;
}

// Clears the window, draws the value axis and the curve of count samples in
// the given style; returns the x scale. The horizontal axis is the caller's.
double plot_curve(profile_plot_state& v, const float* values, int count, int style)
{
    float maxv = 0.0f;
    int max_at = 0;
    v.ymin = profile_floor(values, count, &maxv, &max_at);
    // Zoom scales the value range above the floor, not the curve itself: floor 10, maximum 110 and
    // zoom 0.5 put the top at 60, so the curve looks twice as tall and what exceeds 60 leaves the
    // plot.
    double top = (maxv - v.ymin) * v.zoom + v.ymin, ymax = top;
    if (1.0 + v.ymin > top) {
        // The axis spans at least one unit above the floor, so a flat profile still has a range to
        // divide by.
        ymax = 1.0 + v.ymin;
        v.zoom = (1.0 + v.ymin) / maxv;
    }
    if (log_pixels && ymax < 4.0) ymax = 4.0;
    XClearWindow(display, line_win);
    int W = line_win_width, H = line_win_height, a = line_font->ascent;
    // The axis has to be drawn first, because it returns the left margin on which the horizontal
    // scale depends.
    v.margin = draw_plot_yaxis(line_win, line_gc, line_font, W, H, log_pixels, v.ymin, ymax);
    v.base = H - a - 2;
    // count samples have count - 1 gaps, which puts the first at margin + 1 and the last at W - 1.
    // A single sample takes the whole width, avoiding a division by zero.
    double xscale = count > 1 ? double(W - v.margin - 2) / (count - 1) : double(W - v.margin - 2);
    // Places the floor at row H - a - 3 and ymax at row 1.
    v.yscale = ymax != v.ymin ? (H - a - 4) / (ymax - v.ymin) : 1.0;
    auto px = [&](int k) { return v.margin + 1 + int(std::nearbyint(k * xscale)); };
    auto py = [&](int k) {
        int y = (H - a - 3) - int(std::nearbyint((values[k] - v.ymin) * v.yscale));
        // Rows are limited at the bottom alone; a negative row marks a sample above the plot,
        // which the line and step styles below treat separately.
        return y < H ? y : H;
    };
    std::vector<XSegment> segs;
    auto seg = [&](int x0, int y0, int x1, int y1) { segs.push_back({short(x0), short(y0), short(x1), short(y1)}); };
    if (style == 1) {
        for (int k = 0; k < count; k++) draw_plot_point(line_win, line_gc, px(k), py(k));
    } else if (style == 0) {
        for (int k = 1; k < count; k++) {
            // A segment rising out of the plot ends on row 0 at the outside sample's column, and
            // nothing is drawn between two samples that both lie above.
            int y = py(k), prev = py(k - 1);
            if (y >= 0) seg(px(k - 1), prev, px(k), y);
            else if (prev >= 0) seg(px(k - 1), prev, px(k), 0);
        }
    } else if (count > 0) {
        // Steps change halfway between samples: with margin 50 and xscale 10 the first runs from
        // 51 to 56 and the second from 56 to 66. height is the level of the last step drawn.
        int edge = v.margin + 1, height = py(0);
        for (int k = 0; k < count; k++) {
            int y = py(k), right = int(std::nearbyint(px(k) + xscale / 2));
            // Once the curve has been inside the plot, samples above it are drawn along row 0; if
            // it begins above, nothing appears until the first sample that fits.
            if (y < 0 && height >= 0) y = 0;
            if (y >= 0) {
                seg(edge, height, edge, y);
                seg(edge, y, right, y);
                height = y;
            }
            edge = right;
        }
    }
    if (!segs.empty()) XDrawSegments(display, line_win, line_gc, segs.data(), int(segs.size()));
    return xscale;
}

// Draws a shaft of A pixels from xs with barbs at both ends; s mirrors the whole arrow for the
// leftward case.
void draw_arrow(int xs, int y, int A, bool right)
{
    int s = right ? 1 : -1, xe = xs + s * A;
    XDrawLine(display, line_win, line_gc, xs, y, xe, y);
    for (int dy : {-5, 5}) {
        XDrawLine(display, line_win, line_gc, xs, y, xs + s * 5, y + dy);
        XDrawLine(display, line_win, line_gc, xe, y, xe - s * 5, y + dy);
    }
}

// Length, lattice and the arrow between the strongest spot and its neighbour.
void draw_lattice(const profile_plot_state& v, const float* values, int count, int s, double xscale)
{
    const double* g = v.g;
    float d = 0.0f;
    double sep = find_lattice(main_image.Idata, image_nx, image_ny, values, count, s, int(std::nearbyint(g[0])),
                              int(std::nearbyint(g[1])), int(std::nearbyint(g[2])), int(std::nearbyint(g[3])), &d);
    // d is in image pixels, so s samples per pixel and xscale turn it into plot pixels: 12 x 1.5 x
    // 2 = 36.
    int A = int(std::nearbyint(d * xscale * s));
    char length[64];
    XSetFont(display, line_gc, line_font->fid);
    int right_end = line_win_width - 25;
    // The lattice is shown when its arrow is longer than 8 pixels, sep is at most 400 and the line
    // spans no more than image_nx / 2.5 (409.6 pixels for a width of 1024). Otherwise the length
    // stands alone.
    if (!(A > 8 && sep <= 400.0 && v.length <= image_nx / 2.5)) {
        std::snprintf(length, sizeof length, "Length: %1.1f mm", v.length * pixelsize);
        draw_text(right_end - XTextWidth(line_font, length, int(std::strlen(length))), 75, length);
        return;
    }
    char lattice[64];
    std::snprintf(length, sizeof length, " Length: %1.1f mm", v.length * pixelsize);
    std::snprintf(lattice, sizeof lattice, "Lattice: %1.1f A", lattice_spacing(sep));
    int left = right_end - XTextWidth(line_font, length, int(std::strlen(length)));
    draw_text(left, 75, length);
    draw_text(left, 129, lattice);
    float maxv = 0.0f;
    int i = 0;
    // Called for the position of the maximum, where the arrow starts; the returned floor is not
    // needed here.
    profile_floor(values, count, &maxv, &i);
    double step = s * double(d);
    bool right;
    // The arrow points right if there is no room on the left, left if there is none on the right,
    // and otherwise to the higher neighbour. With the maximum at 30, a step of 24 and 100 samples,
    // values[54] is compared with values[6].
    if (i - step < 0) right = true;
    else if (i + step >= count) right = false;
    else {
        int hi = i + int(std::nearbyint(step)), lo = i - int(std::nearbyint(step));
        // Rounding the step can pass the end even though the test above held: 76 + 23.6 is below
        // 100, yet 76 + 24 is not.
        hi = hi > count - 1 ? count - 1 : hi, lo = lo < 0 ? 0 : lo;
        right = values[hi] > values[lo];
    }
    draw_arrow(v.margin + 1 + int(std::nearbyint(i * xscale)), line_win_height / 2, A, right);
}

void plot_line(profile_plot_state& v, int s, int style)
{
    if (!x_ready() || !profile_values) return;
    // The sample buffer is shared by the views, so a stored count is held to its present capacity
    // before it is used as a bound.
    int count = v.count < profile_capacity ? v.count : profile_capacity;
    double xscale = plot_curve(v, profile_values, count, style);
    // Comes after plot_curve, which sets the margin. pixelsize is in millimetres, hence the 1000:
    // 400 pixels of 0.05 mm over 400 plot columns make 50 micrometres per column.
    v.units_per_px = pixelsize * v.length * 1000.0 / (line_win_width - v.margin - 2);
    const double* g = v.g;
    for (int k = 0; k < 6; k++)
        profile_q_ticks[k] = float(q_at_pixel(g[0] + 0.2 * k * (g[2] - g[0]), g[1] + 0.2 * k * (g[3] - g[1])));
    const float* t = profile_q_ticks;
    // In q mode the length, lattice and arrow are left out.
    if (qspace) {
        draw_q_axis(line_win, line_gc, line_font, line_win_width, line_win_height, v.margin, t[0], t[1], t[2], t[3],
                    t[4], t[5]);
        return;
    }
    draw_profile_xaxis(line_win, line_gc, line_font, line_win_width, line_win_height, v.margin,
                       v.length * pixelsize * 1000.0);
    if (main_image.Idata) draw_lattice(v, profile_values, count, s > 0 ? s : 1, xscale);
}

sample_source image_source() { return {main_image.Idata, image_nx, image_ny, choose_sampler(lineinterp)}; }

// Stores the global linewidth; draw_line_profile puts its own thickness over it afterwards.
void write_record(int x0, int y0, int x1, int y1, int s)
{
    profile_x0 = x0, profile_y0 = y0, profile_x1 = x1, profile_y1 = y1;
    profile_linewidth = linewidth, profile_interp = s;
}

// Sampling stopped for want of memory: no profile is left.
void lose_profile(profile_plot_state& v)
{
    v.count = 0;
    profile_npoints = 0;
}

void plot_circle(profile_plot_state& v, int style)
{
    if (!x_ready() || !profile_values) return;
    int count = v.count < profile_capacity ? v.count : profile_capacity;
    plot_curve(v, profile_values, count, style);
    v.units_per_px = 360.0 / (line_win_width - v.margin - 2);
    double cx = v.g[0], cy = v.g[1], r = v.g[2];
    // The ticks stand 72 degrees apart, and the last returns to the starting angle. The sine is
    // subtracted because image rows run downward.
    for (int k = 0; k < 6; k++)
        profile_q_ticks[k] = float(q_at_pixel(cx + r * std::cos(two_pi * k / 5), cy - r * std::sin(two_pi * k / 5)));
    const float* t = profile_q_ticks;
    if (qspace)
        draw_q_axis(line_win, line_gc, line_font, line_win_width, line_win_height, v.margin, t[0], t[1], t[2], t[3],
                    t[4], t[5]);
    else
        draw_profile_xaxis(line_win, line_gc, line_font, line_win_width, line_win_height, v.margin, 360.0);
}

void plot_radial(profile_plot_state& v, int style)
{
    if (!x_ready() || !profile_values || v.count < 2) return;
    int count = v.count < profile_capacity ? v.count : profile_capacity;
    plot_curve(v, profile_values, count, style);
    // Uses the same whole number of rings as draw_radial_profile: a radius of 99.5 gives 100
    // rings, or 5000 micrometres at 0.05 mm per pixel.
    double span = std::trunc(v.g[2] + 1.0) * pixelsize * 1000.0;
    v.units_per_px = span / (line_win_width - v.margin - 2);
    for (int k = 0; k < 6; k++) profile_q_ticks[k] = float(q_at_pixel(v.g[0], v.g[1] + 0.2 * k * v.g[2]));
    const float* t = profile_q_ticks;
    if (qspace)
        draw_q_axis(line_win, line_gc, line_font, line_win_width, line_win_height, v.margin, t[0], t[1], t[2], t[3],
                    t[4], t[5]);
    else
        draw_profile_xaxis(line_win, line_gc, line_font, line_win_width, line_win_height, v.margin, span);
}
}  // namespace

// In mode 3, x0 and y0 are a window position to read out. Otherwise the coordinates are tested for
// the codes first, and what remains is a new line, which resets the zoom; -1000 keeps the zoom and
// takes the stored end points. A call returns after the samples are in and plotted.
void draw_line_profile(int thickness, int s, int mode, double x0, double y0, double x1, double y1)
{
    profile_plot_state& v = line_view;
    if (mode == 3) return readout(v, int(std::nearbyint(x0)), int(std::nearbyint(y0)), 2, 2);
    if (all_are(-1234, x0, y0, x1, y1, 4)) {
        v.zoom_base = v.zoom;
        return;
    }
    // Must precede the replot below, so that a redraw during a drag shows the running zoom before
    // it is committed.
    v.zoom = current_zoom(v);
    if (all_are(-2000, x0, y0, x1, y1, 4)) {
        if (sampling_running) return;
        profile_npoints = v.count;
        if (v.length >= 3.0f && v.count > 0) plot_line(v, v.sample, mode);
        return;
    }
    if (all_are(-1000, x0, y0, x1, y1, 4)) {
        x0 = v.g[0], y0 = v.g[1], x1 = v.g[2], y1 = v.g[3];
    } else {
        v.zoom = v.zoom_base = 1.0;
    }
    float L = std::hypot(float(x1 - x0), float(y1 - y0));
    // Also catches -1000 before any line was taken, as the stored end points are then all zero.
    if (L < 3.0f || !main_image.Idata) return;
    if (s < 1) return void(report_warning("Error sample = %d\n", s));
    if (thickness < 1) return void(report_warning("Error linewidth = %d\n", thickness));
    // Stored after the checks, so a rejected call leaves the last line's geometry in place for
    // later replots.
    v.g[0] = x0, v.g[1] = y0, v.g[2] = x1, v.g[3] = y1, v.length = L;
    int count = line_sample_count(L, s);
    profile_npoints = count;
    if (!grow_profile(size_t(count), size_t(count))) return lose_profile(v);
    write_record(int(std::nearbyint(x0)), int(std::nearbyint(y0)), int(std::nearbyint(x1)), int(std::nearbyint(y1)),
                 s);
    // Has to follow write_record, which stored the global linewidth instead of the thickness given
    // here.
    profile_linewidth = thickness;
    sample_profile([&] {
        sample_line(image_source(), {profile_values, profile_q, size_t(profile_capacity)}, count, x0, y0, x1, y1,
                    thickness, s);
    });
    // Updated once the samples are in, so the count describes data that exist.
    v.count = count, v.sample = s;
    plot_line(v, s, mode);
}

// Same codes and order as draw_line_profile, but tested on cx and cy, so r plays no part in them.
void draw_circle_profile(int s, int mode, double cx, double cy, double r)
{
    profile_plot_state& v = circle_view;
    if (mode == 3) return readout(v, int(std::nearbyint(cx)), int(std::nearbyint(cy)), 1, 1);
    if (all_are(-1234, cx, cy)) {
        v.zoom_base = v.zoom;
        return;
    }
    v.zoom = current_zoom(v);
    if (all_are(-2000, cx, cy)) {
        if (sampling_running || v.g[2] == 0.0 || v.count <= 0) return;
        profile_npoints = v.count;
        return plot_circle(v, mode);
    }
    if (all_are(-1000, cx, cy)) {
        cx = v.g[0], cy = v.g[1], r = v.g[2];
    } else {
        v.zoom = v.zoom_base = 1.0;
    }
    if (r == 0.0 || !main_image.Idata) return;
    if (s < 1) return void(report_warning("Error sample = %d\n", s));
    // Integer division: widths 4 and 5 both average from r - 2 to r + 2.
    int half = linewidth / 2;
    double inner = r - half, outer = r + half;
    // Sized by the outer edge: r 20 and width 5 give int(2 pi 22 + 1) = 139 angles, or 278 samples
    // at s = 2. sample_circle then returns the number to plot.
    int count = int(two_pi * outer + 1.0) * s;
    if (count < 1) return;
    v.g[0] = cx, v.g[1] = cy, v.g[2] = r, v.length = float(r), v.count = count;
    if (!grow_profile(size_t(count), size_t(count))) return lose_profile(v);
    int n = 0;
    sample_profile([&] {
        n = sample_circle(image_source(), {profile_values, profile_q, size_t(profile_capacity)}, s, cx, cy, inner,
                          outer);
    });
    // The record's x1 field holds the inner radius here, not r.
    write_record(int(std::nearbyint(cx)), int(std::nearbyint(cy)), int(std::nearbyint(inner)), 0, s);
    profile_npoints = n < profile_capacity ? n : profile_capacity;
    v.count = profile_npoints;
    if (v.count < 1) return;
    plot_circle(v, mode);
}

void draw_radial_profile(int s, int mode, double cx, double cy, double r)
{
    profile_plot_state& v = radial_view;
    if (mode == 3) return readout(v, int(std::nearbyint(cx)), int(std::nearbyint(cy)), 2, 2);
    if (all_are(-1234, cx, cy)) {
        v.zoom_base = v.zoom;
        return;
    }
    v.zoom = current_zoom(v);
    if (all_are(-2000, cx, cy)) {
        if (sampling_running || v.g[2] == 0.0 || v.count < 2) return;
        profile_npoints = v.count;
        return plot_radial(v, mode);
    }
    if (all_are(-1000, cx, cy)) {
        cx = v.g[0], cy = v.g[1], r = v.g[2];
    } else {
        v.zoom = v.zoom_base = 1.0;
    }
    if (r == 0.0 || !main_image.Idata) return;
    if (s < 1) return void(report_warning("Warning: sample = %d\n", s));
    // Whole-pixel rings from the centre outward: r = 50 gives 51, so 102 samples at s = 2.
    int radii = int(r + 1.0), count = radii * s;
    if (count < 2) return;  // one average plots nothing
    v.g[0] = cx, v.g[1] = cy, v.g[2] = r, v.length = float(r), v.count = count;
    // radius() writes count + 1 averages, and one q per angle of its largest ring.
    size_t ring_q = size_t(two_pi * (radii + linewidth / 2) + 1.0) * size_t(s);
    size_t fresh_q = size_t(((8 * size_t(count) + 8) / size_t(s) + 4096) * two_pi);
    // If the value array must be replaced anyway, the q array is asked for at the larger of the
    // two estimates; otherwise ring_q is enough. For 102 samples at s = 2 and linewidth 1 those
    // are 28324 and 642.
    bool fresh = !profile_values || size_t(count) + 1 > size_t(profile_capacity);
    if (!grow_profile(size_t(count) + 1, fresh ? (fresh_q > ring_q ? fresh_q : ring_q) : ring_q))
        return lose_profile(v);
    sample_profile([&] { radius(image_source(), radii, s, profile_values, cx, cy, linewidth, profile_q, q_capacity); });
    // radius() used profile_q for its angles, so the q of each radius is written after it has
    // finished. The positions run from the centre to r: with r = 50 and 51 samples they are one
    // pixel apart. The earlier test for two samples keeps the divisor above zero.
    for (int i = 0; i < count; i++) profile_q[i] = float(q_at_pixel(cx, cy + i * r / (count - 1)));
    write_record(int(std::nearbyint(cx)), int(std::nearbyint(cy)), int(std::nearbyint(r)), 0, s);
    profile_npoints = count;
    plot_radial(v, mode);
}
