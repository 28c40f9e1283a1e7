/*
 * Turns a histogram of pixel values into the display limits contrast_min and contrast_max, and
 * counts a region's histogram for plotting. auto_contrast counts or reuses image_histogram, runs
 * the upper and lower searches, puts the user's fixed limits back and orders the pair. hist_offset
 * and hist_factor are shared globals that tie bins to values, so they must belong to the histogram
 * being searched. The upper and lower searches write to that histogram while they run.
 */
#include "display/contrast.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/detect.h"
#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/region_copy.h"
#include "core/series.h"
#include "core/window_start.h"
#include "display/histogram.h"
#include "display/state.h"

namespace {

// The highest index is 65536; the public searches cut nbins to this size.
constexpr int hist_bins = 65537;  // bins of a histogram


bool identity_binning() { return hist_offset == 0.0 && hist_factor == 1.0; }

// The value that bin k stands for under the binning in force.
int64_t bin_value(int64_t k)
{
    if (identity_binning()) return k;
    // Inverts bin = (value + hist_offset) * hist_factor. With offset 10 and factor 0.5 the value
    // 10 goes to bin 10, and back: 10 / 0.5 - 10 + 0.5 = 10.5, truncated to 10.
    double v = std::trunc(k / hist_factor - hist_offset + 0.5);
    // Half the int64_t range leaves callers room to add or subtract 1 without overflow.
    return int64_t(std::clamp(v, double(INT64_MIN / 2), double(INT64_MAX / 2)));
}

// ------------------------------------------------------------ excluded bins

// The bins of the value 0 and of the masked value, zeroed while a limit is
// computed. Restored in reverse order, so one bin holding both comes back whole.
struct excluded_bins {
    int bin[2];        // bin of each value, -1 when outside 0..65535
    int32_t saved[2];  // their counts before zeroing
};

// Rounds to the nearest bin. Under the identity binning the value -1 has no bin, so there is
// nothing to zero for it.
int bin_of(int value)
{
    double b = std::nearbyint((value + hist_offset) * hist_factor);
    return b >= 0.0 && b <= 65535.0 ? int(b) : -1;
}

excluded_bins exclude_values(int32_t* hist)
{
    const int masked = slab_sum == 1 ? -slab_thickness : -1;
    excluded_bins ex{{bin_of(0), bin_of(masked)}, {0, 0}};
    for (int j = 0; j < 2; j++) {
        if (ex.bin[j] < 0) continue;
        ex.saved[j] = hist[ex.bin[j]];
        hist[ex.bin[j]] = 0;
    }
    return ex;
}

void restore_values(int32_t* hist, const excluded_bins& ex)
{
    // If both values fell in bin 7 holding 500, saved is {500, 0}: index 1 writes 0, then index 0
    // writes 500.
    for (int j = 1; j >= 0; j--)
        if (ex.bin[j] >= 0) hist[ex.bin[j]] = ex.saved[j];
}

// -------------------------------------------------------------- upper limit

// Largest count, second-largest count and highest positive bin of bins begin..end-1.
struct peak_scan {
    int64_t peak = 0, second = 0;
    int last = 0;
};

// Adds to what s already holds. A count equal to the peak becomes the second-largest: 7, 9, 9 give
// peak 9 and second 9.
void scan_peaks(const int32_t* hist, int begin, int end, peak_scan& s)
{
    for (int k = begin; k < end; k++) {
        int64_t c = hist[k];
        if (c > s.peak) {
            s.second = s.peak;
            s.peak = c;
        } else {
            s.second = std::max(s.second, c);
        }
        if (c > 0) s.last = k;
    }
}

// Counts equal to the threshold are left out; the end bin is included, unlike in scan_peaks.
int64_t sum_above(const int32_t* hist, int begin, int end_inclusive, int64_t threshold)
{
    int64_t sum = 0;
    for (int k = begin; k <= end_inclusive; k++)
        if (hist[k] > threshold) sum += hist[k];
    return sum;
}

// Images with a well-filled background (mean of 60 or more and more than 10
// counts among the lowest bins) start the search 30 bins up.
int upper_search_start(const int32_t* hist, int n)
{
    if (identity_binning()) {
        if (image_mean < 60.0f) return 0;
        for (int k = 0; k <= 9 && k < hist_bins; k++)
            if (hist[k] > 10) return 30;
        return 0;
    }
    int s = 0;
    if (hist[0] <= 0)
        for (int k = 1; k < n; k++)
            if (hist[k] > 0) {
                s = k;
                break;
            }
    if (image_mean < 60.0f) return 0;
    bool crowded = false;
    for (int k = s; k <= s + 9 && k < n; k++)
        if (hist[k] > 10) crowded = true;
    if (!crowded) return 0;
    // With n = 65535 a first filled bin at 65510 would put the start at 65540, past the end, so 30
    // is used.
    return s + 30 >= n ? 30 : s + 30;
}

// Bin where the walk down from last has gathered the fraction of T; 0 when none.
int walk_down(const int32_t* hist, int last, int64_t threshold, int64_t total, double fraction)
{
    int64_t sum = 0;
    for (int k = last; k >= 1; k--) {
        if (hist[k] <= threshold) continue;
        sum += hist[k];
        // A total or fraction of 0 stops at the first bin above the threshold. With total 10000,
        // threshold 4 and fraction 8e-4, bins of 5 and 6 counts met from the top give 0.0005, then
        // 0.0011, so the second is returned.
        if (total == 0 || double(sum) / total >= fraction) return k;
    }
    return 0;
}

// Nearly empty images get small fixed maxima instead of the bin found.
int upper_result(int k)
{
    const double m = std::fabs(image_mean);
    if (identity_binning()) {
        // The smaller mean is tested first, since a mean below 2 is also below 10. With data_max
        // 500 and k = 7, a mean of 1.5 gives 5, a mean of 5 gives 11 and a mean of 50 gives 8.
        if (data_max > 20 && m < 2 && k <= 9) return 5;
        if (data_max > 100 && m < 10 && k <= 9) return 11;
        return k + 1;
    }
    int64_t v = bin_value(k);
    if (data_max > 20 && m < 1 && v <= 4) return 3;
    if (data_max > 20 && m < 2 && v <= 9) return 5;
    if (data_max > 100 && m < 10 && v <= 9) return 11;
    return v >= data_max ? data_max : saturate_to_int(v + 1);
}

int upper_limit(const int32_t* hist, int nbins, double fraction)
{
    // A flat image has no peak to search. The sum is taken in 64 bits because data_max may be
    // INT_MAX.
    if (data_max == data_min) return saturate_to_int(int64_t(data_max) + 1);
    const int n = nbins - 1, limit = std::min(n, 65536);
    const int start = upper_search_start(hist, n);
    if (limit <= start) return start;
    peak_scan s;
    scan_peaks(hist, start, limit, s);
    // The threshold rests on the largest count under the identity binning and on the
    // second-largest otherwise, where one towering bin then cannot raise it.
    if (!identity_binning()) {
        if (s.last == 0) scan_peaks(hist, 0, limit, s);
        if (s.second == 0) s.second = s.peak;
    } else {
        s.second = s.peak;
    }
    int last = s.last;
    // Leaves the topmost filled bin out unless its number equals data_max; the fallback below can
    // step up again.
    if (last != data_max) last--;
    if (last <= 0) return start;
    // One hundredth of the count, but at least 4: 20000 gives 200, 150 gives 4. A count of 4 or
    // less gives one less, so a bin with that count still passes.
    int64_t t = s.second <= 4 ? s.second - 1 : std::max<int64_t>(s.second / 100, 4);
    int64_t total = sum_above(hist, 1, last, t);
    // With so few counts, bins of 2 or more are accepted. If there are none, the bin just above
    // last supplies the total and the walk starts there.
    if (total <= 500) {
        t = 1;
        total = sum_above(hist, 1, last, 1);
        if (total == 0) total = hist[++last];
    }
    if (fraction < 0) {
        // Fraction 0 makes walk_down stop at the first bin it accepts: a threshold of 200 becomes
        // 100, so that bin holds 101 or more.
        t /= 2;
        fraction = 0;
    }
    int k = walk_down(hist, last, t, total, fraction);
    return k < 1 ? 100 : upper_result(k);
}

// -------------------------------------------------------------- lower limit

// First bin of the lower search: the bin of data_min plus 1 or 2; a few
// flagged pixels just below zero are stepped over.
int64_t lower_search_start(const int32_t* hist, int n)
{
    // Under the identity binning, data_min 100 and data_max 900 give 100 + 2 = 102.
    double start = std::trunc((data_min + hist_offset) * hist_factor + 0.5) +
                   (int64_t(data_max) - data_min > 10 ? 2 : 1);
    if (data_min >= -4 && data_min <= -1) {
        int positive = 0;
        for (int k = 0; k < n; k++) {
            if (hist[k] <= 0) continue;
            // Stops at the first filled bin standing for 0 or more, or at the third filled bin.
            // With offset 4 and factor 1, filled bins 2 and 5 stand for -2 and 1, so 5 is
            // returned.
            if (std::nearbyint(k / hist_factor - hist_offset) >= 0 || ++positive == 3) return k;
        }
    }
    return start < 0 ? 0 : int64_t(std::min(start, double(INT32_MAX)));
}

int lower_limit(const int32_t* hist, int nbins)
{
    if (data_max == data_min) return saturate_to_int(int64_t(data_max) - 1);
    const int n = nbins;
    const int64_t begin = lower_search_start(hist, n);
    if (begin >= n) return 1;
    const int start = int(begin);
    peak_scan s;
    scan_peaks(hist, start, n, s);
    int64_t t = s.second / 100 > 3 ? s.second / 100 : (data_max > 10 ? 4 : 0);
    int64_t total = sum_above(hist, start, n - 1, t);
    if (total <= 500) {
        t = 0;
        // The retry accepts every filled bin from bin 1 up, not only those from start.
        total = sum_above(hist, 1, n - 1, 0);
        if (total == 0) return 1;
    }
    int64_t sum = 0;
    for (int k = start; k < n; k++) {
        if (hist[k] > t) sum += hist[k];
        // Stops once one percent of the total is gathered. With total 50000, bins of 300 and 400
        // counts give 0.006, then 0.014; if the second stands for 40, the limit is 39.
        if (float(sum) / float(total) >= 0.01) return saturate_to_int(bin_value(k) - 1);
    }
    return 1;
}

// ---------------------------------------------------------- background edge

int background_edge(const int32_t* hist, int nbins)
{
    if (data_max == data_min) return saturate_to_int(int64_t(data_max) + 1);
    const int n = std::min(nbins - 1, 65500);
    const bool identity = identity_binning();
    int64_t largest = -10000, second = -10000, t = 5;
    int start = 2;
    if (!identity && n <= 0) return 2;
    if (!identity || n > 14) {
        int p = 0;
        for (int k = identity ? 14 : 0; k < n; k++) {
            // Values within 13 of zero stay out of the peak search; the identity binning gets this
            // by starting at bin 14.
            if (!identity && std::llabs(bin_value(k)) <= 13) continue;
            int64_t c = hist[k];
            if (c <= second) continue;
            p = k;
            if (c > largest) {
                second = largest;
                largest = c;
            } else {
                second = c;
            }
        }
        t = std::max<int64_t>(second / 100, 5);
        // p is the last bin that raised either of the two largest counts, so the walk begins just
        // past the peak.
        start = p + 2;
    }
    // Walks up to two adjacent bins at or below t. With second = 2000, t is 20; if bins 139 and
    // 140 are the first such pair, k is 140 and the identity binning returns 150.
    int k = start;
    while (k < n && (hist[k] > t || hist[k - 1] > t)) k++;
    if (k >= n) return n;
    return saturate_to_int(bin_value(k + 10));
}

// ------------------------------------------------------------ auto contrast

void older_rule(int cap)
{
    contrast_min = contrast_min_from_histogram(image_histogram, 65536);
    const int edge = background_edge_from_histogram(image_histogram, 65536);
    // Set before compute_clip_percent, which reads contrast_min and contrast_max.
    contrast_max = edge;
    int upper = contrast_max_from_histogram(image_histogram, 65536, 1e-5);
    float below = 0, above = 0;
    compute_clip_percent(image_histogram, 65536, &below, &above);
    // If at most 0.2 percent lies above the edge, the maximum moves halfway to it: edge 400 and
    // upper 1000 give 700.
    if (above <= 0.2f) upper = int((int64_t(edge) + upper) / 2);
    contrast_max = std::min(upper, cap);
    if (contrast_max >= 0 && contrast_max <= 99 && data_min >= 0 && data_max <= 65535) {
        contrast_max = 100;
        contrast_min = 1;
    }
    const bool image_plate = file_type == format_mar || file_type == format_raxis2 || file_type == format_raxis4;
    // A maximum of 500 becomes 1500. One raised to 100 just above becomes 300, except for the
    // image plate formats.
    if (!image_plate && contrast_max >= 1 && contrast_max <= 64999) contrast_max *= 3;
}

// Limits the user fixed survive the new image, when they were set.
void keep_user_limits(int previous_min, int previous_max)
{
    // -9999 marks a limit that was never set. fix_contrast needs both old limits; the two flags
    // below work singly.
    if (fix_contrast && previous_min != -9999 && previous_max != -9999) {
        contrast_min = previous_min;
        contrast_max = previous_max;
    }
    if (contrast_min_given && previous_min != -9999) contrast_min = previous_min;
    if (contrast_max_given && previous_max != -9999) contrast_max = previous_max;
}

void order_limits()
{
    if (contrast_min > contrast_max) std::swap(contrast_min, contrast_max);
}

}  // namespace

int contrast_max_from_histogram(int32_t* hist, int nbins, double fraction)
{
    nbins = std::min(nbins, hist_bins);
    excluded_bins ex = exclude_values(hist);
    int result = upper_limit(hist, nbins, fraction);
    restore_values(hist, ex);
    return result;
}

int contrast_min_from_histogram(int32_t* hist, int nbins)
{
    // A mean this close to zero skips the search.
    if (image_mean > -2.0f && image_mean < 2.0f) return 0;
    nbins = std::min(nbins, hist_bins);
    excluded_bins ex = exclude_values(hist);
    int result = lower_limit(hist, nbins);
    restore_values(hist, ex);
    return result;
}

// Leaves the histogram untouched: the bins of 0 and of the masked value are not zeroed here.
int background_edge_from_histogram(int32_t* hist, int nbins)
{
    return background_edge(hist, std::min(nbins, hist_bins));
}

void compute_clip_percent(const int32_t* hist, int /*nbins*/, float* below, float* above)
{
    // A limit below the first bin becomes 0 and one past the last becomes 65536, so the three
    // groups still cover every counted bin.
    auto limit_bin = [](int limit) {
        double b = identity_binning() ? limit : std::trunc((limit + hist_offset) * hist_factor);
        return int(std::clamp(b, 0.0, 65536.0));
    };
    const int lo = limit_bin(contrast_min), hi = limit_bin(contrast_max);
    int64_t under = 0, inside = 0, over = 0;
    for (int k = 1; k <= 65535; k++) {
        if (hist[k] < 5) continue;
        if (k <= lo) under += hist[k];
        else if (k <= hi) inside += hist[k];
        else over += hist[k];
    }
    const int64_t total = under + inside + over;
    *below = total > 0 ? float(100.0 * under / total) : 0.0f;
    *above = total > 0 ? float(100.0 * over / total) : 0.0f;
}

void auto_contrast(image_record* image, int cap, int recompute)
{
    const int previous_min = contrast_min, previous_max = contrast_max;
    // Any scaling, offset or logarithm of the pixels forces a new count, as does recompute.
    const bool reuse = fast_stats && !recompute && iscale == 1.0 && ioffset == 0 && !log_pixels;
    if (!reuse) {
        image_histogram[0] = -1;
        make_histogram(image ? image->Idata : nullptr, int64_t(image_nx) * image_ny, image_histogram);
    }
    // Copied because hist_offset and hist_factor also serve the Magnify histogram.
    image_hist_offset = hist_offset;
    image_hist_factor = hist_factor;
    current_histogram = image_histogram;
    if (oldcontrast) {
        older_rule(cap);
    } else {
        contrast_max = contrast_max_from_histogram(image_histogram, 65536, 8e-4);
        contrast_min = contrast_min_from_histogram(image_histogram, 65536);
        order_limits();
    }
    keep_user_limits(previous_min, previous_max);
    // Needed again because a restored user limit can lie on the wrong side of a computed one.
    order_limits();
    if (!standalone_mode && show_contrast_fields)
        show_contrast_fields(contrast_min, contrast_max, std::llabs(contrast_max) > 100000 ? 1 : 0);
}

int count_magnify_histogram(const int32_t* image, int image_width, int image_height, int x0,
                            int y0, int region_width, int region_height, int32_t* region)
{
    if (!image || !region || region_width < 1 || region_height < 1) return 0;
    copy_region(image, image_width, image_height, region, region_width, region_height, x0, y0);
    current_histogram = magnify_histogram;
    magnify_histogram[0] = -1;
    make_histogram(region, int64_t(region_width) * region_height, magnify_histogram);
    // Read after make_histogram, so that the plot keeps the binning of this count.
    plot_hist_offset = hist_offset;
    plot_hist_factor = hist_factor;
    int upper = contrast_max_from_histogram(magnify_histogram, 65536, 8e-4);
    // Under the identity binning an upper limit of 300 shows 600 bins; 40000 would give 80000 and
    // is cut to 65536.
    double shown = std::trunc(2.0 * (upper + hist_offset) * hist_factor);
    return int(std::clamp(shown, 0.0, 65536.0));
}
