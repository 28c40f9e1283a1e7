/*
 * Works out values, texts and pixel positions of axis and colour bar labels, and the ranges,
 * scales and markers of the histogram and profile plots, without drawing. A label function picks a
 * rounded step, walks the range with it and returns labels whose position is already in pixels.
 * The caller measures the texts, and spaced_bottom_labels then decides which of them fit. Nothing
 * is kept between calls, and each label loop ends at 1000 labels, so a tiny step cannot run away.
 */
#include "ui/views/plot_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Cuts toward zero, so callers round first where they want the nearest number. v has to fit an
// int.
std::string format_int(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", int(v));
    return text;
}

std::string format_exp(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%1.1e", v);
    return text;
}

// Rounds to one significant digit, half up.
double one_digit(double v)
{
    // 37 becomes 40 and 96 becomes 100; below 10 the order is 1, so 7.4 becomes 7.
    double p = order_of(v);
    return std::trunc(p * std::trunc(v / p + 0.5));
}

// Step of one significant digit above t, at least 1; 1 for t = 0.
double rounded_step(double t)
{
    // 34 gives 40 and 0.3 gives 1. A negative t also ends at 1, so the label loop moves upward.
    if (t == 0.0) return 1.0;
    double p = order_of(t), s = p * std::ceil(t / p);
    return s > 1.0 ? s : 1.0;
}
}  // namespace

// Power of ten at or below the size of t: 999 gives 100. Anything under 10, and NaN, gives 1, so
// callers can divide by the result.
double order_of(double t)
{
    double a = std::fabs(t);
    if (!(a >= 10.0)) return 1.0;
    return std::pow(10.0, std::trunc(std::log10(a)));
}

// Rounds up to one digit, as 24 to 30. Unlike rounded_step it lets a negative t give a negative or
// zero step.
double nice_step(double t)
{
    if (t == 0.0) return 1.0;
    double p = order_of(t);
    return std::ceil(t / p) * p;
}

std::vector<axis_label> plot_yaxis_labels(double vmin, double vmax, int base, std::string* last_text)
{
    double range = std::trunc(vmax) - std::trunc(vmin);
    double p0 = range > 0.0 ? order_of(range) : 1.0;
    // Starts at a multiple of the range's order: 130 to 870 gives first 100 and step 200, so the
    // labels are 300, 500 and 700, with 100 dropped below as under the axis.
    double first = std::trunc(p0 * std::trunc(std::trunc(vmin) / p0));
    double step = rounded_step((vmax - first) / 5.0);
    // A start a whole step or more away from vmin is replaced by one next to it. For 190 to 290
    // first is 100 and step 40; first then becomes 190 and the step 20.
    if (std::fabs(vmin - first) >= step) {
        first = std::trunc(first - std::trunc(first - vmin));
        step = rounded_step((vmax - first) / 5.0);
    }
    // The text set next stands only when the loop yields no label; the caller takes the margin
    // from it then.
    bool wide = vmax > 100000.0 || vmax < -100000.0;
    *last_text = std::fabs(vmax) > 100000.0 ? format_exp((vmax / step) * step)
                                            : format_int(std::nearbyint(vmax / step) * step);
    std::vector<axis_label> out;
    double span = vmax - vmin;
    for (double v = first; v <= vmax && out.size() < 1000; v += step) {
        int at = span > 0.0 ? int(std::nearbyint((v - vmin) * base / span)) : 0;  // one label when flat
        if (at < 0) continue;
        out.push_back({v, at, wide ? format_exp(v) : format_int(std::nearbyint(v))});
        *last_text = out.back().text;
    }
    return out;
}

// Rows count downward. The top limit is applied last and wins when the text is too tall for both.
int baseline_within(int baseline, int ink_ascent, int ink_descent, int top, int bottom)
{
    baseline = std::min(baseline, bottom - ink_descent);
    return std::max(baseline, top + ink_ascent);
}

// Leaves room for bottom labels with their baseline at height - 6, plus two rows of gap: height
// 200 and ascent 10 give 182.
int yaxis_label_bottom(int height, int ascent) { return height - 6 - ascent - 2; }

int bottom_label_left(int at, int text_width, int width)
{
    // The outer max makes a text wider than the window start at its left edge, losing its end and
    // not its beginning.
    return std::max(0, std::min(at - text_width / 2, width - text_width));
}

std::vector<bool> spaced_bottom_labels(const std::vector<axis_label>& labels, const std::vector<int>& text_widths,
                                       int width, int gap)
{
    std::vector<bool> kept(labels.size(), false);
    bool any = false;
    int last_right = 0;
    // Goes left to right and keeps a label if it clears the last kept one, so labels must come in
    // rising position. With widths 30 and gap 4, labels at 20, 45 and 80 start at 5, 30 and 65:
    // the second is dropped, the third kept. Labels without a width stay out.
    for (size_t i = 0; i < labels.size() && i < text_widths.size(); i++) {
        const int left = bottom_label_left(labels[i].at, text_widths[i], width);
        if (any && left < last_right + gap) continue;
        kept[i] = true;
        any = true;
        last_right = left + text_widths[i];
    }
    return kept;
}

std::vector<axis_label> hist_xaxis_labels(int width, int margin, int lo, int hi, double factor, double offset)
{
    std::vector<axis_label> out;
    if (factor == 0.0) return out;
    // Undoes the binning (value + offset) * factor to get the values at both ends.
    double vlo = std::nearbyint(lo / factor - offset), vhi = std::nearbyint(hi / factor - offset);
    double span = vhi - vlo, step;
    // Large spans get a step in units of m: 250000 gives m = 1000, t = 50 and a step of 50000.
    if (std::fabs(span) > 100000.0) {
        double g = span / std::trunc(span / 1000.0);
        double m = g == 0.0 ? 1.0 : std::nearbyint(order_of(g) * std::ceil(std::fabs(g) / order_of(g)));
        double t = span / (5.0 * m);
        step = m * (t == 0.0 ? 1.0 : std::nearbyint(order_of(t) * std::ceil(std::fabs(t) / order_of(t))));
    } else {
        double t = span / 5.0;
        step = span == 0.0 ? 1.0 : std::nearbyint(order_of(t) * std::ceil(std::fabs(t) / order_of(t)));
    }
    if (!(step > 0.0) || vhi < vlo) return out;
    bool wide = std::fabs(vhi) > 100000.0;
    for (double v = vlo; v <= vhi && out.size() < 1000; v += step) {
        // Runs from margin + 1 for vlo to width - 2 for vhi.
        double along = span > 0.0 ? (v - vlo) * (width - margin - 3) / span : 0.0;  // one label when flat
        out.push_back({v, int(std::nearbyint(along + margin + 1)), wide ? format_exp(v) : format_int(std::trunc(v))});
    }
    return out;
}

std::vector<axis_label> profile_xaxis_labels(int width, int margin, float span)
{
    std::vector<axis_label> out;
    if (!(span > 0.0f)) return out;
    // A full circle is marked at quarter turns. Other spans aim at about five steps: 120 gives 24,
    // rounded up to 30.
    int step = span == 360.0f ? 90 : int(std::nearbyint(nice_step(span / 5.0f)));
    if (step <= 0) return out;
    for (int k = 0; float(k) * float(step) <= span && out.size() < 1000; k++) {
        long along = long(k) * step * (width - margin - 3);
        int x = margin + 1 + int(std::nearbyint(float(along) / span));
        out.push_back({double(k * step), x, format_int(k * step)});
    }
    return out;
}

namespace {
std::vector<axis_label> linear_bar_labels(int vmin, int vmax, int h)
{
    std::vector<axis_label> out;
    double span = double(vmax) - vmin, t = span / 10.0;
    double step = t == 0.0 ? 1.0 : std::trunc(order_of(t) * std::ceil(t / order_of(t)));
    if (step < 1.0) step = 1.0;
    if (span > 50.0 && step < 10.0) step = 10.0;
    else if (span > 10.0 && step == 1.0) step = 2.0;
    double w = vmin >= 0 ? (vmin + step - 1.0) / step : (vmin - step + 1.0) / step;
    double first = step * std::nearbyint(w);
    if (std::trunc(w) * step == -9999.0 && vmax == -9999) return out;  // limits not yet known
    bool wide = vmax < -100000 || vmax > 100000;
    for (double v = first; v <= vmax && out.size() < 1000; v += step) {
        // Equal limits have no span to divide by, so their single label sits at half height.
        int at = vmax == vmin ? h / 2 : int(std::nearbyint(h * (v - vmin) / span));
        out.push_back({v, at, wide ? format_exp(v) : format_int(std::trunc(v))});
    }
    return out;
}

std::vector<axis_label> log_bar_labels(int vmin, int vmax, int h)
{
    std::vector<axis_label> out;
    // Logarithms need positive limits, so values below 1 count as 1, and reversed limits are
    // swapped.
    int a = vmin > 1 ? vmin : 1, b = vmax > 1 ? vmax : 1;
    int lo = a < b ? a : b, hi = a < b ? b : a;
    double m = one_digit(lo);
    if (m < 10.0) m = 10.0;
    // Equal limits would make L below 0 and divide by it.
    if (lo == hi || hi == m) return out;
    double first, factor, added;
    // Integer division, so labels grow by a factor from a ratio of 4 upward. For 1 to 10000, m is
    // 10 and the factor 2: 10, 20, 40, 80, then 160 shown as 200. The least factor 1.1 keeps v
    // rising where truncation gives 1.
    if (hi / lo > 3) {
        first = m, added = 0.0;
        factor = std::trunc(2.0 * std::pow(hi / m, 0.125)) * 0.5;
        if (factor < 1.1) factor = 1.1;
    } else {
        double t = (hi - lo) / 10.0;
        int step = t == 0.0 ? 1 : int(std::trunc(order_of(t) * std::ceil(t / order_of(t))));
        if (step <= 0) return out;
        if (hi - lo > 50 && step < 10) step = 10;
        // First multiple of step at or above lo, by integer division: lo = 105 and step = 20 give
        // 120.
        first = double((lo + step - 1) / step * step), factor = 1.0, added = step;
    }
    double L = std::log10(double(hi) / lo);
    // One loop serves both cases: added is 0 for growing steps, factor is 1 for equal ones. v
    // stays unrounded so that rounding errors do not build up, while the position uses the rounded
    // r to match its text.
    for (double v = first; v <= hi + 1 && out.size() < 1000; v = v * factor + added) {
        double r = one_digit(v);
        out.push_back({r, int(std::nearbyint(std::log10(r / lo) * h / L)), format_int(std::trunc(r + 0.5))});
    }
    return out;
}
}  // namespace

std::vector<axis_label> colour_bar_labels(int vmin, int vmax, int h, int logarithmic)
{
    if (vmin == 0 && vmax == 0) return {};
    return logarithmic ? log_bar_labels(vmin, vmax, h) : linear_bar_labels(vmin, vmax, h);
}

int hist_high_bin(int cmin, int cmax, int data_min, int data_max, double offset, double factor)
{
    double d = 2.0 * std::fabs(double(cmax) - cmin);
    // Data outside 0 to 65535 goes through the binning, two contrast widths above cmax. Otherwise
    // the bin is a plain multiple of cmax, larger for small cmax: 40 gives 240, 200 gives 300.
    if (data_min < 0 || data_max > 65535) return int((cmax + d + offset) * factor);
    if (cmax <= 49) return cmax * 6;
    if (cmax <= 99) return cmax * 3;
    return int(cmax * 1.5);
}

int hist_low_bin(int cmin, int cmax, int data_min, double offset, double factor)
{
    double d = 2.0 * std::fabs(double(cmax) - cmin);
    // With negative values the plot starts two contrast widths below cmin: -100 to 100 gives -500.
    // Otherwise it starts at the bin of value 0.
    double low = data_min < 0 || cmin < 0 ? cmin - d : 0.0;
    return int((low + offset) * factor);
}

// The scale is the second largest count, so one dominant bin does not flatten the rest: 900, 40
// and 700 give 700. Two equal largest counts give that count.
int hist_count_scale(const int32_t* hist, int nbins, double factor)
{
    if (nbins <= 0) return -100000;
    int first = factor >= 1.0 && nbins > 6 ? 6 : 0;
    int64_t largest = -1, second = -1;
    auto count = [&](int from, int to) {
        for (int i = from; i < to && i <= 65536; i++) {
            int64_t c = hist[i];
            if (c >= largest) second = largest, largest = c;
            else if (c > second) second = c;
        }
    };
    count(first, nbins);
    // The low bins skipped at first are added when the rest is sparse, continuing the same two
    // maxima. Bin 0 stays out.
    if (second < 500) count(1, first);
    if (second <= 0) return 1;
    return second > INT32_MAX ? INT32_MAX : int(second);
}

double drag_zoom(double base, int drag_y0, int drag_y)
{
    if (drag_y0 <= 0) drag_y0 = 1;  // a drag from the top row
    // Proportional inside the window: base 2 from row 100 to row 150 gives 3. Above the top edge
    // the division takes over, so a positive base never reaches 0: row 0 gives 2/101.
    if (drag_y > 0) return drag_y * base / drag_y0;
    return base / (drag_y0 - drag_y + 1);
}

// Inverse of hist_marker_x. With margin 40, xscale 2, low_bin 10, factor 1 and offset 0, x = 61
// gives 20, and the marker for 20 is at 61. xscale and factor must not be 0.
int hist_pick_value(int x, int margin, double xscale, int low_bin, double factor, double offset)
{
    if (x < margin + 1) x = margin + 1;
    return int(std::nearbyint(((x - 1 - margin) / xscale) / factor + low_bin / factor - offset));
}

int hist_marker_x(int limit, int margin, double xscale, int low_bin, double factor, double offset)
{
    return int(std::nearbyint(((limit + offset) * factor - low_bin) * xscale + margin + 1));
}

std::vector<std::pair<int, int>> marker_dashes(int h0)
{
    std::vector<std::pair<int, int>> out;
    if (h0 - 2 <= 0) return out;
    int n = 1 + (h0 - 3) / 16;
    // Dashes of 8 rows every 16, from the bottom up, as lower and upper row: h0 = 35 gives 32-24,
    // 16-8 and 0-0, the last cut at the top.
    for (int k = 0, y = h0 - 11; k < n; k++, y -= 16) out.push_back({y + 8, y > 0 ? y : 0});
    return out;
}

float profile_floor(const float* values, int count, float* maximum, int* max_index)
{
    float lo = 0.0f, hi = 0.0f, second = 100000.0f;
    *max_index = 0;
    for (int k = 0; k < count; k++) {
        if (k == 0 || values[k] < lo) lo = values[k];
        // With equal maxima the last index is reported.
        if (k == 0 || values[k] >= hi) hi = values[k], *max_index = k;
    }
    for (int k = 0; k < count; k++)
        if (values[k] > lo && values[k] < second) second = values[k];
    float ymin = count > 0 && lo < 100000.0f ? lo : 100000.0f;
    // An all-zero or empty profile reports a maximum of 1, so scaling by it does not divide by 0.
    if (hi == 0.0f) hi = 1.0f;
    *maximum = hi;
    bool other = false;
    for (int k = 0; k < count && !other; k++) other = values[k] > lo;
    // Zeros among other values do not set the floor; it goes a quarter of the remaining range
    // below the smallest value above them. 0, 50, 100 gives 37.5; 0, 10, 100 would give -12.5, so
    // it stays at 10.
    if (count > 0 && lo == 0.0f && other) {
        float c = second - 0.25f * (hi - second);
        ymin = c >= 0.0f ? c : second;
    }
    return ymin;
}
