// One pass over image values for the statistics, shared by the serial and
// the parallel forms: minimum, maximum, sum and, when positions are asked
// for ("-verbose"), where the extremes first occur and how many values are
// -1 (masked) and -2 (invalid).
#pragma once
#include <cstdint>

namespace statistics_scan {

// The pass's results (in the parallel form, one thread's share, written only
// by that thread).
struct stats_slot {
    int took_part = 0;
    int32_t lo = 0, hi = 0;      // smallest and largest value seen
    int64_t lo_at = 0, hi_at = 0;  // their first positions (verbose only)
    int64_t sum = 0;
    int64_t minus_one = 0, minus_two = 0;  // counts of -1 and -2 (verbose only)
};

// Scans data[begin, end). Minimum and maximum start at position 0 and are
// replaced only by strictly smaller or larger values, so each run gives its
// first occurrence (or position 0 for the value there).
inline void scan_run(const int32_t* data, int64_t begin, int64_t end, bool positions, stats_slot& s)
{
    int32_t lo = data[0], hi = data[0];
    int64_t sum = 0;
    if (positions) {
        int64_t lo_at = 0, hi_at = 0, minus_one = 0, minus_two = 0;
        for (int64_t i = begin; i < end; i++) {
            int32_t v = data[i];
            if (v < lo) { lo = v; lo_at = i; }
            if (v > hi) { hi = v; hi_at = i; }
            minus_one += v == -1;
            minus_two += v == -2;
            sum += v;
        }
        s.lo_at = lo_at;
        s.hi_at = hi_at;
        s.minus_one = minus_one;
        s.minus_two = minus_two;
    } else {
        for (int64_t i = begin; i < end; i++) {
            int32_t v = data[i];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            sum += v;
        }
    }
    s.lo = lo;
    s.hi = hi;
    s.sum = sum;
    s.took_part = 1;
}

// Adds the results of a run (or of another slot) to into: the smaller
// extreme, and of equal ones the earlier position, whatever order the runs
// come in.
inline void add_slot(stats_slot& into, const stats_slot& run)
{
    if (!run.took_part) return;
    if (!into.took_part) {
        into = run;
        return;
    }
    if (run.lo < into.lo || (run.lo == into.lo && run.lo_at < into.lo_at)) {
        into.lo = run.lo;
        into.lo_at = run.lo_at;
    }
    if (run.hi > into.hi || (run.hi == into.hi && run.hi_at < into.hi_at)) {
        into.hi = run.hi;
        into.hi_at = run.hi_at;
    }
    into.sum += run.sum;
    into.minus_one += run.minus_one;
    into.minus_two += run.minus_two;
}

}  // namespace statistics_scan
