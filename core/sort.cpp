#include "core/sort.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr size_t insertion_below = 7;  // shorter runs are sorted by insertion
constexpr size_t ninther_above = 40;   // longer runs take the pivot as a median of medians
constexpr int32_t counter_count = 65536;  // values a counting pass can span

int32_t* value_counters = nullptr;  // sort_int's table, all 0 between calls
bool counters_tried = false;        // sort_int has tried to allocate value_counters

// Records of size bytes, exchanged in 8-byte words when start and size allow.
struct records {
    size_t size;
    bool words;
    compare_fn compare;

    void swap(char* a, char* b) const
    {
        if (!words) {
            for (size_t i = 0; i < size; ++i) std::swap(a[i], b[i]);
            return;
        }
        for (size_t i = 0; i < size; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            std::memcpy(a + i, &y, 8);
            std::memcpy(b + i, &x, 8);
        }
    }
    // Exchanges the blocks of bytes (whole records) at a and b.
    void swap_blocks(char* a, char* b, size_t bytes) const
    {
        for (size_t i = 0; i < bytes; i += size) swap(a + i, b + i);
    }
    char* median3(char* a, char* b, char* c) const
    {
        if (compare(a, b) < 0) return compare(b, c) < 0 ? b : (compare(a, c) < 0 ? c : a);
        return compare(b, c) > 0 ? b : (compare(a, c) < 0 ? a : c);
    }
};

void insertion_sort(char* a, size_t n, const records& r)
{
    for (char* pm = a + r.size; pm < a + n * r.size; pm += r.size)
        for (char* pl = pm; pl > a && r.compare(pl - r.size, pl) > 0; pl -= r.size)
            r.swap(pl, pl - r.size);
}

// The pivot: the middle element, or the median of first, middle and last, or
// beyond 40 elements the median of three such medians spaced n / 8 apart.
char* choose_pivot(char* a, size_t n, const records& r)
{
    char* pm = a + (n / 2) * r.size;
    if (n <= insertion_below) return pm;
    char* pl = a;
    char* pn = a + (n - 1) * r.size;
    if (n > ninther_above) {
        const size_t d = (n / 8) * r.size;
        pl = r.median3(pl, pl + d, pl + 2 * d);
        pm = r.median3(pm - d, pm, pm + d);
        pn = r.median3(pn - 2 * d, pn - d, pn);
    }
    return r.median3(pl, pm, pn);
}

// Bentley-McIlroy: keys equal to the pivot gather at both ends while the
// cursors meet, then move to the middle. The smaller of the less and greater
// parts is sorted by recursion and the larger by the loop, so the depth stays
// logarithmic.
void sort_records(char* a, size_t n, const records& r)
{
    const size_t es = r.size;
    while (n > 1) {
        if (n < insertion_below) return insertion_sort(a, n, r);
        r.swap(a, choose_pivot(a, n, r));
        char *pa = a + es, *pb = a + es, *pc = a + (n - 1) * es, *pd = pc;
        for (;;) {
            int c;
            for (; pb <= pc && (c = r.compare(pb, a)) <= 0; pb += es) {
                if (c != 0) continue;
                r.swap(pa, pb);
                pa += es;
            }
            for (; pb <= pc && (c = r.compare(pc, a)) >= 0; pc -= es) {
                if (c != 0) continue;
                r.swap(pc, pd);
                pd -= es;
            }
            if (pb > pc) break;
            r.swap(pb, pc);
            pb += es;
            pc -= es;
        }
        char* end = a + n * es;
        size_t s = std::min(pa - a, pb - pa);
        r.swap_blocks(a, pb - s, s);
        s = std::min(pd - pc, end - pd - static_cast<ptrdiff_t>(es));
        r.swap_blocks(pb, end - s, s);
        const size_t less = (pb - pa) / es, greater = (pd - pc) / es;
        char* greater_start = end - greater * es;
        if (less < greater) {
            sort_records(a, less, r);
            a = greater_start;
            n = greater;
        } else {
            sort_records(greater_start, greater, r);
            n = less;
        }
    }
}

int32_t median3_value(int32_t a, int32_t b, int32_t c)
{
    if (a < b) return b < c ? b : (a < c ? c : a);
    return b > c ? b : (a < c ? a : c);
}

int32_t pivot_value(const int32_t* a, ptrdiff_t n)
{
    ptrdiff_t m = n / 2;
    if (n <= static_cast<ptrdiff_t>(insertion_below)) return a[m];
    ptrdiff_t l = 0, h = n - 1;
    if (n > static_cast<ptrdiff_t>(ninther_above)) {
        const ptrdiff_t d = n / 8;
        return median3_value(median3_value(a[l], a[l + d], a[l + 2 * d]),
                             median3_value(a[m - d], a[m], a[m + d]),
                             median3_value(a[h - 2 * d], a[h - d], a[h]));
    }
    return median3_value(a[l], a[m], a[h]);
}

// The record sort for 32-bit integers: the pivot value is held aside and the
// partition compares values directly; only short runs call compare.
void sort_ints(int32_t* a, ptrdiff_t n, compare_fn compare)
{
    while (n > 1) {
        if (n < static_cast<ptrdiff_t>(insertion_below)) {
            for (ptrdiff_t i = 1; i < n; ++i)
                for (ptrdiff_t j = i; j > 0 && compare(&a[j - 1], &a[j]) > 0; --j)
                    std::swap(a[j - 1], a[j]);
            return;
        }
        const int32_t v = pivot_value(a, n);
        ptrdiff_t pa = 0, pb = 0, pc = n - 1, pd = n - 1;
        for (;;) {
            for (; pb <= pc && a[pb] <= v; ++pb)
                if (a[pb] == v) std::swap(a[pa++], a[pb]);
            for (; pb <= pc && a[pc] >= v; --pc)
                if (a[pc] == v) std::swap(a[pc], a[pd--]);
            if (pb > pc) break;
            std::swap(a[pb++], a[pc--]);
        }
        ptrdiff_t s = std::min(pa, pb - pa);
        std::swap_ranges(a, a + s, a + pb - s);
        s = std::min(pd - pc, n - 1 - pd);
        std::swap_ranges(a + pb, a + pb + s, a + n - s);
        const ptrdiff_t less = pb - pa, greater = pd - pc;
        if (less < greater) {
            sort_ints(a, less, compare);
            a += n - greater;
            n = greater;
        } else {
            sort_ints(a + n - greater, greater, compare);
            n = less;
        }
    }
}

// Rewrites values[0..count) ascending from their counts; the counters end at 0.
void counting_sort(int32_t* values, int32_t count, int32_t min, int32_t max)
{
    for (int32_t i = 0; i < count; ++i) ++value_counters[int64_t(values[i]) - min];
    int32_t k = 0;
    for (int64_t v = min; v <= max; ++v) {
        int32_t& counter = value_counters[v - min];
        for (; counter > 0; --counter) values[k++] = static_cast<int32_t>(v);
    }
}

}  // namespace

void quick_sort(void* base, size_t count, size_t size, compare_fn compare)
{
    if (count < 2 || size == 0) return;
    const bool words = size % 8 == 0 && reinterpret_cast<uintptr_t>(base) % 8 == 0;
    sort_records(static_cast<char*>(base), count, records{size, words, compare});
}

void quick_sort_int(void* base, size_t count, size_t size, compare_fn compare)
{
    if (size != sizeof(int32_t)) return quick_sort(base, count, size, compare);
    sort_ints(static_cast<int32_t*>(base), static_cast<ptrdiff_t>(count), compare);
}

void sort_int(void* base, int32_t count, size_t size, compare_fn compare)
{
    if (size != sizeof(int32_t)) return quick_sort(base, count > 0 ? count : 0, size, compare);
    if (!counters_tried) {
        counters_tried = true;
        value_counters = static_cast<int32_t*>(std::calloc(counter_count, sizeof(int32_t)));
    }
    if (count < 2) return;
    if (!value_counters) return quick_sort_int(base, count, size, compare);
    auto* values = static_cast<int32_t*>(base);
    const auto [lowest, highest] = std::minmax_element(values, values + count);
    const int32_t min = *lowest, max = *highest;
    const double range = double(max) - double(min);
    if (range > counter_count - 1.0 || range > 20.7 * count - 2482.0)
        return quick_sort_int(base, count, size, compare);
    counting_sort(values, count, min, max);
}

int32_t select_rank_int(int32_t* values, int32_t count, int32_t rank)
{
    constexpr int bucket_bits = 11;
    int64_t lo = *std::min_element(values, values + count), hi = *std::max_element(values, values + count);
    for (;;) {
        const uint64_t range = uint64_t(hi - lo);
        if (range == 0) return int32_t(lo);
        int bits = 0;
        while (bits < 64 && (range >> bits) != 0) bits++;
        const int shift = bits > bucket_bits ? bits - bucket_bits : 0;
        int32_t counts[1 << bucket_bits];
        std::fill(counts, counts + (range >> shift) + 1, 0);  // the buckets this range uses
        for (int32_t i = 0; i < count; ++i) ++counts[uint64_t(values[i] - lo) >> shift];
        uint64_t bucket = 0;
        while (rank >= counts[bucket]) rank -= counts[bucket++];
        if (shift == 0) return int32_t(lo + int64_t(bucket));
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i)
            if (uint64_t(values[i] - lo) >> shift == bucket) values[kept++] = values[i];
        count = kept;
        lo += int64_t(bucket << shift);
        hi = std::min(hi, lo + int64_t((uint64_t(1) << shift) - 1));
    }
}

int qsort_double_desc(const void* a, const void* b)
{
    double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
    return x < y ? 1 : x > y ? -1 : 0;
}
