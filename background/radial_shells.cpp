#include "background/radial_shells.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/float_to_int.h"
#include "core/image.h"
#include "core/parallel_blocks.h"

namespace {

constexpr int shell_count = max_shell_radius + 1;

// A shell's statistics in the making. An integer pass counts and sums the
// values it keeps (lo <= v <= hi) in two halves, alternate pixels going to
// alternate halves, so that neighbours in one shell do not wait for each
// other; a pass of squares sums the squared deviations from the mean in
// double precision, in pixel order.
struct radial_shell {
    double mean, sigma;
    int64_t lo, hi;
    int64_t count[2], total[2];
    int64_t squares_count;
    double squares;
};

// The mean of the values an integer pass kept: their sum stays below 2^53
// (a shell holds fewer than 2^16 pixels, each below 2^31), so the double
// sum of the same values in any order is this one.
void take_mean(radial_shell& s)
{
    const int64_t count = s.count[0] + s.count[1];
    s.mean = count ? double(s.total[0] + s.total[1]) / double(count) : 0.0;
}

void take_sigma(radial_shell& s)
{
    s.sigma = s.squares_count > 1 ? std::sqrt(s.squares / double(s.squares_count - 1)) : 0.0;
}

// An integer floor or ceiling of a bound, held well inside the 64-bit range:
// an integer v satisfies v <= x exactly when v <= floor(x), and x <= v when
// ceil(x) <= v.
int64_t floor_bound(double x) { return int64_t(std::clamp(std::floor(x), -4.0e18, 4.0e18)); }
int64_t ceil_bound(double x) { return int64_t(std::clamp(std::ceil(x), -4.0e18, 4.0e18)); }

// The clipping of the shells first .. last - 1, whose plain means are in
// place, over their valid pixels as each(add) hands them, add(value, shell),
// each shell's in row order: sigma; mean of the values up to mean + 8 sigma
// and their sigma; mean of the values within 2 of those sigmas of it.
template <typename Each>
void clip_shells(const Each& each, int first, int last, radial_shell* shells)
{
    auto squares = [&]() {
        for (int r = first; r < last; r++) shells[r].squares_count = 0, shells[r].squares = 0.0;
        each([shells](int32_t v, int s) {
            radial_shell& shell = shells[s];
            if (v > shell.hi) return;
            const double d = double(v) - shell.mean;
            shell.squares_count++;
            shell.squares += d * d;
        });
        for (int r = first; r < last; r++) take_sigma(shells[r]);
    };
    auto values = [&]() {
        for (int r = first; r < last; r++) {
            radial_shell& shell = shells[r];
            shell.count[0] = shell.count[1] = shell.total[0] = shell.total[1] = 0;
        }
        int half = 0;
        each([shells, &half](int32_t v, int s) {
            radial_shell& shell = shells[s];
            const bool kept = v >= shell.lo && v <= shell.hi;
            shell.count[half] += kept;
            shell.total[half] += kept ? v : 0;
            half ^= 1;
        });
        for (int r = first; r < last; r++) take_mean(shells[r]);
    };
    for (int r = first; r < last; r++) shells[r].lo = 1, shells[r].hi = INT64_MAX;
    squares();
    for (int r = first; r < last; r++) shells[r].hi = floor_bound(shells[r].mean + 8 * shells[r].sigma);
    values();
    for (int r = first; r < last; r++) shells[r].hi = floor_bound(shells[r].mean + 8 * shells[r].sigma);
    squares();
    for (int r = first; r < last; r++) {
        radial_shell& s = shells[r];
        s.lo = ceil_bound(s.mean - 2 * s.sigma), s.hi = floor_bound(s.mean + 2 * s.sigma);
    }
    values();
}

// The valid pixels in chunks of shells, each chunk's in row order: a stable
// counting sort by chunk, so that one thread can clip a chunk's shells alone.
struct chunked_pixels {
    int32_t* value = nullptr;
    uint16_t* shell = nullptr;
    std::vector<int> bounds;     // chunk c holds the shells bounds[c] .. bounds[c + 1] - 1
    std::vector<int64_t> first;  // and the pixels first[c] .. first[c + 1] - 1
    chunked_pixels() = default;
    chunked_pixels(const chunked_pixels&) = delete;
    ~chunked_pixels()
    {
        std::free(value);
        std::free(shell);
    }
};

// The rows of an image cut into one block per thread, in thread order. The
// blocks, not the team, fix the cut: a loop over the blocks covers them all
// even where OpenMP gives fewer threads than asked (OMP_THREAD_LIMIT,
// OMP_DYNAMIC), and the sort places each block's pixels by that block's count.
struct image_rows {
    const int32_t* B;
    const uint16_t* shell;
    int w, h, threads;
    int64_t begin(int t) const { return contiguous_share(h, t, threads).begin * w; }
    int64_t end(int t) const { return contiguous_share(h, t, threads).end * w; }
};

// Each thread's count of the valid pixels of each shell in its rows, and
// each shell's count and sum over all of them (into shells, with the plain
// means). Integer sums: any cut of the rows gives the same totals.
std::vector<int64_t> tally_shells(const image_rows& im, radial_shell* shells)
{
    std::vector<int64_t> counts(size_t(im.threads) * shell_count, 0), sums(counts.size(), 0);
#pragma omp parallel for num_threads(im.threads) schedule(static, 1)
    for (int t = 0; t < im.threads; t++) {
        int64_t* count = counts.data() + size_t(t) * shell_count;
        int64_t* sum = sums.data() + size_t(t) * shell_count;
        for (int64_t i = im.begin(t); i < im.end(t); i++) {
            const int32_t v = im.B[i];
            count[im.shell[i]] += v > 0;
            sum[im.shell[i]] += v > 0 ? v : 0;
        }
    }
    for (int r = 0; r < shell_count; r++) {
        radial_shell& s = shells[r];
        s.count[0] = s.total[0] = s.count[1] = s.total[1] = 0;
        for (int t = 0; t < im.threads; t++) {
            s.count[0] += counts[size_t(t) * shell_count + r];
            s.total[0] += sums[size_t(t) * shell_count + r];
        }
        take_mean(s);
    }
    return counts;
}

// Chunks of about equal numbers of valid pixels, several per thread so that
// a thread the system stops holds up little.
std::vector<int> chunk_bounds(const radial_shell* shells, int chunks)
{
    int64_t total = 0;
    for (int r = 0; r < shell_count; r++) total += shells[r].count[0];
    std::vector<int> bounds{0};
    int64_t seen = 0;
    for (int r = 0; r < shell_count; r++) {
        seen += shells[r].count[0];
        if (int(bounds.size()) < chunks && seen * chunks >= total * int64_t(bounds.size())) bounds.push_back(r + 1);
    }
    if (bounds.back() != shell_count) bounds.push_back(shell_count);
    return bounds;
}

// Sorts the valid pixels into chunks, on all threads; false when the room
// cannot be had. thread_counts: each thread's valid pixels per shell.
bool sort_into_chunks(const image_rows& im, const radial_shell* shells, const std::vector<int64_t>& thread_counts,
                      chunked_pixels& out)
{
    out.bounds = chunk_bounds(shells, 8 * im.threads);
    const int chunks = int(out.bounds.size()) - 1;
    std::vector<int> chunk_of(shell_count);
    for (int c = 0; c < chunks; c++)
        for (int r = out.bounds[c]; r < out.bounds[c + 1]; r++) chunk_of[r] = c;
    // Where each thread's pixels of each chunk go: the chunks in order, in a
    // chunk the threads, and so their rows, in order.
    std::vector<int64_t> next(size_t(im.threads) * chunks, 0);
    for (int t = 0; t < im.threads; t++)
        for (int r = 0; r < shell_count; r++)
            next[size_t(t) * chunks + chunk_of[r]] += thread_counts[size_t(t) * shell_count + r];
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
    const int64_t room = std::max<int64_t>(at, 1);
    out.value = static_cast<int32_t*>(allocate_image_memory(int64_t(sizeof(int32_t)) * room));
    out.shell = static_cast<uint16_t*>(allocate_image_memory(int64_t(sizeof(uint16_t)) * room));
    if (!out.value || !out.shell) return false;
#pragma omp parallel for num_threads(im.threads) schedule(static, 1)
    for (int t = 0; t < im.threads; t++) {
        int64_t* place = next.data() + size_t(t) * chunks;
        for (int64_t i = im.begin(t); i < im.end(t); i++) {
            if (im.B[i] <= 0) continue;
            const int64_t k = place[chunk_of[im.shell[i]]]++;
            out.value[k] = im.B[i];
            out.shell[k] = im.shell[i];
        }
    }
    return true;
}

// The shells of the image clipped: chunk by chunk on all threads over the
// sorted pixels, or on this thread over the image itself.
void clip_image(const image_rows& im, double* final_mean)
{
    std::vector<radial_shell> table(shell_count);
    radial_shell* shells = table.data();
    const std::vector<int64_t> thread_counts = tally_shells(im, shells);
    chunked_pixels sorted;
    if (im.threads > 1 && sort_into_chunks(im, shells, thread_counts, sorted)) {
        const int chunks = int(sorted.bounds.size()) - 1;
#pragma omp parallel for num_threads(im.threads) schedule(dynamic, 1)
        for (int c = 0; c < chunks; c++) {
            const int64_t begin = sorted.first[c], end = sorted.first[c + 1];
            auto each = [&sorted, begin, end](auto add) {
                for (int64_t k = begin; k < end; k++) add(sorted.value[k], sorted.shell[k]);
            };
            clip_shells(each, sorted.bounds[c], sorted.bounds[c + 1], shells);
        }
    } else {
        const int64_t n = int64_t(im.w) * im.h;
        auto each = [&im, n](auto add) {
            for (int64_t i = 0; i < n; i++)
                if (im.B[i] > 0) add(im.B[i], im.shell[i]);
        };
        clip_shells(each, 0, shell_count, shells);
    }
    for (int r = 0; r < shell_count; r++) final_mean[r] = shells[r].mean;
}

// Row y of the map: two walkers, one from each end of the row's halves, so
// that neither waits on the other's shell steps.
void map_row(int w, int64_t cx, int64_t cy, int y, uint16_t* row)
{
    const int64_t dy = cy - y, dy2 = dy * dy;
    const int half = w / 2;
    int64_t a = shell_of(cx, dy), b = shell_of(cx - half, dy);
    for (int x = 0; x < half; x++) {
        const int64_t da = cx - x, db = cx - (x + half);
        a = step_shell(a, da * da + dy2);
        b = step_shell(b, db * db + dy2);
        row[x] = uint16_t(a);
        row[x + half] = uint16_t(b);
    }
    if (w % 2) row[w - 1] = uint16_t(shell_of(cx - (w - 1), dy));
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
    for (int y = 0; y < h; y++) map_row(w, cx, cy, y, shell + int64_t(y) * w);
    return shell;
}

bool clipped_shell_means(const int32_t* B, const uint16_t* shell_map, int w, int h, double* final_mean)
{
    const int64_t n = int64_t(w) * h;
    if (n <= 0) {
        std::fill(final_mean, final_mean + shell_count, 0.0);
        return true;
    }
    try {
        clip_image(image_rows{B, shell_map, w, h, image_pass_threads(n)}, final_mean);
    } catch (const std::bad_alloc&) {
        return false;
    }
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
