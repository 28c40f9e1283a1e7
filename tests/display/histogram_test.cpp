/*
 * Checks the image histogram code against a second count kept deliberately plain. set_stats
 * supplies the extremes and mean that make_histogram turns into hist_offset and hist_factor, and
 * count_by_binning then reads those two globals, so it has to run after made. Comparing whole
 * tables catches misplaced, lost and extra counts at once. The counting loops are also called
 * directly, and region_histogram is tested with the offset and factor set by hand.
 */
#include "display/histogram.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/run_modes.h"
#include "display/state.h"

namespace {

// The statistics pass's results for these values.
void set_stats(const std::vector<int32_t>& v)
{
    // Both mode flags go back to 0 here, so a test that wants other modes has to set them after
    // this call.
    hist32bits = 0;
    parallel = 0;
    // v must hold at least one value, since the iterator is dereferenced without a check.
    data_min = *std::min_element(v.begin(), v.end());
    data_max = *std::max_element(v.begin(), v.end());
    double sum = 0;
    for (int32_t x : v) sum += x;
    image_mean = float(sum / v.size());
}

// Counts v into bins by the binning in force, written out independently.
std::vector<int32_t> count_by_binning(const std::vector<int32_t>& v)
{
    // Bins 0 to 65536 are all valid, which makes 65537 entries and not 65536.
    std::vector<int32_t> bins(65537, 0);
    for (int32_t x : v) {
        // The sum is taken in double, so even INT32_MAX plus an offset cannot overflow. Under the
        // default rounding mode a tie goes to the even bin: with offset 2 and factor 0.5 the value
        // 1 gives 1.5 and lands in bin 2.
        double b = std::nearbyint((x + hist_offset) * hist_factor);
        if (b >= 0 && b <= 65536) bins[int(b)]++;
    }
    return bins;
}

// Fills the table with 123 first, so a bin that make_histogram fails to clear differs from the
// reference count. As a side effect the call leaves hist_offset and hist_factor set for the checks
// that follow.
std::vector<int32_t> made(const std::vector<int32_t>& v)
{
    std::vector<int32_t> bins(65537, 123);
    EXPECT_EQ(make_histogram(v.data(), int64_t(v.size()), bins.data()), 0);
    return bins;
}

// Works in 64 bits and narrows just at the end; the caller must keep the last value, first + step
// * (count - 1), within 32 bits.
std::vector<int32_t> ramp(int64_t first, int64_t step, int count)
{
    std::vector<int32_t> v;
    for (int i = 0; i < count; i++) v.push_back(int32_t(first + step * i));
    return v;
}

}  // namespace

// Each case pins the offset and factor as well as the bins. The bins alone would not do, because
// the reference count uses whatever binning make_histogram chose and would agree with a wrong one.
TEST(MakeHistogram, BinningFollowsTheImageStatistics)
{
    struct binning_case {
        const char* name;
        std::vector<int32_t> values;
        int wide;  // "-hist32bits"
        double offset, factor;
    };
    // 998 values of 100 with two outliers: the span from -5 to 200000 is wider than the table, yet
    // nearly all values fit once 1000 is added. The extra -5000 in clip stays negative after the
    // shift, at -4000, and so falls out at the low end too.
    std::vector<int32_t> shift = std::vector<int32_t>(998, 100);
    shift.push_back(-5);
    shift.push_back(200000);
    std::vector<int32_t> clip = shift;
    clip.push_back(-5000);
    std::vector<int32_t> spot_peak;  // upper 1 % near 20000, one value at 5000000
    for (int i = 0; i < 9900; i++) spot_peak.push_back(2 * i);
    for (int i = 0; i < 99; i++) spot_peak.push_back(20000);
    spot_peak.push_back(5000000);
    std::vector<int32_t> nearly_empty(9990, 3);
    for (int i = 0; i < 10; i++) nearly_empty.push_back(1000000000);
    // The scaled cases have an offset of 17 minus the minimum and a factor of 65535 over maximum
    // plus offset: for -100000 to 100000 that is 100017 and 65535 / 200017. In the centred case
    // the value 100 goes to 32776.5 and, as a tie, to the even bin 32776, while 200000 lies past
    // the table.
    const binning_case cases[] = {
        {"16-bit", {0, 5, 65535, 65536, 5}, 0, 0, 1},
        {"offset", {-2, 0, 60000, 17}, 0, 2, 1},
        {"shift", shift, 0, 1000, 1},
        {"shift, clipped", clip, 0, 1000, 1},
        {"general, wide positive", ramp(0, 100, 10000), 0, 17, 65535.0 / 999917},
        {"general, negative", ramp(-100000, 20, 10001), 1, 100017, 65535.0 / 200017},
        {"general, narrow high end", spot_peak, 0, 0, 1},
        {"general, refined", nearly_empty, 0, 14, 65535.0 / (1e9 + 14)},
        {"general by option, centred", shift, 1, 32676.5, 1},
    };
    for (const binning_case& c : cases) {
        // The statistics come first because set_stats would clear the option set on the next line.
        set_stats(c.values);
        hist32bits = c.wide;
        for (int par : {0, 1}) {
            parallel = par;
            std::vector<int32_t> bins = made(c.values);
            EXPECT_DOUBLE_EQ(hist_offset, c.offset) << c.name;
            EXPECT_DOUBLE_EQ(hist_factor, c.factor) << c.name;
            EXPECT_EQ(bins, count_by_binning(c.values)) << c.name << (par ? ", parallel" : "");
        }
    }
}

TEST(MakeHistogram, EdgeBinsAndValuesLeftOut)
{
    // 65536 still belongs to the unshifted binning, and its two copies must land in the very last
    // bin.
    std::vector<int32_t> sixteen = {0, 65536, 65536, 7};
    set_stats(sixteen);
    std::vector<int32_t> bins = made(sixteen);
    EXPECT_EQ(bins[65536], 2);
    EXPECT_EQ(bins[0], 1);

    // 104 values in all. With the shift of 1000, -5 goes to bin 995 and 64536 to 65536, while
    // 64537 and 200000 fall outside, which leaves the total of 102 checked below.
    std::vector<int32_t> shifted = std::vector<int32_t>(100, 100);
    shifted.push_back(-5);
    shifted.push_back(64536);
    shifted.push_back(64537);
    shifted.push_back(200000);
    set_stats(shifted);
    bins = made(shifted);
    EXPECT_EQ(bins[995], 1);
    EXPECT_EQ(bins[65536], 1);  // 64536 is the last value the shift keeps
    int64_t total = 0;
    for (int32_t b : bins) total += b;
    EXPECT_EQ(total, 102);
}

// Failing calls return -1 and must leave the table alone, so bins 0 and 1 carry different marks
// that neither clearing nor counting would preserve.
TEST(MakeHistogram, NothingToCountOrMissingBuffers)
{
    std::vector<int32_t> bins(65537, 9);
    bins[0] = -1;
    std::vector<int32_t> v = {1, 2};
    EXPECT_EQ(make_histogram(v.data(), 0, bins.data()), -1);
    EXPECT_EQ(bins[0], -1);
    EXPECT_EQ(bins[1], 9);
    // One capture spans both calls, so the expected text also fixes their order: first the missing
    // output, then the missing input.
    testing::internal::CaptureStderr();
    EXPECT_EQ(make_histogram(v.data(), 2, nullptr), -1);
    EXPECT_EQ(make_histogram(nullptr, 2, bins.data()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "qelm: error: odata = NULL...\nqelm: error: idata = NULL...\n");
    EXPECT_EQ(bins[1], 9);
}

TEST(CountingLoops, StayInsideTheTableForValuesBeyondTheirBounds)
{
    std::vector<int32_t> bins(65537, 0);
    // INT32_MAX plus 3 or plus 1000 does not fit in 32 bits, and -1 is outside the table until an
    // offset lifts it.
    std::vector<int32_t> v = {-1, 65537, 5, INT32_MIN, INT32_MAX};
    // The three loops add to the same table without clearing it, so each expected bin is chosen to
    // be reached by just one value and one loop.
    count_histogram(v.data(), 5, bins.data());
    count_histogram_offset(v.data(), 5, bins.data(), 3);
    count_histogram_shift(v.data(), 5, bins.data());
    EXPECT_EQ(bins[5], 1);
    EXPECT_EQ(bins[2], 1);      // -1 + 3
    EXPECT_EQ(bins[8], 1);      // 5 + 3
    EXPECT_EQ(bins[999], 1);    // -1 + 1000
    EXPECT_EQ(bins[1005], 1);   // 5 + 1000
}

TEST(CountingLoops, ParallelFormsCountExactlyAsTheSerialOnes)
{
    std::vector<int32_t> values(100003);
    // A fixed seed and unsigned wraparound give the same values on each run. They span -1500 to
    // 65499, so the shift of 1000 leaves some below bin 0 and the offset of 1500 pushes some past
    // bin 65536.
    uint32_t x = 99;
    for (int32_t& v : values) {
        x = x * 1664525u + 1013904223u;
        v = int32_t(x % 67000) - 1500;
    }
    using loop = void (*)(const int32_t*, int64_t, int32_t*);
    const std::pair<loop, loop> loops[] = {
        {count_histogram, count_histogram_par},
        {count_histogram_shift, count_histogram_shift_par},
        {count_histogram_shift_clip, count_histogram_shift_clip_par},
    };
    for (int threads = 1; threads <= 8; threads++) {
        omp_set_num_threads(threads);
        // Counts on either side of 16 give some teams fewer values than threads and others an
        // uneven split.
        for (int64_t count : {int64_t(1), int64_t(15), int64_t(16), int64_t(17), int64_t(1000),
                              int64_t(100003)}) {
            for (auto [serial, par] : loops) {
                // Starting from 1 shows that the parallel forms add to what the table already
                // holds, as the serial ones do, when they merge their counts.
                std::vector<int32_t> a(65537, 1), b(65537, 1);
                serial(values.data(), count, a.data());
                par(values.data(), count, b.data());
                ASSERT_EQ(a, b) << threads << " threads, " << count << " values";
            }
            // The offset loops take one more argument, so they do not fit the function pointer
            // type of the table above.
            std::vector<int32_t> a(65537, 0), b(65537, 0);
            count_histogram_offset(values.data(), count, a.data(), 1500);
            count_histogram_offset_par(values.data(), count, b.data(), 1500);
            ASSERT_EQ(a, b) << threads << " threads, " << count << " values, offset";
        }
    }
}

// Zeros, overloads, negatives and values at both ends of the 32-bit range,
// through every binning (clean under the sanitizers: no overflow, no bin
// outside the table).
TEST(MakeHistogram, ExtremeValuesAreBinnedWithoutOverflow)
{
    std::vector<int32_t> v = {INT32_MIN, INT32_MIN + 1, -2000000000, -70000, -1, 0, 0, 1, 65535,
                              65536, 70000, 2000000000, INT32_MAX - 1, INT32_MAX};
    for (int i = 0; i < 200; i++) v.push_back(i % 7 == 0 ? 0 : 100 + i);
    for (int wide : {0, 1}) {
        for (int par : {0, 1}) {
            set_stats(v);
            hist32bits = wide;
            parallel = par;
            omp_set_num_threads(4);
            std::vector<int32_t> bins = made(v);
            EXPECT_EQ(bins, count_by_binning(v)) << "hist32bits " << wide << ", parallel " << par;
            EXPECT_GT(hist_factor, 0.0);
        }
    }
    // The same values under the identity binning: those outside the table are left out.
    hist_offset = 0;
    hist_factor = 1;
    std::vector<int32_t> bins(65537, 0);
    // The values are passed as an image one row high, with the rectangle covering the whole row
    // and 65536 as the last bin.
    region_histogram(v.data(), int(v.size()), 1, 0, 0, int(v.size()) - 1, 0, bins.data(), 65536);
    // The region's extremes cover each value in the rectangle, including those that have no bin.
    EXPECT_EQ(region_min, INT32_MIN);
    EXPECT_EQ(region_max, INT32_MAX);
    EXPECT_EQ(bins, count_by_binning(v));
}

TEST(RegionHistogram, CornersInAnyOrderAndClampedToTheImage)
{
    // 6 x 4 image, value = x + 10 * y
    std::vector<int32_t> image;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) image.push_back(x + 10 * y);
    hist_offset = 0;
    hist_factor = 1;
    std::vector<int32_t> a(65537, 5), b(65537, 5);
    // Columns 1 to 3 of rows 1 and 2, both corners included, hold 11 to 13 and 21 to 23. The next
    // call names the same rectangle from the opposite corner.
    region_histogram(image.data(), 6, 4, 1, 1, 3, 2, a.data(), 65536);
    region_histogram(image.data(), 6, 4, 3, 2, 1, 1, b.data(), 65536);
    EXPECT_EQ(a, b);
    EXPECT_EQ(region_min, 11);
    EXPECT_EQ(region_max, 23);
    for (int v : {11, 12, 13, 21, 22, 23}) EXPECT_EQ(a[v], 1) << v;
    EXPECT_EQ(a[10], 0);
    // A rectangle wholly to the left counts the nearest column.
    region_histogram(image.data(), 6, 4, -5, 0, -2, 3, a.data(), 65536);
    for (int v : {0, 10, 20, 30}) EXPECT_EQ(a[v], 1) << v;
    EXPECT_EQ(region_min, 0);
    EXPECT_EQ(region_max, 30);
    // Only bins up to the last bin are cleared and counted.
    std::vector<int32_t> c(65537, 5);
    // The last bin is inclusive: 12 is counted. Bin 6 matches no pixel and shows the clearing,
    // while 13 does occur in the image but lies past the limit, so its old 5 stays.
    region_histogram(image.data(), 6, 4, 0, 0, 5, 3, c.data(), 12);
    EXPECT_EQ(c[12], 1);
    EXPECT_EQ(c[6], 0);
    EXPECT_EQ(c[13], 5);
    // Under another binning each value goes to rint((v + offset) * factor).
    hist_offset = 2;
    hist_factor = 0.5;
    region_histogram(image.data(), 6, 4, 0, 0, 1, 0, c.data(), 65536);
    EXPECT_EQ(c[1], 1);  // 0 -> 1
    EXPECT_EQ(c[2], 1);  // 1 -> 1.5 -> 2
    testing::internal::CaptureStderr();
    region_histogram(image.data(), 6, 4, 0, 0, 1, 1, nullptr, 65536);
    region_histogram(nullptr, 6, 4, 0, 0, 1, 1, c.data(), 65536);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "qelm: Error: odata = NULL...\nqelm: Error: idata = NULL...\n");
}
