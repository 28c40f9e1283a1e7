#include "core/image.h"

#include <omp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/checked_size.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "core/widen_impl.h"

// No start snapshot here: the two records, their buffers' capacities and the
// statistics below are the last image's, written whole by every load before
// anything reads them (image_loaded, reset with the display settings, says
// whether there is one), and the buffers are kept for the process so that the
// next load of the same size reuses them; clearing them on a reset would lose
// the buffers without freeing them.
image_record main_image = {};
image_record incoming_image = {};
image_record mar2 = {};

namespace {

int64_t idata_capacity = 0;         // values main_image.Idata holds
int64_t incoming_capacity = 0;      // values incoming_image.Idata holds
int64_t tmp_idata_capacity = 0;     // values mar2.Idata holds
const image_record* group_first = nullptr;  // the first frame's record while a group's further frames are read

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

// The counting passes' own histograms, two a thread but one for thread 0,
// which counts its other half into the caller's bins (table 2t + k - 1 is
// thread t's table k), followed by each thread's staging area for the
// reading pass. Kept on huge pages for the life of the process: on small
// pages each thread's first touch of its tables costs more than its counting.
constexpr int64_t stage_bytes = int64_t(64) << 10;  // bytes a reading thread takes from the file at a time
int32_t* thread_tables = nullptr;  // the tables, then the staging areas
int reserved_threads = 0;          // threads thread_tables serves

int64_t tables_of(int threads) { return 2 * int64_t(threads) - 1; }

// Room for the tables of threads threads; false when it cannot be had.
bool reserve_thread_tables(int threads)
{
    if (reserved_threads >= threads) return true;
    std::free(thread_tables);
    reserved_threads = 0;
    const int64_t bytes = tables_of(threads) * u16_bins * int64_t(sizeof(int32_t)) + threads * stage_bytes;
    thread_tables = static_cast<int32_t*>(allocate_image_memory(std::max(bytes, huge_page_bytes)));
    if (!thread_tables) return false;
    reserved_threads = threads;
    return true;
}

unsigned char* thread_stage(int t)
{
    return reinterpret_cast<unsigned char*>(thread_tables + tables_of(reserved_threads) * u16_bins) + t * stage_bytes;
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

// One counting pass over unsigned 16-bit values: the runs of each thread go
// through count, which widens them and counts them into the thread's tables;
// finish adds everything up.
struct u16_census {
    int32_t* bins;  // the caller's 65537 bins
    int threads;    // threads of the pass
    bool tables;    // the threads' own tables are there; else one thread counts into bins alone
    widen_tally tallies[widen_detail::max_threads];

    u16_census(int32_t* into, int64_t count) : bins(into), threads(image_pass_threads(count))
    {
        tables = reserve_thread_tables(threads);
        if (!tables) threads = 1;
    }

    // Thread 0 counts into bins and one table, the others into two tables.
    void count(const unsigned char* __restrict in, int32_t* __restrict out, int64_t n, int t)
    {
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
    }

    void finish(int64_t count, int32_t* min, int32_t* max, float* mean);
};

constexpr int64_t bins_per_run = 4096;  // bins a thread adds up at a time

// Adds the tables of the threads that took part into bins, a run of bins at a time.
void add_thread_bins(int32_t* bins, const widen_tally* tallies, int threads)
{
    for_each_run(u16_bins, bins_per_run, threads, [&](int64_t begin, int64_t end, int) {
        for (int t = 0; t < threads; t++) {
            if (!tallies[t].used) continue;
            for (int k = t == 0 ? 1 : 0; k < 2; k++) {
                const int32_t* table = thread_table(t, k);
                for (int64_t b = begin; b < end; b++) bins[b] += table[b];
            }
        }
    });
}

void u16_census::finish(int64_t count, int32_t* min, int32_t* max, float* mean)
{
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

// Empties bins for a counting pass with the identity binning; false (with
// min, max and mean 0) when there is nothing to count.
bool start_census(int64_t count, int32_t* min, int32_t* max, float* mean, int32_t* bins)
{
    std::fill(bins, bins + u16_bins, 0);
    bins[u16_bins] = -1;
    hist_offset = 0.0;
    hist_factor = 1.0;
    if (count > 0) return true;
    *min = *max = 0;
    *mean = 0.0f;
    return false;
}

// Reads bytes bytes at offset of fd into to; false at an error or the file's end.
bool read_at(int fd, unsigned char* to, int64_t bytes, int64_t offset)
{
    while (bytes > 0) {
        const ssize_t n = pread(fd, to, size_t(bytes), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        bytes -= n;
        offset += n;
    }
    return true;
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

bool grows_own_idata(const image_record& record) { return &record == &main_image || &record == &incoming_image; }

int alloc_record_idata(image_record& record, int64_t count)
{
    if (&record == &main_image) return alloc_idata(count);
    if (&record == &incoming_image) return grow_values(incoming_image.Idata, incoming_capacity, count, "Idata");
    return -1;
}

const image_record& first_frame_record() { return group_first ? *group_first : main_image; }

void set_first_frame_record(const image_record* record) { group_first = record; }

int64_t idata_capacity_of(const image_record& record)
{
    if (&record == &main_image) return idata_capacity;
    if (&record == &incoming_image) return incoming_capacity;
    if (&record == &mar2) return tmp_idata_capacity;
    if (!record.Idata) return 0;
    const image_record& first = first_frame_record();
    return int64_t(first.total_pixels_x) * first.total_pixels_y;
}

void take_incoming_image()
{
    std::memcpy(header_area(main_image), header_area(incoming_image), image_header_area_bytes);
    std::swap(main_image.Idata, incoming_image.Idata);
    std::swap(idata_capacity, incoming_capacity);
    std::free(main_image.orig_idata);
    main_image.orig_idata = incoming_image.orig_idata;
    incoming_image.orig_idata = nullptr;
}

void widen_u16_histogram(void* data, int64_t count, int32_t* min, int32_t* max, float* mean,
                         int32_t* bins)
{
    if (!start_census(count, min, max, mean, bins)) return;
    u16_census census(bins, count);
    widen_blocks<uint16_t>(static_cast<int32_t*>(data), count, census.threads,
                           [&census](const unsigned char* in, int32_t* out, int64_t n, int t) {
                               census.count(in, out, n, t);
                           });
    census.finish(count, min, max, mean);
}

int read_u16_histogram(int fd, int64_t offset, int32_t* data, int64_t count, int32_t* min, int32_t* max,
                       float* mean, int32_t* bins)
{
    if (!start_census(count, min, max, mean, bins)) return 1;
    u16_census census(bins, count);
    // Each thread takes the next stage's worth of values until none is left,
    // so a thread the system stops holds up no other.
    const int64_t per_stage = stage_bytes / 2, stages = (count + per_stage - 1) / per_stage;
    std::atomic<int64_t> next{0};
    std::atomic<bool> failed{false};
    auto take_stages = [&](int t, unsigned char* stage) {
        for (int64_t j; !failed.load(std::memory_order_relaxed) &&
                        (j = next.fetch_add(1, std::memory_order_relaxed)) < stages;) {
            const int64_t begin = j * per_stage, n = std::min(per_stage, count - begin);
            if (!read_at(fd, stage, 2 * n, offset + 2 * begin)) {
                failed = true;
                return;
            }
            census.count(stage, data + begin, n, t);
        }
    };
    if (!census.tables) {
        unsigned char stage[16384];  // one thread without the huge-page staging areas
        for (int64_t at = 0; at < count && !failed; at += int64_t(sizeof stage) / 2) {
            const int64_t n = std::min(int64_t(sizeof stage) / 2, count - at);
            if (!read_at(fd, stage, 2 * n, offset + 2 * at)) failed = true;
            else census.count(stage, data + at, n, 0);
        }
    } else if (census.threads == 1) {
        take_stages(0, thread_stage(0));
    } else {
#pragma omp parallel num_threads(census.threads)
        take_stages(omp_get_thread_num(), thread_stage(omp_get_thread_num()));
    }
    if (failed) return -1;
    census.finish(count, min, max, mean);
    return 1;
}

int64_t idata_capacity_now() { return idata_capacity; }
int64_t tmp_idata_capacity_now() { return tmp_idata_capacity; }
int64_t incoming_idata_capacity_now() { return incoming_capacity; }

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
