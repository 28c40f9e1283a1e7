#include "background/radial_shells.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <new>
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

// Chunks of shells: a few per thread, so that threads the system stops hold
// up little, and of about chunk_pixels pixels at most, whose gathered values
// stay in the caches through the passes.
int chunk_count(const std::vector<shell_tally>& tally, int threads)
{
    constexpr int64_t chunk_pixels = int64_t(1) << 18;
    int64_t total = 0;
    for (const shell_tally& s : tally) total += s.pixels;
    return int(std::clamp<int64_t>((total + chunk_pixels - 1) / chunk_pixels, threads > 1 ? 4 * threads : 1, shell_count));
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

// floor(sqrt(q)) for q >= 0.
int64_t isqrt(int64_t q)
{
    int64_t r = int64_t(std::sqrt(double(q)));
    while (r * r > q) r--;
    while ((r + 1) * (r + 1) <= q) r++;
    return r;
}

// The runs of pixels whose shells lie in first .. last - 1, in row order.
// By the bounds of step_shell those are the pixels with
// first^2 - first < dx^2 + dy^2 <= last^2 - last (every d2 >= 0 for shell 0):
// on each row, dx runs over a .. b on either side of the centre, one run
// when the two meet at dx = 0.
std::vector<row_span> annulus_spans(int w, int h, int64_t cx, int64_t cy, int first, int last)
{
    const int64_t lower = first > 0 ? int64_t(first) * first - first : -1;
    const int64_t upper = int64_t(last) * last - last;
    std::vector<row_span> spans;
    auto add = [&](int y, int64_t x0, int64_t x1) {
        x0 = std::max<int64_t>(x0, 0), x1 = std::min<int64_t>(x1, w - 1);
        if (x0 <= x1) spans.push_back({y, int(x0), int(x1), shell_of(cx - x0, cy - y)});
    };
    for (int y = 0; y < h; y++) {
        const int64_t dy2 = (cy - y) * (cy - y);
        if (upper - dy2 < 0) continue;
        const int64_t b = isqrt(upper - dy2), a = lower - dy2 < 0 ? 0 : isqrt(lower - dy2) + 1;
        if (a > b) continue;
        if (a == 0) {
            add(y, cx - b, cx + b);
        } else {
            add(y, cx - b, cx - a);
            add(y, cx + a, cx + b);
        }
    }
    return spans;
}

double mean_of(const radial_shell& s) { return s.count ? s.sum / s.count : 0.0; }
double sigma_of(const radial_shell& s) { return s.count > 1 ? std::sqrt(s.sum / (s.count - 1)) : 0.0; }

// A valid pixel of a chunk: its value and shell.
struct shell_pixel {
    int32_t value, shell;
};

// The valid pixels of a chunk's spans, in row order, into pixels (its room
// reused). Each span lies on another row: its first bytes are asked for a
// few spans ahead, which the prefetchers cannot foresee.
void gather_chunk(const int32_t* B, int w, int64_t cx, int64_t cy, const std::vector<row_span>& spans,
                  std::vector<shell_pixel>& pixels)
{
    constexpr size_t ahead = 8;      // spans between a span's prefetch and its reading
    constexpr int line_values = 16;  // values of a 64-byte cache line
    auto prefetch = [&](const row_span& span) {
        const int32_t* row = B + int64_t(span.y) * w;
        for (int x = span.x0; x <= span.x1; x += line_values) __builtin_prefetch(row + x);
        __builtin_prefetch(row + span.x1);
    };
    for (size_t k = 0; k < std::min(ahead, spans.size()); k++) prefetch(spans[k]);
    pixels.clear();
    for (size_t k = 0; k < spans.size(); k++) {
        if (k + ahead < spans.size()) prefetch(spans[k + ahead]);
        const row_span& span = spans[k];
        const int32_t* row = B + int64_t(span.y) * w;
        walk_row(cx, cy, span.y, span.x0, span.x1, span.shell0, [&](int x, int64_t s) {
            if (row[x] > 0) pixels.push_back({row[x], int32_t(s)});
        });
    }
}

// The clipping passes over one chunk's shells first .. last - 1, whose
// means hold the plain means. Each shell's valid pixels are met in row
// order, as one pass over the whole image would meet them; the sums of
// values are integers below 2^53 (exact in double precision in any order)
// and run in 64-bit integers, the sums of squares in double precision.
void clip_chunk(const std::vector<shell_pixel>& pixels, int first, int last, radial_shell* shells)
{
    std::vector<int64_t> sums(size_t(last - first));
    int64_t* sum = sums.data() - first;
    auto squares = [&](auto keep) {
        for (int r = first; r < last; r++) shells[r].count = 0, shells[r].sum = 0.0;
        for (const shell_pixel& p : pixels) {
            radial_shell& s = shells[p.shell];
            const double v = p.value, d = v - s.mean;
            if (keep(s, v)) s.count++, s.sum += d * d;
        }
        for (int r = first; r < last; r++) shells[r].sigma = sigma_of(shells[r]);
    };
    auto values = [&](auto keep) {
        for (int r = first; r < last; r++) shells[r].count = 0, sum[r] = 0;
        for (const shell_pixel& p : pixels) {
            radial_shell& s = shells[p.shell];
            const bool kept = keep(s, double(p.value));
            s.count += kept;
            sum[p.shell] += kept ? p.value : 0;
        }
        for (int r = first; r < last; r++) shells[r].sum = double(sum[r]), shells[r].mean = mean_of(shells[r]);
    };
    squares([](const radial_shell&, double) { return true; });
    values([](const radial_shell& s, double v) { return v <= s.mean + 8 * s.sigma; });
    squares([](const radial_shell& s, double v) { return v <= s.mean + 8 * s.sigma; });
    values([](const radial_shell& s, double v) { return s.mean - 2 * s.sigma <= v && v <= s.mean + 2 * s.sigma; });
}

// Every pixel of dst through value(pixel index, shell), the rows on all threads.
template <typename Value>
void fill_rows(int w, int h, int64_t cx, int64_t cy, int32_t* dst, Value value)
{
#pragma omp parallel for num_threads(image_pass_threads(int64_t(w) * h)) schedule(static)
    for (int y = 0; y < h; y++) {
        const int64_t base = int64_t(y) * w;
        walk_row(cx, cy, y, 0, w - 1, shell_of(cx, cy - y),
                 [&](int x, int64_t s) { dst[base + x] = value(base + x, s); });
    }
}

// The shells' plain means from the tally, then the clipping, each chunk of
// shells on one thread; false when a thread's room could not be had.
bool clip_shells(const int32_t* B, int w, int h, int64_t cx, int64_t cy, radial_shell* shells)
{
    const int threads = image_pass_threads(int64_t(w) * h);
    const std::vector<shell_tally> tally = tally_shells(B, w, h, cx, cy, threads);
    // The plain means from the integer sums: below 2^53 (a shell holds fewer
    // than 2^16 pixels), so exactly the double sums in any order.
    for (int r = 0; r < shell_count; r++) {
        shells[r].count = int(tally[r].valid);
        shells[r].sum = double(tally[r].sum);
        shells[r].mean = mean_of(shells[r]);
    }
    // The sums of squares depend on the order: each shell stays with one
    // thread, which meets its pixels in row order.
    const std::vector<int> bounds = chunk_bounds(tally, chunk_count(tally, threads));
    const int chunks = int(bounds.size()) - 1;
    int64_t room = 0;  // valid pixels of the largest chunk
    for (int c = 0; c < chunks; c++) {
        int64_t valid = 0;
        for (int r = bounds[c]; r < bounds[c + 1]; r++) valid += tally[r].valid;
        room = std::max(room, valid);
    }
    std::atomic<bool> failed{false};
#pragma omp parallel num_threads(threads)
    {
        std::vector<shell_pixel> pixels;
#pragma omp for schedule(dynamic, 1)
        for (int c = 0; c < chunks; c++) {
            if (failed.load(std::memory_order_relaxed)) continue;
            try {
                pixels.reserve(size_t(room));
                gather_chunk(B, w, cx, cy, annulus_spans(w, h, cx, cy, bounds[c], bounds[c + 1]), pixels);
                clip_chunk(pixels, bounds[c], bounds[c + 1], shells);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
    }
    return !failed;
}

}  // namespace

bool radial_shell_means(const int32_t* B, int w, int h, int64_t cx, int64_t cy, double* final_mean)
{
    std::vector<radial_shell> shells;
    try {
        shells.assign(shell_count, radial_shell{0, 0.0, 0.0, 0.0});
        if (int64_t(w) * h > 0 && !clip_shells(B, w, h, cx, cy, shells.data())) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int r = 0; r < shell_count; r++) final_mean[r] = mean_of(shells[r]);
    return true;
}

void apply_radial(const double* final_mean, const int32_t* src, int w, int h, int64_t cx, int64_t cy, int32_t* dst,
                  int mode, double fraction)
{
    const double f = double(float(fraction));
    if (mode == 0) {
        int32_t rounded[shell_count];
        for (int r = 0; r < shell_count; r++) rounded[r] = round_even_to_int(final_mean[r]);
        fill_rows(w, h, cx, cy, dst, [&rounded](int64_t, int64_t s) { return rounded[s]; });
    } else if (mode == 9) {
        fill_rows(w, h, cx, cy, dst, [src, f, final_mean](int64_t i, int64_t s) {
            return src[i] > 0 ? truncate_to_int(double(src[i]) - f * final_mean[s]) : 0;
        });
    } else if (mode == 10) {
        // The mean of the background over the image, summed in pixel order.
        double sum = 0.0;
        for (int y = 0; y < h; y++)
            walk_row(cx, cy, y, 0, w - 1, shell_of(cx, cy - y), [&](int, int64_t s) { sum += final_mean[s]; });
        const double M = sum / double(int64_t(w) * h);
        fill_rows(w, h, cx, cy, dst, [src, f, M, final_mean](int64_t i, int64_t s) {
            const double b = final_mean[s];
            return b == 0.0 ? src[i] : truncate_to_int(double(src[i]) * (f * (M / b - 1.0) + 1.0));
        });
    }
}
