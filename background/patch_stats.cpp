/*
 * Separates a box of residuals into peak pixels, flagged 2, and background pixels, flagged 1.
 * patch_statistics smooths the residuals, seeds the peak from bright values and then grows it
 * outward, judging each step by the skewness of the values still flagged as background. The
 * smoothed values and the flags carry the state between steps, so the moments must be recomputed
 * after each growth. Bright peak pixels left in the background pull its skewness upward, which is
 * what drives the growth.
 */
#include "background/patch_stats.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/messages.h"

namespace {

constexpr int patch_max_pixels = patch_max_side * patch_max_side;

// Flags 2 the pixels whose smoothed value is above limit, 1 the others; the count of 2s.
int seed_above(const int32_t* smoothed, int count, int32_t* flags, int limit)
{
    int seeds = 0;
    for (int k = 0; k < count; k++) {
        flags[k] = smoothed[k] > limit ? 2 : 1;
        seeds += flags[k] == 2;
    }
    return seeds;
}

// Moments of the smoothed values of the background pixels (none: exists false, n 0).
value_moments background_moments(const int32_t* smoothed, const int32_t* flags, int count, int* background)
{
    int32_t values[patch_max_pixels];
    int n = 0;
    for (int k = 0; k < count; k++)
        if (flags[k] == 1) values[n++] = smoothed[k];
    *background = n;
    return patch_moments(values, n);
}

// Adds the brightest candidates, the ties decided by the neighbour mean; false without candidates.
bool grow_peak(const int32_t* smoothed, int w, int h, int32_t* flags)
{
    // Heap rather than static thread-local storage: every thread the program
    // starts sets up its static thread-local storage whether it runs this or not.
    static thread_local std::vector<peak_candidate> candidates(patch_max_pixels);
    // Candidates are gathered before any flag changes, so one call extends the peak by at most one
    // pixel in each direction. Each pixel enters once, which keeps n within the vector's size.
    int n = 0;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (flags[j * w + i] == 1 && touches_peak(flags, w, h, i, j))
                candidates[n++] = {i, j, smoothed[j * w + i], 0};
    if (n == 0) return false;
    int32_t top = candidates[0].smoothed;
    int ties = 0;
    for (int c = 0; c < n; c++) top = candidates[c].smoothed > top ? candidates[c].smoothed : top;
    for (int c = 0; c < n; c++) ties += candidates[c].smoothed == top;
    if (ties == 1) {
        for (int c = 0; c < n; c++)
            if (candidates[c].smoothed == top) flags[candidates[c].row * w + candidates[c].column] = 2;
        return true;
    }
    // Neighbour means can be negative, so best must start from a real candidate. Starting at 0
    // could match none, and returning true without adding a pixel would keep patch_statistics
    // looping. Candidates that tie on the mean too are all added.
    bool first = true;
    int32_t best = 0;
    for (int c = 0; c < n; c++) {
        if (candidates[c].smoothed != top) continue;
        neighbour_mean(smoothed, w, h, candidates[c]);
        if (first || candidates[c].neighbour_mean > best) best = candidates[c].neighbour_mean;
        first = false;
    }
    for (int c = 0; c < n; c++)
        if (candidates[c].smoothed == top && candidates[c].neighbour_mean == best)
            flags[candidates[c].row * w + candidates[c].column] = 2;
    return true;
}

}  // namespace

value_moments patch_moments(const int32_t* values, int count)
{
    value_moments m{false, 0, 0.0, 0.0, 0.0};
    double sum = 0.0;
    for (int k = 0; k < count; k++)
        if (values[k] > 0) sum += values[k], m.n++;
    if (m.n == 0) return m;
    m.exists = true;
    m.mean = sum / m.n;
    double s3 = 0.0, s4 = 0.0;
    for (int k = 0; k < count; k++) {
        if (values[k] <= 0) continue;
        double d = values[k] - m.mean;
        double cube = (d * d) * d;
        s3 += cube;
        s4 += (d * cube) * (values[k] + m.mean / m.n);
    }
    // skew is the third central moment, not divided by sigma cubed. vskew is its estimated error,
    // taking each value's variance as the value plus mean / n. For 1, 1, 4 the mean is 2, the
    // cubes are -1, -1 and 8, so skew is 2; s4 is 78 and vskew is sqrt(78), about 8.8.
    m.skew = s3 / m.n;
    m.vskew = s4 > 0.0 ? std::sqrt((9.0 / (double(m.n) * m.n)) * s4) : 0.0;
    return m;
}

void smooth_patch(const int32_t* residual, int32_t* smoothed, int w, int h)
{
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            if (residual[j * w + i] == patch_no_data) {
                smoothed[j * w + i] = patch_no_data;
                continue;
            }
            int64_t s = 0, c = 0;
            for (int y = j - 1; y <= j + 1; y++)
                for (int x = i - 1; x <= i + 1; x++) {
                    if (x < 0 || y < 0 || x >= w || y >= h || residual[y * w + x] == patch_no_data) continue;
                    s += residual[y * w + x], c++;
                }
            // c is at least 1 because the pixel itself has data. Half of c rounds a positive sum:
            // 7 over 2 pixels gives (7 + 1) / 2 = 4.
            smoothed[j * w + i] = int32_t((s + c / 2) / c);
        }
}

int touches_peak(const int32_t* flags, int w, int h, int i, int j)
{
    for (int y = j - 1; y <= j + 1; y++)
        for (int x = i - 1; x <= i + 1; x++)
            if ((x != i || y != j) && x >= 0 && y >= 0 && x < w && y < h && flags[y * w + x] == 2) return 1;
    return 0;
}

void neighbour_mean(const int32_t* smoothed, int w, int h, peak_candidate& candidate)
{
    double sum = 0.0;
    int n = 0;
    for (int y = candidate.row - 1; y <= candidate.row + 1; y++)
        for (int x = candidate.column - 1; x <= candidate.column + 1; x++)
            if ((x != candidate.column || y != candidate.row) && x >= 0 && y >= 0 && x < w && y < h)
                sum += smoothed[y * w + x], n++;
    candidate.neighbour_mean = n ? int32_t(sum / n + 0.5) : 0;
}

void fill_peak_gaps(int32_t* flags, int w, int h)
{
    // Border pixels lack a neighbour and are left out. A filled pixel already has four peak
    // neighbours, so filling it cannot complete another gap and the scan order does not matter.
    for (int j = 1; j < h - 1; j++)
        for (int i = 1; i < w - 1; i++) {
            int k = j * w + i;
            if (flags[k - 1] == 2 && flags[k + 1] == 2 && flags[k - w] == 2 && flags[k + w] == 2) flags[k] = 2;
        }
}

int patch_statistics(const int32_t* residual, int w, int h, int32_t* flags, int bg)
{
    // This failure and the next leave flags unwritten, unlike the -1 further down, which marks the
    // whole box as background.
    if (w > patch_max_side || h > patch_max_side) {
        report_warning("error: background box too large (%d x %d). Max is %d x %d.\n", w, h, patch_max_side,
                     patch_max_side);
        return -1;
    }
    if (w < 1 || h < 1) return -1;
    const int count = w * h;
    // The square root is the spread expected of a count, held at 3 for small backgrounds: bg = 100
    // gives 10, bg = 0 gives 3.
    const int sigma = bg < 10 ? 3 : int(std::sqrt(double(bg)));
    int32_t smoothed[patch_max_pixels];
    smooth_patch(residual, smoothed, w, h);

    value_moments m = patch_moments(smoothed, count);
    if (m.exists && std::fabs(m.skew) < m.vskew) {
        // patch_moments ignores values of 0 or less, so raising very low pixels to 1 brings them
        // into the second test. With bg = 0 that means values below -15. The change stays in force
        // for seeding and growth.
        for (int k = 0; k < count; k++)
            if (smoothed[k] < bg - 5 * sigma) smoothed[k] = 1;
        m = patch_moments(smoothed, count);
        if (m.exists && std::fabs(m.skew) < m.vskew) {
            for (int k = 0; k < count; k++) flags[k] = 1;
            return -1;
        }
    }

    int seeds = seed_above(smoothed, count, flags, bg + 3 * sigma);
    // With bg = 100 the limit drops from 130 to 120. The second call rewrites all flags; if it
    // finds nothing either, the centre pixel becomes the seed so growth has somewhere to start.
    if (seeds == 0) seeds = seed_above(smoothed, count, flags, bg + 2 * sigma);
    if (seeds == 0) flags[(h / 2) * w + w / 2] = 2;
    if (seeds >= 4 && w >= 3 && h >= 3) fill_peak_gaps(flags, w, h);

    int background = 0;
    m = background_moments(smoothed, flags, count, &background);
    if (background == 0 || !m.exists) return 1;
    if (std::fabs(m.skew) <= 3 * m.vskew || m.skew < -4 * m.vskew) return 1;
    double previous = m.skew;
    // Each true return from grow_peak moves at least one pixel out of the background, so the loop
    // must end.
    for (;;) {
        if (!grow_peak(smoothed, w, h, flags)) return 1;
        if (w >= 3 && h >= 3) fill_peak_gaps(flags, w, h);
        m = background_moments(smoothed, flags, count, &background);
        if (background == 0 || !m.exists) return 1;
        // The tolerance counts only once the skewness has stopped shrinking; while it still falls,
        // growth goes on even inside the limits.
        if (std::fabs(m.skew) >= std::fabs(previous)) {
            if (3 * m.vskew >= std::fabs(m.skew)) return 1;
            if (m.skew < -4 * m.vskew) return 1;
        }
        if (m.vskew == 0.0 && m.skew == 0.0) return 1;
        previous = m.skew;
    }
}
