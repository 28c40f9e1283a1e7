/*
 * Counts 32-bit pixel values into 65537 bins and decides how a value becomes a bin number.
 * make_histogram tries the binnings in turn: values as they are, shifted by the minimum, shifted
 * by 1000, and last a scaled span found by a preliminary count. The choice stays in hist_offset
 * and hist_factor, which region_histogram reads, so a whole-image count has to come before a
 * region count. The counting loops add to bins, so make_histogram clears them first.
 */
#include "display/histogram.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/histogram_impl.h"
#include "display/state.h"

using namespace histogram_detail;

namespace {

void clear_bins(int32_t* bins) { std::fill(bins, bins + bin_count, 0); }

void say(const char* text)
{
    report_warning("%s", text);
}

// Preliminary pass of the general binning: bin trunc((v - min) * f).
// clip_top puts bins above 65535 into 65535; values below data_min, and
// above data_max without clip_top, are left out.
void count_scaled(const int32_t* values, int64_t count, int32_t* bins, double f, bool clip_top)
{
    const double lo = data_min;
    for (int64_t i = 0; i < count; i++) {
        double b = std::trunc((values[i] - lo) * f);
        if (b < 0.0) continue;
        if (b > 65535.0) {
            if (!clip_top) continue;
            b = 65535.0;
        }
        bins[int(b)]++;
    }
}

// Final pass of the general binning: bin rint((v + offset) * factor).
void count_binned(const int32_t* values, int64_t count, int32_t* bins)
{
    for (int64_t i = 0; i < count; i++) {
        // Halves round to even in the default mode, so 8.5 goes to bin 8. region_histogram rounds
        // the same way, which keeps both counts comparable.
        double b = std::nearbyint((values[i] + hist_offset) * hist_factor);
        if (b >= 0.0 && b <= 65536.0) bins[int(b)]++;
    }
}

// The value near the bottom of the counts: the first bin where the running sum
// from bin 0 reaches 1 %, or data_min when that lies within the first 5 % of bins.
double lower_limit(const int32_t* bins, int64_t count, double f)
{
    int64_t sum = 0;
    for (int i = 0; i <= 65535; i++) {
        // With data_min 0 and f = 0.1, reaching 1 % in bin 4000 gives 3999 / 0.1 = 39990, one bin
        // lower so that the bin itself stays inside the span; reaching it in bin 3000 gives
        // data_min.
        sum += bins[i];
        if (double(sum) / count >= 0.01)
            return i > 3276.8 ? std::nearbyint((i - 1) / f + data_min) : double(data_min);
    }
    return data_min;
}

// Twice the value at the upper edge of the bin where the running sum from the
// top reaches 1 %; data_max when it never does.
double upper_limit(const int32_t* bins, int64_t count, double f)
{
    int64_t sum = 0;
    for (int k = 65535; k >= 1; k--) {
        // With data_min 0 and f = 0.1, reaching 1 % in bin 999 gives 1000 / 0.1 = 10000, doubled
        // to 20000. The result can pass data_max; general_histogram caps it.
        sum += bins[k];
        if (double(sum) / count >= 0.01) return 2.0 * std::nearbyint((k + 1) / f + data_min);
    }
    return data_max;
}

// Maps low - 17 .. high onto the bins, or centres a narrower span at factor 1.
void choose_general_binning(double low, double high)
{
    if (!(low < 0.0 || high > 65535.0)) {
        hist_offset = 0.0;
        hist_factor = 1.0;
        return;
    }
    // high lands on bin 65535 and low 17 values above the start: for 0..131053 the factor is 65535
    // / 131070 = 0.5, so 0 goes to bin 8 and 131053 to 65535.
    hist_offset = 17.0 - low;
    hist_factor = 65535.0 / (high - low + 17.0);
    if (hist_factor <= 1.0) return;
    if (debug)
        trace("Old hist range: %f %f\n", -hist_offset,
                     65536.0 / hist_factor - hist_offset);
    // A factor above 1 would leave empty bins between neighbouring integers. At factor 1,
    // 70000..80000 gets offset -42224 and fills bins 27776..37776.
    hist_factor = 1.0;
    hist_offset = (17.0 - low + 65535.0 - high) / 2.0;
    if (debug) trace("New hist range: %f %f\n", -hist_offset, 65536.0 - hist_offset);
}

// Wide ranges with a high mean: a preliminary count finds the values below
// which 1 % and above which 1 % of the pixels lie, and the bins are spent on
// that span.
void general_histogram(const int32_t* values, int64_t count, int32_t* bins)
{
    const double lo = data_min, hi = data_max;
    double f = hi > lo ? 65535.0 / (hi - lo) : 1.0;
    count_scaled(values, count, bins, f, false);
    // A few extreme values can squeeze nearly all others into bin 0, which hides where the
    // percentiles lie. The recount is 1000 times finer, and values past the top go into the last
    // bin so that upper_limit still meets them. For 0..65535000 a bin shrinks from 1000 values to
    // one.
    if (double(bins[0]) / count > 0.98) {
        f *= 1000.0;
        clear_bins(bins);
        count_scaled(values, count, bins, f, true);
    }
    double low = lower_limit(bins, count, f);
    double high = upper_limit(bins, count, f);
    // An upper limit whose magnitude passes 90 % of the maximum's is replaced by the maximum, so
    // the topmost values are not cut off for a small gain.
    if (std::fabs(high) > std::fabs(0.9 * hi)) high = hi;
    low = std::max(low, lo);
    high = std::min(high, hi);
    choose_general_binning(low, high);
    clear_bins(bins);
    count_binned(values, count, bins);
}

void count_identity(const int32_t* values, int64_t count, int32_t* bins)
{
    if (parallel == 1) count_histogram_par(values, count, bins);
    else count_histogram(values, count, bins);
}

void count_offset(const int32_t* values, int64_t count, int32_t* bins, int offset)
{
    if (parallel == 1) count_histogram_offset_par(values, count, bins, offset);
    else count_histogram_offset(values, count, bins, offset);
}

void count_shift(const int32_t* values, int64_t count, int32_t* bins)
{
    // shift_bin refuses values below -1000 in both variants, so clip selects a loop and not a
    // different result.
    bool clip = data_min < -1000;
    if (parallel == 1) {
        if (clip) count_histogram_shift_clip_par(values, count, bins);
        else count_histogram_shift_par(values, count, bins);
    } else {
        if (clip) count_histogram_shift_clip(values, count, bins);
        else count_histogram_shift(values, count, bins);
    }
}

}  // namespace

int make_histogram(const int32_t* values, int64_t count, int32_t* bins)
{
    if (count < 1) return -1;
    if (!bins) {
        say("qelm: error: odata = NULL...\n");
        return -1;
    }
    if (!values) {
        say("qelm: error: idata = NULL...\n");
        return -1;
    }
    clear_bins(bins);
    hist_factor = 1.0;
    if (data_min >= 0 && data_max <= 65536) {
        hist_offset = 0.0;
        count_identity(values, count, bins);
    } else if (double(data_max) - data_min + 1 < 65536 && data_min != INT_MIN) {
        // The range is taken in double because it can overflow an int, and INT_MIN is excluded
        // because its negative does not fit one. For -200..65000 the offset is 200, giving bins
        // 0..65200.
        hist_offset = -double(data_min);
        count_offset(values, count, bins, -data_min);
    } else if (image_mean < 6553.6f && !hist32bits) {
        // Keeps one bin per value at the price of leaving out values beyond that range; hist32bits
        // selects the scaled form instead.
        hist_offset = 1000.0;  // covers -1000 .. 64536
        count_shift(values, count, bins);
    } else {
        general_histogram(values, count, bins);
    }
    if (debug) {
        trace("hist_offset: %f hist_factor: %f\n", hist_offset, hist_factor);
    }
    return 0;
}

void region_histogram(const int32_t* values, int nx, int ny, int x1, int y1, int x2, int y2,
                      int32_t* bins, int last_bin)
{
    if (!bins) return say("qelm: Error: odata = NULL...\n");
    if (!values) return say("qelm: Error: idata = NULL...\n");
    if (nx < 1 || ny < 1) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // With nx = 100, columns 120 and 90 become 90..99. A rectangle wholly outside collapses onto
    // the nearest edge pixels instead of being empty.
    x1 = std::clamp(x1, 0, nx - 1);
    x2 = std::clamp(x2, 0, nx - 1);
    y1 = std::clamp(y1, 0, ny - 1);
    y2 = std::clamp(y2, 0, ny - 1);
    last_bin = std::min(last_bin, 65536);
    // bins may hold just last_bin + 1 entries, so clear_bins could write past its end. A negative
    // last_bin clears and counts nothing, yet the extremes are still found.
    if (last_bin >= 0) std::fill(bins, bins + last_bin + 1, 0);

    region_min = region_max = values[int64_t(y1) * nx + x1];
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) {
            int32_t v = values[int64_t(y) * nx + x];
            region_min = std::min(region_min, v);
            region_max = std::max(region_max, v);
        }

    const bool identity = hist_factor == 1.0 && hist_offset == 0.0;
    // The extremes from the first pass prove that no value can miss the bins, which spares the
    // second pass a test per pixel.
    const bool unchecked = identity && region_min >= 0 && region_max <= last_bin;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) {
            int32_t v = values[int64_t(y) * nx + x];
            if (unchecked) {
                bins[v]++;
            } else if (identity) {
                if (v >= 0 && v <= last_bin) bins[v]++;
            } else {
                double b = std::nearbyint((v + hist_offset) * hist_factor);
                if (b >= 0.0 && b <= last_bin) bins[int(b)]++;
            }
        }
}

void count_histogram(const int32_t* values, int64_t count, int32_t* bins)
{
    count_run(values, 0, count, bins, identity_bin{});
}

void count_histogram_offset(const int32_t* values, int64_t count, int32_t* bins, int offset)
{
    count_run(values, 0, count, bins, offset_bin{offset});
}

void count_histogram_shift(const int32_t* values, int64_t count, int32_t* bins)
{
    count_run(values, 0, count, bins, shift_bin{});
}

void count_histogram_shift_clip(const int32_t* values, int64_t count, int32_t* bins)
{
    count_run(values, 0, count, bins, shift_bin{});
}

// The parallel counters work in the common hist_thread_tables, so two of them must not run at the
// same time.
void count_histogram_par(const int32_t* values, int64_t count, int32_t* bins)
{
    count_parallel(values, count, bins, identity_bin{});
}

void count_histogram_offset_par(const int32_t* values, int64_t count, int32_t* bins, int offset)
{
    count_parallel(values, count, bins, offset_bin{offset});
}

void count_histogram_shift_par(const int32_t* values, int64_t count, int32_t* bins)
{
    count_parallel(values, count, bins, shift_bin{});
}

void count_histogram_shift_clip_par(const int32_t* values, int64_t count, int32_t* bins)
{
    count_parallel(values, count, bins, shift_bin{});
}

int histogram_plot_bins(double limit, double offset, double factor)
{
    double t = std::trunc((limit + offset) * factor);
    // The negated test also catches NaN. With offset 1000 and factor 1, limit 20000 gives 42000
    // bins, and 40000 gives 82000, cut to 65536 before the conversion to int.
    if (!(t >= 0)) return 0;
    return 2 * t > 65536 ? 65536 : int(2 * t);
}
