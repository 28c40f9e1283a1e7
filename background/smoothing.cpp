#include "background/smoothing.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "background/state.h"
#include "core/float_to_int.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/parallel_blocks.h"

namespace {

// One thread's column entries: within its current band of rows, per column,
// the valid pixels' count and sum and the steep count.
struct column_band {
    uint8_t* count;
    int64_t* sum;
    uint8_t* steep;
};

column_band band_of(int b)
{
    const int64_t at = int64_t(b) * smoothing_columns;
    return {smoothing_count + at, smoothing_sum + at, smoothing_steep + at};
}

// Adds (sign 1) or removes (sign -1) row of A to the column entries; with
// Steep, also its pixels that are steep in G. Branch-free: gaps and masks
// make validity unpredictable.
template <bool Steep>
void band_row(const column_band& band, const int32_t* A, const int32_t* G, int w, int row, int sign)
{
    const int32_t* a = A + int64_t(row) * w;
    const int32_t* g = Steep ? G + int64_t(row) * w : nullptr;
    for (int k = 0; k < w; k++) {
        const int valid = a[k] > 0;
        band.count[k] = uint8_t(band.count[k] + sign * valid);
        band.sum[k] += valid ? sign * int64_t(a[k]) : 0;
        if constexpr (Steep) band.steep[k] = uint8_t(band.steep[k] + sign * (valid & (g[k] > steep_gradient)));
    }
}

// visit(j, k, n, s, t) along row j: the window's valid count, sum and (with
// Steep) steep count over the columns k - half .. k + half of the band, kept
// as running sums along the row (integers, so the same as summing each
// window afresh). The first columns only add a column, the middle ones add
// one and drop one, the last only drop.
template <bool Steep, typename Visit>
void slide_row(const uint8_t* __restrict count, const int64_t* __restrict sum, const uint8_t* __restrict steep,
               int w, int half, int j, Visit& visit)
{
    int64_t n = 0, s = 0, t = 0;
    for (int c = 0; c <= half && c < w; c++) {
        n += count[c], s += sum[c];
        if constexpr (Steep) t += steep[c];
    }
    const int lead = std::min(half, w), tail = std::max(lead, w - half - 1);
    int k = 0;
    for (; k < lead; k++) {
        visit(j, k, n, s, t);
        if (k + half + 1 < w) {
            n += count[k + half + 1], s += sum[k + half + 1];
            if constexpr (Steep) t += steep[k + half + 1];
        }
    }
    for (; k < tail; k++) {
        visit(j, k, n, s, t);
        n += int64_t(count[k + half + 1]) - count[k - half], s += sum[k + half + 1] - sum[k - half];
        if constexpr (Steep) t += int64_t(steep[k + half + 1]) - steep[k - half];
    }
    for (; k < w; k++) {
        visit(j, k, n, s, t);
        n -= count[k - half], s -= sum[k - half];
        if constexpr (Steep) t -= steep[k - half];
    }
}

// Moving means over the band of rows j - half .. j + half, for the rows
// first .. last - 1: visit(j, k, n, s, t) gets the window's valid count, sum
// and (with Steep) steep count for every pixel of those rows.
template <bool Steep, typename Visit>
void window_rows(const column_band& band, const int32_t* A, const int32_t* G, int w, int h, int half, int first,
                 int last, Visit& visit)
{
    std::memset(band.count, 0, size_t(w));
    std::memset(band.steep, 0, size_t(w));
    std::memset(band.sum, 0, sizeof(int64_t) * size_t(w));
    for (int r = std::max(0, first - half); r <= first + half && r < h; r++) band_row<Steep>(band, A, G, w, r, 1);
    for (int j = first; j < last; j++) {
        slide_row<Steep>(band.count, band.sum, band.steep, w, half, j, visit);
        if (j + 1 == last) break;
        if (j - half >= 0) band_row<Steep>(band, A, G, w, j - half, -1);
        if (j + half + 1 < h) band_row<Steep>(band, A, G, w, j + half + 1, 1);
    }
}

// Threads of a smoothing pass: those of an image pass, each with a block of
// at least 32 rows, so that starting a band (2 half + 1 rows) stays small
// beside the block.
int smoothing_threads(int w, int h)
{
    return std::max(1, std::min(image_pass_threads(int64_t(w) * h), h / 32));
}

// The window over every row, the rows cut into one block per thread of the
// team, thread t using band t (the team has at most bands threads).
template <bool Steep, typename Visit>
void moving_window(const int32_t* A, const int32_t* G, int w, int h, int half, int bands, Visit visit)
{
#pragma omp parallel num_threads(bands)
    {
        const int t = omp_get_thread_num();
        const item_run rows = contiguous_share(h, t, omp_get_num_threads());
        if (rows.begin < rows.end)
            window_rows<Steep>(band_of(t), A, G, w, h, half, int(rows.begin), int(rows.end), visit);
    }
}

// (s + n / 2) / n for n >= 1 and 0 <= s < 2^38 (at most 121 values below
// 2^31), in double precision: the quotient of two such integers never
// rounds across an integer, so truncating it gives the integer division's
// result, and dividing doubles costs a fraction of dividing 64-bit integers.
int32_t rounded_mean(int64_t s, int64_t n) { return int32_t(double(s + n / 2) / double(n)); }

// Mean of the valid pixels of the 3 x 3 neighbourhood of (j, k), itself included.
int32_t mean3(const int32_t* A, int w, int h, int j, int k)
{
    int64_t n = 0, s = 0;
    for (int y = std::max(0, j - 1); y <= std::min(h - 1, j + 1); y++)
        for (int x = std::max(0, k - 1); x <= std::min(w - 1, k + 1); x++) {
            int32_t v = A[int64_t(y) * w + x];
            if (v > 0) n++, s += v;
        }
    return rounded_mean(s, n);
}

// The gradient of S (the 9 x 9 mean) at the pixels of row j.
void gradient_row(const int32_t* S, int w, int h, int j, int32_t* G)
{
    const int32_t* row = S + int64_t(j) * w;
    const int32_t* up = S + int64_t(std::max(j - 1, 0)) * w;
    const int32_t* down = S + int64_t(std::min(j + 1, h - 1)) * w;
    int32_t* g = G + int64_t(j) * w;
    for (int k = 0; k < w; k++) {
        if (row[k] <= 0) {
            g[k] = 0;
            continue;
        }
        const int left = std::max(k - 1, 0), right = std::min(k + 1, w - 1);
        double dx = double(int64_t(row[left]) - row[right]);
        float dy = float(int64_t(up[k]) - down[k]);
        double dy2 = double(dy * dy);
        g[k] = truncate_to_int(std::sqrt(dx * dx + dy2) * 1000.0 / row[k]);
    }
}

}  // namespace

bool ready_smoothing_cache(int w, int bands)
{
    if (smoothing_columns >= w && smoothing_bands >= bands) return true;
    const int columns = std::max(w, smoothing_columns), count = std::max(bands, smoothing_bands);
    const size_t entries = size_t(columns) * size_t(count);
    std::free(smoothing_count);
    std::free(smoothing_sum);
    std::free(smoothing_steep);
    smoothing_count = static_cast<uint8_t*>(std::malloc(entries));
    smoothing_sum = static_cast<int64_t*>(std::malloc(sizeof(int64_t) * entries));
    smoothing_steep = static_cast<uint8_t*>(std::malloc(entries));
    if (smoothing_count && smoothing_sum && smoothing_steep) {
        smoothing_columns = columns;
        smoothing_bands = count;
        return true;
    }
    std::free(smoothing_count);
    std::free(smoothing_sum);
    std::free(smoothing_steep);
    smoothing_count = smoothing_steep = nullptr;
    smoothing_sum = nullptr;
    smoothing_columns = smoothing_bands = 0;
    report_warning("ERORR: Memory allocation\n");
    return false;
}

void gradient_map(const int32_t* A, int w, int h, int32_t* G)
{
    const int64_t n = int64_t(w) * h;
    if (n <= 0) return;
    int32_t* S = static_cast<int32_t*>(allocate_image_memory(int64_t(sizeof(int32_t)) * n));
    if (!S) {
        report_warning("error: not enough memory\n");
        std::memset(G, 0, sizeof(int32_t) * size_t(n));  // the 11 x 11 mean everywhere
        return;
    }
    const int threads = smoothing_threads(w, h);
    if (ready_smoothing_cache(w, threads)) {
        moving_window<false>(A, nullptr, w, h, 4, threads, [&](int j, int k, int64_t c, int64_t s, int64_t) {
            const int64_t i = int64_t(j) * w + k;
            S[i] = A[i] > 0 ? rounded_mean(s, c) : A[i];
        });
    } else {
        std::memcpy(S, A, sizeof(int32_t) * size_t(n));
    }
    // Each pixel's gradient reads S alone: the rows go to all threads.
#pragma omp parallel for num_threads(threads) schedule(static)
    for (int j = 0; j < h; j++) gradient_row(S, w, h, j, G);
    std::free(S);
}

void adaptive_smooth(const int32_t* A, int w, int h, const int32_t* G, int32_t* out)
{
    const int64_t n = int64_t(w) * h;
    if (n <= 0) return;
    const int threads = smoothing_threads(w, h);
    if (!ready_smoothing_cache(w, threads)) {
        std::memcpy(out, A, sizeof(int32_t) * size_t(n));
        return;
    }
    moving_window<true>(A, G, w, h, 5, threads, [&](int j, int k, int64_t c, int64_t s, int64_t t) {
        const int64_t i = int64_t(j) * w + k;
        if (A[i] <= 0)
            out[i] = A[i];
        else
            out[i] = t > 0 ? mean3(A, w, h, j, k) : rounded_mean(s, c);
    });
}
