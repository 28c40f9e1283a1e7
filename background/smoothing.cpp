#include "background/smoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "background/state.h"
#include "core/float_to_int.h"
#include "core/messages.h"

namespace {

// Adds (sign 1) or removes (sign -1) row of A to the column entries; with G,
// also its steep pixels.
void band_row(const int32_t* A, const int32_t* G, int w, int row, int sign)
{
    const int32_t* a = A + int64_t(row) * w;
    const int32_t* g = G ? G + int64_t(row) * w : nullptr;
    for (int k = 0; k < w; k++) {
        if (a[k] <= 0) continue;
        smoothing_count[k] = uint8_t(smoothing_count[k] + sign);
        smoothing_sum[k] += sign * int64_t(a[k]);
        if (g && g[k] > steep_gradient) smoothing_steep[k] = uint8_t(smoothing_steep[k] + sign);
    }
}

void clear_band(int w)
{
    std::memset(smoothing_count, 0, size_t(w));
    std::memset(smoothing_steep, 0, size_t(w));
    std::memset(smoothing_sum, 0, sizeof(int64_t) * size_t(w));
}

// Moving means over the band of rows j - half .. j + half: visit(j, k, n, s, t)
// gets the window's valid count, sum and steep count for every pixel.
template <typename Visit>
void moving_window(const int32_t* A, const int32_t* G, int w, int h, int half, Visit visit)
{
    clear_band(w);
    for (int r = 0; r <= half && r < h; r++) band_row(A, G, w, r, 1);
    for (int j = 0; j < h; j++) {
        // Columns k - half .. k + half, kept as running sums along the row
        // (integers, so the same as summing each window afresh).
        int64_t n = 0, s = 0, t = 0;
        for (int c = 0; c <= half && c < w; c++)
            n += smoothing_count[c], s += smoothing_sum[c], t += smoothing_steep[c];
        for (int k = 0; k < w; k++) {
            visit(j, k, n, s, t);
            if (int out = k - half; out >= 0)
                n -= smoothing_count[out], s -= smoothing_sum[out], t -= smoothing_steep[out];
            if (int in = k + half + 1; in < w)
                n += smoothing_count[in], s += smoothing_sum[in], t += smoothing_steep[in];
        }
        if (j - half >= 0) band_row(A, G, w, j - half, -1);
        if (j + half + 1 < h) band_row(A, G, w, j + half + 1, 1);
    }
}

int32_t rounded_mean(int64_t s, int64_t n) { return int32_t((s + n / 2) / n); }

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

}  // namespace

bool ready_smoothing_cache(int w)
{
    if (smoothing_columns >= w) return true;
    std::free(smoothing_count);
    std::free(smoothing_sum);
    std::free(smoothing_steep);
    smoothing_count = static_cast<uint8_t*>(std::malloc(size_t(w)));
    smoothing_sum = static_cast<int64_t*>(std::malloc(sizeof(int64_t) * size_t(w)));
    smoothing_steep = static_cast<uint8_t*>(std::malloc(size_t(w)));
    if (smoothing_count && smoothing_sum && smoothing_steep) {
        smoothing_columns = w;
        return true;
    }
    std::free(smoothing_count);
    std::free(smoothing_sum);
    std::free(smoothing_steep);
    smoothing_count = smoothing_steep = nullptr;
    smoothing_sum = nullptr;
    smoothing_columns = 0;
    report_warning("ERORR: Memory allocation\n");
    return false;
}

void gradient_map(const int32_t* A, int w, int h, int32_t* G)
{
    const int64_t n = int64_t(w) * h;
    if (n <= 0) return;
    int32_t* S = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * size_t(n)));
    if (!S) {
        report_warning("error: not enough memory\n");
        std::memset(G, 0, sizeof(int32_t) * size_t(n));  // the 11 x 11 mean everywhere
        return;
    }
    if (ready_smoothing_cache(w)) {
        moving_window(A, nullptr, w, h, 4, [&](int j, int k, int64_t c, int64_t s, int64_t) {
            int64_t i = int64_t(j) * w + k;
            S[i] = A[i] > 0 ? rounded_mean(s, c) : A[i];
        });
    } else {
        std::memcpy(S, A, sizeof(int32_t) * size_t(n));
    }
    // Each pixel's gradient reads S alone: the rows go to all threads.
#pragma omp parallel for schedule(static)
    for (int j = 0; j < h; j++) {
        const int up = std::max(j - 1, 0), down = std::min(j + 1, h - 1);
        for (int k = 0; k < w; k++) {
            const int64_t i = int64_t(j) * w + k;
            if (S[i] <= 0) {
                G[i] = 0;
                continue;
            }
            const int left = std::max(k - 1, 0), right = std::min(k + 1, w - 1);
            double dx = double(int64_t(S[int64_t(j) * w + left]) - S[int64_t(j) * w + right]);
            float dy = float(int64_t(S[int64_t(up) * w + k]) - S[int64_t(down) * w + k]);
            double dy2 = double(dy * dy);
            G[i] = truncate_to_int(std::sqrt(dx * dx + dy2) * 1000.0 / S[i]);
        }
    }
    std::free(S);
}

void adaptive_smooth(const int32_t* A, int w, int h, const int32_t* G, int32_t* out)
{
    const int64_t n = int64_t(w) * h;
    if (n <= 0) return;
    if (!ready_smoothing_cache(w)) {
        std::memcpy(out, A, sizeof(int32_t) * size_t(n));
        return;
    }
    moving_window(A, G, w, h, 5, [&](int j, int k, int64_t c, int64_t s, int64_t t) {
        int64_t i = int64_t(j) * w + k;
        if (A[i] <= 0)
            out[i] = A[i];
        else
            out[i] = t > 0 ? mean3(A, w, h, j, k) : rounded_mean(s, c);
    });
}
