#include "background/radial_shells.h"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "core/float_to_int.h"
#include "core/parallel_blocks.h"
#include "core/widen_impl.h"  // image_pass_threads

namespace {

struct radial_shell {
    int count;
    double sum, mean, sigma;
};

// Pixels of one shell over the whole image, for cutting the shells into
// chunks of like work, and the count and sum of its valid pixels.
struct shell_tally {
    int64_t pixels, valid, sum;
};

// A run of one row's pixels, columns x0 .. x1, all in one chunk's shells;
// shell0 is that of x0.
struct row_span {
    int y, x0, x1;
    int64_t shell0;
};

constexpr int shell_count = max_shell_radius + 1;

// visit(x, shell) for the pixels x0 .. x1 of row y, in order.
template <typename Visit>
void walk_row(int64_t cx, int64_t cy, int y, int x0, int x1, int64_t shell0, Visit&& visit)
{
    const int64_t dy = cy - y, dy2 = dy * dy;
    int64_t s = shell0;
    for (int x = x0; x <= x1; x++) {
        const int64_t dx = cx - x;
        s = step_shell(s, dx * dx + dy2);
        visit(x, s);
    }
}

// Every pixel's shell, and the count and sum of the valid ones, per shell,
// the rows cut among threads; integer sums, so any cut gives the same totals.
std::vector<shell_tally> tally_shells(const int32_t* B, int w, int h, int64_t cx, int64_t cy, int threads)
{
    std::vector<shell_tally> tables(size_t(threads) * shell_count, shell_tally{0, 0, 0});
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num();
        shell_tally* table = tables.data() + size_t(t) * shell_count;
        const item_run rows = contiguous_share(h, t, omp_get_num_threads());
        for (int64_t y = rows.begin; y < rows.end; y++) {
            const int32_t* row = B + y * w;
            walk_row(cx, cy, int(y), 0, w - 1, shell_of(cx, cy - y), [&](int x, int64_t s) {
                const int32_t v = row[x];
                table[s].pixels++;
                table[s].valid += v > 0;
                table[s].sum += v > 0 ? v : 0;
            });
        }
    }
    for (int t = 1; t < threads; t++)
        for (int r = 0; r < shell_count; r++) {
            const shell_tally& part = tables[size_t(t) * shell_count + r];
            tables[r].pixels += part.pixels, tables[r].valid += part.valid, tables[r].sum += part.sum;
        }
    tables.resize(shell_count);
    return tables;
}

// Shell bounds of chunks of about equal pixel counts: chunk c holds the
// shells bounds[c] .. bounds[c + 1] - 1.
std::vector<int> chunk_bounds(const std::vector<shell_tally>& tally, int chunks)
{
    int64_t total = 0;
    for (const shell_tally& s : tally) total += s.pixels;
    std::vector<int> bounds{0};
    int64_t seen = 0;
    for (int r = 0; r < shell_count; r++) {
        seen += tally[r].pixels;
        if (int(bounds.size()) < chunks && seen * chunks >= total * int64_t(bounds.size())) bounds.push_back(r + 1);
    }
    if (bounds.back() != shell_count) bounds.push_back(shell_count);
    return bounds;
}

// The first x of lo .. hi where pred holds, pred being false and then true
// along the row; hi + 1 when it never holds.
template <typename Pred>
int64_t first_where(int64_t lo, int64_t hi, Pred pred)
{
    int64_t a = lo, b = hi + 1;
    while (a < b) {
        const int64_t mid = a + (b - a) / 2;
        if (pred(mid))
            b = mid;
        else
            a = mid + 1;
    }
    return a;
}

// The runs of pixels whose shells lie in first .. last - 1, in row order:
// left of the centre's column the shells fall along a row, right of it they
// grow, so each side holds one run at most.
std::vector<row_span> annulus_spans(int w, int h, int64_t cx, int64_t cy, int first, int last)
{
    std::vector<row_span> spans;
    for (int y = 0; y < h; y++) {
        const int64_t dy = cy - y;
        auto shell = [&](int64_t x) { return shell_of(cx - x, dy); };
        if (shell(std::clamp<int64_t>(cx, 0, w - 1)) >= last || std::max(shell(0), shell(w - 1)) < first) continue;
        if (const int64_t left_last = std::min<int64_t>(cx, w - 1); left_last >= 0) {
            const int64_t a = first_where(0, left_last, [&](int64_t x) { return shell(x) < last; });
            const int64_t b = first_where(0, left_last, [&](int64_t x) { return shell(x) < first; }) - 1;
            if (a <= b) spans.push_back({y, int(a), int(b), shell(a)});
        }
        if (const int64_t right_first = std::max<int64_t>(cx + 1, 0); right_first <= w - 1) {
            const int64_t a = first_where(right_first, w - 1, [&](int64_t x) { return shell(x) >= first; });
            const int64_t b = first_where(right_first, w - 1, [&](int64_t x) { return shell(x) >= last; }) - 1;
            if (a <= b) spans.push_back({y, int(a), int(b), shell(a)});
        }
    }
    return spans;
}

double mean_of(const radial_shell& s) { return s.count ? s.sum / s.count : 0.0; }
double sigma_of(const radial_shell& s) { return s.count > 1 ? std::sqrt(s.sum / (s.count - 1)) : 0.0; }

// The clipping passes over one chunk's shells first .. last - 1, whose
// means hold the plain means: each shell's valid pixels are met in row
// order, as one pass over the whole image would meet them.
void clip_chunk(const int32_t* B, int w, int h, int64_t cx, int64_t cy, int first, int last, radial_shell* shells)
{
    const std::vector<row_span> spans = annulus_spans(w, h, cx, cy, first, last);
    // One pass over the valid pixels: add(shell, value) for each.
    auto pass = [&](auto add) {
        for (int r = first; r < last; r++) shells[r].count = 0, shells[r].sum = 0.0;
        for (const row_span& span : spans) {
            const int32_t* row = B + int64_t(span.y) * w;
            walk_row(cx, cy, span.y, span.x0, span.x1, span.shell0, [&](int x, int64_t s) {
                if (row[x] > 0) add(shells[s], double(row[x]));
            });
        }
    };
    pass([](radial_shell& s, double v) { s.count++, s.sum += (v - s.mean) * (v - s.mean); });
    for (int r = first; r < last; r++) shells[r].sigma = sigma_of(shells[r]);
    pass([](radial_shell& s, double v) {
        if (v <= s.mean + 8 * s.sigma) s.count++, s.sum += v;
    });
    for (int r = first; r < last; r++) shells[r].mean = mean_of(shells[r]);
    pass([](radial_shell& s, double v) {
        if (v <= s.mean + 8 * s.sigma) s.count++, s.sum += (v - s.mean) * (v - s.mean);
    });
    for (int r = first; r < last; r++) shells[r].sigma = sigma_of(shells[r]);
    pass([](radial_shell& s, double v) {
        if (s.mean - 2 * s.sigma <= v && v <= s.mean + 2 * s.sigma) s.count++, s.sum += v;
    });
}

// Row y of dst from final_mean, through value(i, mean) for pixel index i.
template <typename Value>
void fill_row(const double* final_mean, int w, int64_t cx, int64_t cy, int y, int32_t* dst, Value value)
{
    const int64_t base = int64_t(y) * w;
    walk_row(cx, cy, y, 0, w - 1, shell_of(cx, cy - y),
             [&](int x, int64_t s) { dst[base + x] = value(base + x, final_mean[s]); });
}

template <typename Value>
void fill_rows(const double* final_mean, int w, int h, int64_t cx, int64_t cy, int32_t* dst, Value value)
{
#pragma omp parallel for num_threads(image_pass_threads(int64_t(w) * h)) schedule(static)
    for (int y = 0; y < h; y++) fill_row(final_mean, w, cx, cy, y, dst, value);
}

}  // namespace

void radial_shell_means(const int32_t* B, int w, int h, int64_t cx, int64_t cy, double* final_mean)
{
    std::vector<radial_shell> shells(shell_count, radial_shell{0, 0.0, 0.0, 0.0});
    if (int64_t(w) * h > 0) {
        const int threads = image_pass_threads(int64_t(w) * h);
        const std::vector<shell_tally> tally = tally_shells(B, w, h, cx, cy, threads);
        // The plain means from the integer sums: below 2^53 (a shell holds
        // fewer than 2^16 pixels), so exactly the double sums in any order.
        for (int r = 0; r < shell_count; r++) {
            shells[r].count = int(tally[r].valid);
            shells[r].sum = double(tally[r].sum);
            shells[r].mean = mean_of(shells[r]);
        }
        // The clipping sums squares in double precision, which depends on
        // the order: each shell stays with one thread, in row order.
        const std::vector<int> bounds = chunk_bounds(tally, threads > 1 ? 4 * threads : 1);
        const int chunks = int(bounds.size()) - 1;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
        for (int c = 0; c < chunks; c++) clip_chunk(B, w, h, cx, cy, bounds[c], bounds[c + 1], shells.data());
    }
    for (int r = 0; r < shell_count; r++) final_mean[r] = mean_of(shells[r]);
}

void apply_radial(const double* final_mean, const int32_t* src, int w, int h, int64_t cx, int64_t cy, int32_t* dst,
                  int mode, double fraction)
{
    const double f = double(float(fraction));
    if (mode == 0) {
        fill_rows(final_mean, w, h, cx, cy, dst, [](int64_t, double b) { return round_even_to_int(b); });
    } else if (mode == 9) {
        fill_rows(final_mean, w, h, cx, cy, dst, [src, f](int64_t i, double b) {
            return src[i] > 0 ? truncate_to_int(double(src[i]) - f * b) : 0;
        });
    } else if (mode == 10) {
        // The mean of the background over the image, summed in pixel order.
        double sum = 0.0;
        for (int y = 0; y < h; y++)
            walk_row(cx, cy, y, 0, w - 1, shell_of(cx, cy - y), [&](int, int64_t s) { sum += final_mean[s]; });
        const double M = sum / double(int64_t(w) * h);
        fill_rows(final_mean, w, h, cx, cy, dst, [src, f, M](int64_t i, double b) {
            return b == 0.0 ? src[i] : truncate_to_int(double(src[i]) * (f * (M / b - 1.0) + 1.0));
        });
    }
}
