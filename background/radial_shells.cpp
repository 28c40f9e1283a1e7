#include "background/radial_shells.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/float_to_int.h"
#include "core/image.h"
#include "core/parallel_blocks.h"
#include "core/widen_impl.h"  // image_pass_threads

namespace {

constexpr int shell_count = max_shell_radius + 1;

// A shell's statistic in the making: the pixels kept so far and the sum of
// their values or of their squared deviations; then its mean and sigma.
struct radial_shell {
    int64_t count;
    double sum, mean, sigma;
};

// Per shell, the count and (integer) sum of the values a pass keeps.
struct shell_tally {
    int64_t count, sum;
};

// The values a pass keeps, lo <= v <= hi, per shell.
struct shell_bounds {
    int64_t lo, hi;
};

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

// The work of one image: the valid values, each pixel's shell, the threads
// and their blocks of rows.
struct shell_image {
    const int32_t* B;
    const uint16_t* shell;
    int w, h, threads;
    item_run rows(int t) const { return contiguous_share(h, t, threads); }
};

// An integer floor or ceiling of a bound, held well inside the 64-bit range:
// an integer v satisfies v <= x exactly when v <= floor(x), and x <= v when
// ceil(x) <= v.
int64_t floor_bound(double x) { return int64_t(std::clamp(std::floor(x), -4.0e18, 4.0e18)); }
int64_t ceil_bound(double x) { return int64_t(std::clamp(std::ceil(x), -4.0e18, 4.0e18)); }

// One integer pass on all threads, each over its rows into a table of its
// own: count and sum of the valid values within each shell's bounds, and,
// with the table of thread t kept, how many of them each thread met. Integer
// sums: the totals are the same however the rows are cut. The returned
// table holds the totals; per_thread, when given, receives every table.
std::vector<shell_tally> integer_pass(const shell_image& im, const shell_bounds* bounds,
                                      std::vector<shell_tally>* per_thread = nullptr)
{
    std::vector<shell_tally> tables(size_t(im.threads) * shell_count, shell_tally{0, 0});
#pragma omp parallel num_threads(im.threads)
    {
        const int t = omp_get_thread_num();
        shell_tally* table = tables.data() + size_t(t) * shell_count;
        const item_run rows = im.rows(t);
        for (int64_t i = rows.begin * im.w; i < rows.end * im.w; i++) {
            const int32_t v = im.B[i];
            const int s = im.shell[i];
            const bool kept = v > 0 && v >= bounds[s].lo && v <= bounds[s].hi;
            table[s].count += kept;
            table[s].sum += kept ? v : 0;
        }
    }
    if (per_thread) *per_thread = tables;
    for (int t = 1; t < im.threads; t++)
        for (int r = 0; r < shell_count; r++) {
            tables[r].count += tables[size_t(t) * shell_count + r].count;
            tables[r].sum += tables[size_t(t) * shell_count + r].sum;
        }
    tables.resize(shell_count);
    return tables;
}

// Each shell's mean from an integer pass: its sum stays below 2^53 (a shell
// holds fewer than 2^16 pixels, each below 2^31), so the double sum of the
// same values in any order is this one.
void take_means(const std::vector<shell_tally>& tally, radial_shell* shells)
{
    for (int r = 0; r < shell_count; r++) {
        shells[r].count = tally[r].count;
        shells[r].sum = double(tally[r].sum);
        shells[r].mean = shells[r].count ? shells[r].sum / double(shells[r].count) : 0.0;
    }
}

// The valid pixels in shell order, each shell's in row order: a stable
// counting sort by shell chunk, so that a chunk's shells can be summed in
// row order by one thread. The values and their shells, and the first pixel
// of each chunk.
struct chunked_pixels {
    int32_t* value = nullptr;
    uint16_t* shell = nullptr;
    std::vector<int64_t> first;  // chunk c holds first[c] .. first[c + 1] - 1
    std::vector<int> bounds;     // chunk c holds the shells bounds[c] .. bounds[c + 1] - 1
    ~chunked_pixels()
    {
        std::free(value);
        std::free(shell);
    }
};

// Cuts the shells into chunks of about equal numbers of valid pixels, a few
// per thread, so that threads the system stops hold up little.
std::vector<int> chunk_bounds(const std::vector<shell_tally>& valid, int chunks)
{
    int64_t total = 0;
    for (const shell_tally& s : valid) total += s.count;
    std::vector<int> bounds{0};
    int64_t seen = 0;
    for (int r = 0; r < shell_count; r++) {
        seen += valid[r].count;
        if (int(bounds.size()) < chunks && seen * chunks >= total * int64_t(bounds.size())) bounds.push_back(r + 1);
    }
    if (bounds.back() != shell_count) bounds.push_back(shell_count);
    return bounds;
}

// Sorts the valid pixels into chunks; false when the room cannot be had.
bool sort_into_chunks(const shell_image& im, const std::vector<shell_tally>& per_thread,
                      const std::vector<shell_tally>& valid, chunked_pixels& out)
{
    out.bounds = chunk_bounds(valid, 4 * im.threads);
    const int chunks = int(out.bounds.size()) - 1;
    std::vector<int> chunk_of(shell_count);
    for (int c = 0; c < chunks; c++)
        for (int r = out.bounds[c]; r < out.bounds[c + 1]; r++) chunk_of[r] = c;
    // Where each thread's pixels of each chunk go: the chunks in order, in a
    // chunk the threads (so their rows) in order.
    std::vector<int64_t> next(size_t(im.threads) * chunks, 0);
    for (int t = 0; t < im.threads; t++)
        for (int r = 0; r < shell_count; r++) next[size_t(t) * chunks + chunk_of[r]] += per_thread[size_t(t) * shell_count + r].count;
    out.first.assign(size_t(chunks) + 1, 0);
    int64_t at = 0;
    for (int c = 0; c < chunks; c++) {
        out.first[c] = at;
        for (int t = 0; t < im.threads; t++) {
            const int64_t n = next[size_t(t) * chunks + c];
            next[size_t(t) * chunks + c] = at;
            at += n;
        }
    }
    out.first[chunks] = at;
    out.value = static_cast<int32_t*>(allocate_image_memory(int64_t(sizeof(int32_t)) * std::max<int64_t>(at, 1)));
    out.shell = static_cast<uint16_t*>(allocate_image_memory(int64_t(sizeof(uint16_t)) * std::max<int64_t>(at, 1)));
    if (!out.value || !out.shell) return false;
#pragma omp parallel num_threads(im.threads)
    {
        const int t = omp_get_thread_num();
        int64_t* place = next.data() + size_t(t) * chunks;
        const item_run rows = im.rows(t);
        for (int64_t i = rows.begin * im.w; i < rows.end * im.w; i++) {
            if (im.B[i] <= 0) continue;
            const int64_t k = place[chunk_of[im.shell[i]]]++;
            out.value[k] = im.B[i];
            out.shell[k] = im.shell[i];
        }
    }
    return true;
}

// A pass in pixel order within each shell: add(shell, v) for every valid
// pixel with v <= hi of its shell, through the chunks on all threads, or,
// without them, over the image on this thread.
template <typename Add>
void ordered_pass(const shell_image& im, const chunked_pixels* sorted, const shell_bounds* bounds, Add add)
{
    if (!sorted) {
        for (int64_t i = 0; i < int64_t(im.w) * im.h; i++) {
            const int32_t v = im.B[i];
            if (v > 0 && v <= bounds[im.shell[i]].hi) add(im.shell[i], v);
        }
        return;
    }
    const int chunks = int(sorted->first.size()) - 1;
#pragma omp parallel for num_threads(im.threads) schedule(dynamic, 1)
    for (int c = 0; c < chunks; c++)
        for (int64_t k = sorted->first[c]; k < sorted->first[c + 1]; k++) {
            const int32_t v = sorted->value[k];
            const int s = sorted->shell[k];
            if (v <= bounds[s].hi) add(s, v);
        }
}

// Each shell's sigma about its mean from the sum of squared deviations of
// the values an ordered pass kept (in double precision, in row order).
void take_sigmas(const shell_image& im, const chunked_pixels* sorted, const shell_bounds* bounds, radial_shell* shells)
{
    for (int r = 0; r < shell_count; r++) shells[r].count = 0, shells[r].sum = 0.0;
    ordered_pass(im, sorted, bounds, [shells](int s, int32_t value) {
        radial_shell& shell = shells[s];
        const double d = double(value) - shell.mean;
        shell.count++;
        shell.sum += d * d;
    });
    for (int r = 0; r < shell_count; r++) {
        const radial_shell& s = shells[r];
        shells[r].sigma = s.count > 1 ? std::sqrt(s.sum / double(s.count - 1)) : 0.0;
    }
}

// The clipping of every shell of the mapped image: plain mean and sigma,
// mean and sigma of the values up to mean + 8 sigma, mean of the values
// within 2 of those sigmas of it.
void clip_shells(const shell_image& im, double* final_mean)
{
    std::vector<radial_shell> shells(shell_count);
    std::vector<shell_bounds> bounds(shell_count, shell_bounds{1, INT64_MAX});
    std::vector<shell_tally> per_thread;
    const std::vector<shell_tally> valid = integer_pass(im, bounds.data(), &per_thread);
    chunked_pixels chunks;
    const chunked_pixels* sorted = nullptr;
    if (im.threads > 1 && sort_into_chunks(im, per_thread, valid, chunks)) sorted = &chunks;
    take_means(valid, shells.data());
    take_sigmas(im, sorted, bounds.data(), shells.data());
    for (int r = 0; r < shell_count; r++) bounds[r].hi = floor_bound(shells[r].mean + 8 * shells[r].sigma);
    take_means(integer_pass(im, bounds.data()), shells.data());
    for (int r = 0; r < shell_count; r++) bounds[r].hi = floor_bound(shells[r].mean + 8 * shells[r].sigma);
    take_sigmas(im, sorted, bounds.data(), shells.data());
    for (int r = 0; r < shell_count; r++)
        bounds[r] = {ceil_bound(shells[r].mean - 2 * shells[r].sigma), floor_bound(shells[r].mean + 2 * shells[r].sigma)};
    take_means(integer_pass(im, bounds.data()), shells.data());
    for (int r = 0; r < shell_count; r++) final_mean[r] = shells[r].mean;
}

// Every pixel of dst through value(pixel index, shell), on all threads.
template <typename Value>
void fill_pixels(const uint16_t* shell, int64_t n, int32_t* dst, Value value)
{
#pragma omp parallel for num_threads(image_pass_threads(n)) schedule(static)
    for (int64_t i = 0; i < n; i++) dst[i] = value(i, shell[i]);
}

}  // namespace

uint16_t* radial_shell_map(int w, int h, int64_t cx, int64_t cy)
{
    const int64_t n = int64_t(w) * h;
    auto* shell = static_cast<uint16_t*>(allocate_image_memory(int64_t(sizeof(uint16_t)) * std::max<int64_t>(n, 1)));
    if (!shell) return nullptr;
#pragma omp parallel for num_threads(image_pass_threads(n)) schedule(static)
    for (int y = 0; y < h; y++) {
        uint16_t* row = shell + int64_t(y) * w;
        walk_row(cx, cy, y, 0, w - 1, shell_of(cx, cy - y), [row](int x, int64_t s) { row[x] = uint16_t(s); });
    }
    return shell;
}

bool clipped_shell_means(const int32_t* B, const uint16_t* shell_map, int w, int h, double* final_mean)
{
    try {
        if (int64_t(w) * h > 0) {
            clip_shells(shell_image{B, shell_map, w, h, image_pass_threads(int64_t(w) * h)}, final_mean);
            return true;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::fill(final_mean, final_mean + shell_count, 0.0);
    return true;
}

bool radial_shell_means(const int32_t* B, int w, int h, int64_t cx, int64_t cy, double* final_mean)
{
    uint16_t* shell_map = radial_shell_map(w, h, cx, cy);
    const bool done = shell_map && clipped_shell_means(B, shell_map, w, h, final_mean);
    std::free(shell_map);
    return done;
}

void apply_radial(const double* final_mean, const uint16_t* shell_map, const int32_t* src, int w, int h,
                  int32_t* dst, int mode, double fraction)
{
    const int64_t n = int64_t(w) * h;
    const double f = double(float(fraction));
    if (mode == 0) {
        int32_t rounded[shell_count];
        for (int r = 0; r < shell_count; r++) rounded[r] = round_even_to_int(final_mean[r]);
        fill_pixels(shell_map, n, dst, [&rounded](int64_t, int s) { return rounded[s]; });
    } else if (mode == 9) {
        fill_pixels(shell_map, n, dst, [src, f, final_mean](int64_t i, int s) {
            return src[i] > 0 ? truncate_to_int(double(src[i]) - f * final_mean[s]) : 0;
        });
    } else if (mode == 10) {
        // The mean of the background over the image, summed in pixel order.
        double sum = 0.0;
        for (int64_t i = 0; i < n; i++) sum += final_mean[shell_map[i]];
        const double M = sum / double(n);
        fill_pixels(shell_map, n, dst, [src, f, M, final_mean](int64_t i, int s) {
            const double b = final_mean[s];
            return b == 0.0 ? src[i] : truncate_to_int(double(src[i]) * (f * (M / b - 1.0) + 1.0));
        });
    }
}
