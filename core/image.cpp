#include "core/image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/checked_size.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/widen_impl.h"

image_record main_image = {};
image_record mar2 = {};

namespace {

int64_t idata_capacity = 0;         // values main_image.Idata holds
int64_t tmp_idata_capacity = 0;     // values mar2.Idata holds

constexpr int64_t huge_page_bytes = int64_t(2) << 20;  // a transparent huge page

// Direct I/O needs page-aligned buffers (a huge-page buffer is that too).
int32_t* allocate_values(int64_t count)
{
    int64_t bytes = 0;
    if (!checked_size({count, 4}, max_buffer_bytes, bytes)) return nullptr;
    if (!o_direct) return static_cast<int32_t*>(allocate_image_memory(bytes));
    long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) page = 4096;
    if (debug || verbose) trace("Memory Pagesize: %ld bytes\n", page);
    return static_cast<int32_t*>(allocate_image_memory(bytes, page));
}

int grow_values(int32_t*& buffer, int64_t& capacity, int64_t count, const char* what)
{
    if (capacity >= count) return 1;
    if (debug)
        trace("Alloc: %lld bytes for %s size=%lld prev_size=%lld\n",
                     static_cast<long long>(count * 4), what, static_cast<long long>(count),
                     static_cast<long long>(capacity));
    std::free(buffer);
    buffer = allocate_values(count);
    if (!buffer) {
        report_message("Error: not enough memory for %lld bytes", static_cast<long long>(count * 4));
        capacity = 0;
        return -1;
    }
    capacity = count;
    return 1;
}

constexpr int u16_bins = 65536;  // one bin per unsigned 16-bit value

// The widening's own histograms, two a thread but one for thread 0, which
// counts its other half into the caller's bins: table 2t + k - 1 is thread
// t's table k. Kept on huge pages for the life of the process: on small pages
// each thread's first touch of its two tables costs more than its counting.
int32_t* thread_tables = nullptr;  // table_count tables of u16_bins counts
int table_count = 0;               // tables thread_tables holds

// Room for the tables of threads threads; false when it cannot be had.
bool reserve_thread_tables(int threads)
{
    const int need = 2 * threads - 1;
    if (table_count >= need) return true;
    std::free(thread_tables);
    table_count = 0;
    const int64_t bytes = int64_t(need) * u16_bins * int64_t(sizeof(int32_t));
    thread_tables = static_cast<int32_t*>(allocate_image_memory(std::max(bytes, huge_page_bytes)));
    if (!thread_tables) return false;
    table_count = need;
    return true;
}

// One thread's share of a widening with histogram; written only by that thread.
struct widen_tally {
    int used = 0;         // the thread widened a run and its tables hold counts
    int32_t lo = 65535;   // smallest value seen
    int32_t hi = 0;       // largest value seen
    int64_t sum = 0;      // sum of the values seen
};

// Widens n values of in to out, counting them into the two tables (alternate
// values, so that a run of equal values does not wait on one counter) and
// tally. In steps of a few thousand values: one vectorised loop widens and
// finds minimum, maximum and sum, then the counts come from the cached values.
// With TwoTables false every value is counted into even and odd is not used.
template <bool TwoTables>
void widen_u16_run(const unsigned char* __restrict in, int32_t* __restrict out, int64_t n,
                   int32_t* __restrict even, int32_t* __restrict odd, widen_tally& tally)
{
    constexpr int64_t step = 4096;
    int32_t lo = tally.lo, hi = tally.hi;
    int64_t sum = tally.sum;
    for (int64_t at = 0; at < n; at += step) {
        const int64_t m = std::min(step, n - at);
        const unsigned char* from = in + 2 * at;
        int32_t* to = out + at;
        uint32_t step_sum = 0;  // at most 4096 x 65535: no overflow
#pragma omp simd reduction(min : lo) reduction(max : hi) reduction(+ : step_sum)
        for (int64_t i = 0; i < m; i++) {
            uint16_t v;
            std::memcpy(&v, from + 2 * i, 2);
            to[i] = v;
            lo = std::min<int32_t>(lo, v);
            hi = std::max<int32_t>(hi, v);
            step_sum += v;
        }
        sum += step_sum;
        int64_t i = 0;
        if constexpr (TwoTables) {
            for (; i + 2 <= m; i += 2) {
                even[to[i]]++;
                odd[to[i + 1]]++;
            }
        }
        for (; i < m; i++) even[to[i]]++;
    }
    tally.lo = lo;
    tally.hi = hi;
    tally.sum = sum;
}

int32_t* thread_table(int t, int k) { return thread_tables + int64_t(2 * t + k - 1) * u16_bins; }

// Adds the tables of the threads that took part into bins, each thread a run of bins.
void add_thread_bins(int32_t* bins, const widen_tally* tallies, int threads)
{
#pragma omp parallel num_threads(threads)
    {
        const item_run run = contiguous_share(u16_bins, omp_get_thread_num(), omp_get_num_threads());
        for (int t = 0; t < threads; t++) {
            if (!tallies[t].used) continue;
            for (int k = t == 0 ? 1 : 0; k < 2; k++) {
                const int32_t* table = thread_table(t, k);
                for (int64_t b = run.begin; b < run.end; b++) bins[b] += table[b];
            }
        }
    }
}

}  // namespace

void* allocate_image_memory(int64_t bytes, int64_t alignment)
{
    if (bytes >= huge_page_bytes) {
        // Whole huge pages, so the last one is not shared with other data;
        // the advice is only advice: refused, the buffer keeps small pages.
        const int64_t rounded = (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
        void* p = nullptr;
        if (rounded < bytes || posix_memalign(&p, size_t(huge_page_bytes), size_t(rounded)) != 0)
            return nullptr;
        madvise(p, size_t(rounded), MADV_HUGEPAGE);
        return p;
    }
    const size_t size = bytes > 0 ? size_t(bytes) : 1;
    if (alignment <= 1) return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, size_t(alignment), size) == 0 ? p : nullptr;
}

int alloc_idata(int64_t count) { return grow_values(main_image.Idata, idata_capacity, count, "Idata"); }

int alloc_tmp_idata(int64_t count)
{
    return grow_values(mar2.Idata, tmp_idata_capacity, count, "tmp Idata");
}

void widen_u16_histogram(void* data, int64_t count, int32_t* min, int32_t* max, float* mean,
                         int32_t* bins)
{
    std::fill(bins, bins + u16_bins, 0);
    bins[u16_bins] = -1;
    hist_offset = 0.0;
    hist_factor = 1.0;
    if (count <= 0) {
        *min = *max = 0;
        *mean = 0.0f;
        return;
    }
    // Without room for the tables one thread counts everything into bins.
    int threads = image_pass_threads(count);
    const bool tables = reserve_thread_tables(threads);
    if (!tables) threads = 1;
    widen_tally tallies[widen_detail::max_threads];
    // Thread 0 counts into bins and one table, the others into two tables.
    auto block = [&](const unsigned char* __restrict in, int32_t* __restrict out, int64_t n, int t) {
        widen_tally& tally = tallies[t];
        if (!tables) {
            tally.used = 1;
            widen_u16_run<false>(in, out, n, bins, nullptr, tally);
            return;
        }
        int32_t* even = t == 0 ? bins : thread_table(t, 0);
        int32_t* odd = thread_table(t, 1);
        if (!tally.used) {
            if (t > 0) std::fill(even, even + u16_bins, 0);
            std::fill(odd, odd + u16_bins, 0);
        }
        tally.used = 1;
        widen_u16_run<true>(in, out, n, even, odd, tally);
    };
    widen_blocks<uint16_t>(static_cast<int32_t*>(data), count, threads, block);

    widen_tally total;
    for (int t = 0; t < threads; t++) {
        if (!tallies[t].used) continue;
        total.lo = std::min(total.lo, tallies[t].lo);
        total.hi = std::max(total.hi, tallies[t].hi);
        total.sum += tallies[t].sum;
    }
    if (tables) add_thread_bins(bins, tallies, threads);
    *min = total.lo;
    *max = total.hi;
    *mean = static_cast<float>(double(total.sum) / double(count));
}

int64_t idata_capacity_now() { return idata_capacity; }
int64_t tmp_idata_capacity_now() { return tmp_idata_capacity; }

int data_min = 0;
int data_max = 0;
float image_mean = 0.0f;
double hist_offset = 0.0;
double hist_factor = 1.0;
histogram image_histogram = {};
double image_hist_offset = 0.0;
double image_hist_factor = 1.0;
int fast_stats = 0;
int minval = 0;
float padsmooth_sigma = 0.0f;
