/*
 * Checks the pass that runs once an image is in memory: counting overflows, computing statistics,
 * choosing minval, applying the pixel mask and log scale, and reporting a status line. The helpers
 * are tested directly, and the pass as a whole through a fixture that wraps a small vector in an
 * image record and captures stderr. Settings and results travel mostly through globals, so each
 * test sets the ones it depends on before a run and reads others after it. The order matters,
 * because a run changes some of these globals and often the pixels too.
 */
#include "core/after_load.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <string>
#include <vector>

#include "background/state.h"
#include "core/background_settings.h"
#include "core/display_settings.h"
#include "core/load_state.h"
#include "core/pixel_mask.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/statistics_par.h"
#include "core/window_start.h"
#include "display/state.h"
#include "tests/core/resets.h"

namespace {

class AfterLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that it cannot undo the settings below.
        reset_core_state();
        standalone_mode = 1;
        file_type = 1;
        fast_stats = 0;
        std::memset(&record, 0, sizeof record);
    }
    void TearDown() override { reset_core_state(); }

    // Runs the after-load pass on a width x height image; returns its messages.
    std::string run(std::vector<int32_t>& data, int width, int height, int background_call = 0)
    {
        // The record only borrows the vector's storage. Changes made in place, such as masking or
        // the log scale, therefore show in the caller's vector, which must outlive the run.
        record.total_pixels_x = width;
        record.total_pixels_y = height;
        record.Idata = data.data();
        testing::internal::CaptureStderr();
        EXPECT_EQ(process_loaded_image(record, background_call), 0);
        return testing::internal::GetCapturedStderr();
    }

    // It is kept between runs of one test, so a test can read the results of its latest run here.
    image_record record;
};

// The data are only zeros and ones; the test turns them into values just below and at the limit.
struct overflow_case {
    const char* name;
    int width, height;
    std::vector<int32_t> data;  // 1 = overflow, 0 = below
    int count, spots;
};

}  // namespace

// A spot is counted at an overflow whose left, upper-left, upper and upper-right neighbours are
// all below the limit. It is not a full connected-region count: the U shape is one region, but
// both its arms start in the top row before the bottom row joins them, which gives 2.
TEST(CountOverflows, SpotStartsFollowTheVisitedNeighbours)
{
    const std::vector<overflow_case> cases = {
        {"two spots", 3, 3, {1, 1, 0, 0, 0, 0, 0, 0, 1}, 3, 2},
        {"single", 2, 2, {0, 0, 0, 1}, 1, 1},
        {"2 x 2 block", 2, 2, {1, 1, 1, 1}, 4, 1},
        {"checkerboard", 4, 4, {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1}, 8, 2},
        {"column", 1, 4, {1, 1, 0, 1}, 3, 2},
        {"row gaps", 5, 1, {1, 0, 1, 1, 0}, 3, 2},
        {"U shape", 3, 3, {1, 0, 1, 1, 0, 1, 1, 1, 1}, 7, 2},
        {"up-right joins", 3, 2, {0, 0, 1, 0, 1, 0}, 2, 1},
        {"last column up-left joins", 3, 2, {0, 1, 0, 0, 0, 1}, 2, 1},
        {"first column up-right joins", 2, 2, {0, 1, 1, 0}, 2, 1},
        {"none", 3, 1, {0, 0, 0}, 0, 0},
    };
    int saved = omp_get_max_threads();
    for (const auto& c : cases) {
        std::vector<int32_t> img(c.data.size());
        // The limit itself counts as an overflow and the value one below it does not.
        for (size_t i = 0; i < img.size(); i++) img[i] = c.data[i] ? 65000 : 64999;
        int32_t count = -1, spots = -1;
        count_overflows(img.data(), c.width, c.height, 65000, &count, &spots);
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(spots, c.spots) << c.name;
        // Three threads are more than the rows of several cases, and the results must still equal
        // those of the serial count.
        for (int threads : {1, 3}) {
            omp_set_num_threads(threads);
            count_overflows_par(img.data(), c.width, c.height, 65000, &count, &spots);
            EXPECT_EQ(count, c.count) << c.name << " parallel";
            EXPECT_EQ(spots, c.spots) << c.name << " parallel";
        }
    }
    // The thread count set above would otherwise stay in force for later tests.
    omp_set_num_threads(saved);
}

// Each value becomes 1000 times the logarithm of its magnitude, rounded, with its sign kept: ln 3
// = 1.0986 turns -3 into -1099. Zero stays 0, and INT32_MIN is included because its magnitude does
// not fit in an int32_t.
TEST(LogScaleData, ScaledLogarithmsInPlace)
{
    std::vector<int32_t> data = {1, 2, -3, 1000, 0, -1, INT32_MIN, INT32_MAX};
    log_scale_data(data.data(), int64_t(data.size()));
    EXPECT_EQ(data, (std::vector<int32_t>{0, 693, -1099, 6908, 0, 0, -21488, 21488}));
}

// In the second case (100 + 10.5) * 0.5 = 55.25 truncates to 55 and doubles to 110. Twice 70000 is
// capped at 65536, and a negative maximum gives 0 bins.
TEST(WholeHistogramBins, TwiceTheTruncatedMaximumWithinRange)
{
    EXPECT_EQ(whole_histogram_bins(500, 0.0, 1.0), 1000);
    EXPECT_EQ(whole_histogram_bins(100, 10.5, 0.5), 110);
    EXPECT_EQ(whole_histogram_bins(70000, 0.0, 1.0), 65536);
    EXPECT_EQ(whole_histogram_bins(-9999, 0.0, 1.0), 0);
}

// The average is truncated for display: 195000 / 9 = 21666.67 prints as 21666. With a limit of 0
// nothing counts as an overflow, although every pixel is above 0. The spot count appears only when
// there are overflows, with singular forms for one.
TEST_F(AfterLoad, StatusLineCountsOverflowsAndSpots)
{
    struct Case { std::vector<int32_t> data; int width, height, ovf; const char* status; };
    const std::vector<Case> cases = {
        {{65000, 65000, 0, 0, 0, 0, 0, 0, 65000}, 3, 3, 65000,
         "MaxI: 65000, AvgI: 21666\n3 Overflows (2 Spots)\n"},
        {{0, 70000, 0, 0}, 2, 2, 65000, "MaxI: 70000, AvgI: 17500\n1 Overflow (1 Spot)\n"},
        {{1, 2, 3, 4}, 2, 2, 65000, "MaxI: 4, AvgI: 2\n0 Overflows\n"},
        {{1, 2, 3, 4}, 2, 2, 0, "MaxI: 4, AvgI: 2\n0 Overflows\n"},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> data = c.data;
        ovf_value = c.ovf;
        EXPECT_EQ(run(data, c.width, c.height), c.status);
    }
    // The last case had no overflows, so an earlier run's count must not remain. The first case is
    // then run again to check the stored values.
    EXPECT_EQ(record.overflow_pixels, 0);
    std::vector<int32_t> data = cases[0].data;
    ovf_value = 65000;
    run(data, 3, 3);
    EXPECT_EQ(record.overflow_pixels, 3);
    EXPECT_EQ(overflow_spots, 2);
    EXPECT_EQ(data_max, 65000);
    EXPECT_FLOAT_EQ(image_mean, 65000.0f / 3);
}

// The squared deviations from the mean of 3 add up to 4. Divided by n - 1 = 3 this gives a sigma
// of 1.155, printed as 1.2; dividing by n would print 1.
TEST_F(AfterLoad, VerboseStatusGivesMeanAndSigma)
{
    std::vector<int32_t> data = {2, 4, 2, 4};
    verbose = 1;
    // The helper puts the width only into the record, so this global is set by hand for the runs
    // and cleared at the end.
    image_nx = 2;
    std::string out = run(data, 2, 2);
    EXPECT_NE(out.find("MinI: 2 at 0,0\nMaxI: 4 at 1,0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("AvgI: 3, Sigma: 1.2\n0 Overflows\n"), std::string::npos) << out;

    // The reader's fast path made no sigma: it is computed, not reported as the request 1.0.
    fast_stats = 1;
    data_min = 2;
    data_max = 4;
    image_mean = 3.0f;
    out = run(data, 2, 2);
    // On the fast path the lines with the positions of the minimum and maximum are absent, hence
    // the comparison with the whole text.
    EXPECT_EQ(out, "AvgI: 3, Sigma: 1.2\n0 Overflows\n");
    EXPECT_EQ(fast_stats, 0);
    image_nx = 0;
}

// The sigma counts the values above this image's own minval, whatever limit
// an earlier image left: the same data report the same sigma every time.
TEST_F(AfterLoad, VerboseSigmaUsesTheImagesOwnMinval)
{
    verbose = 1;
    for (int left_by_earlier : {0, -1, 5}) {
        std::vector<int32_t> data = {0, 0, 2, 4, 2, 4};  // no value below 0: minval 0, the zeros not valid
        minval = left_by_earlier;
        const std::string out = run(data, 3, 2);
        // The average includes the zeros, 12 / 6 = 2, but sigma does not: it comes from 2, 4, 2
        // and 4 around their own mean of 3. Around 2 it would be 1.6.
        EXPECT_NE(out.find("AvgI: 2, Sigma: 1.2\n"), std::string::npos) << left_by_earlier << "\n" << out;
        EXPECT_EQ(minval, 0);
    }
}

// minval becomes 0 only if no pixel is negative, the maximum and the overload value both fit in 16
// bits, and the file is not HDF5; otherwise it becomes -1. 65535 still fits. A minval given by the
// user is left alone.
TEST_F(AfterLoad, MinvalRule)
{
    struct Case { std::vector<int32_t> data; int type, ovf, given; int expected; };
    const std::vector<Case> cases = {
        {{0, 65535}, 1, 65000, 0, 0},    // 16-bit SMV-like data
        {{0, 1000}, 20, 65000, 0, -1},   // HDF5
        {{-1, 5}, 1, 65000, 0, -1},      // masked pixels
        {{0, 70000}, 1, 65000, 0, -1},   // beyond 16 bits
        {{0, 10}, 1, 100000, 0, -1},     // overload beyond 16 bits
        {{-1, 5}, 1, 65000, 1, 7},       // fixed by "-minval"
    };
    for (const Case& c : cases) {
        std::vector<int32_t> data = c.data;
        file_type = c.type;
        ovf_value = c.ovf;
        minval_given = c.given;
        // 7 is a value the rule never picks, so finding it afterwards proves that minval was not
        // touched.
        minval = 7;
        run(data, 2, 1);
        EXPECT_EQ(minval, c.expected) << c.data[1] << " type " << c.type;
    }
}

// The reader's maximum of 20 deliberately disagrees with the pixels, whose maximum is 4, so
// data_max tells which of the two was used.
TEST_F(AfterLoad, FastPathKeepsReaderStatistics)
{
    std::vector<int32_t> data = {1, 2, 3, 4};
    fast_stats = 1;
    data_min = 10;
    data_max = 20;
    run(data, 2, 2);
    EXPECT_EQ(data_max, 20);  // not recomputed
    // A run can clear fast_stats, so it is set again before each run that is meant to start with
    // the reader's statistics.
    fast_stats = 1;
    run(data, 2, 2, 1);       // the Background window forces them
    EXPECT_EQ(data_max, 4);
    fast_stats = 1;
    iscale = 2.0;
    // The run before left 4 here. Without going back to 20, a recomputed maximum could not be told
    // from a kept one.
    data_max = 20;
    run(data, 2, 2);
    EXPECT_EQ(data_max, 4);
}

TEST_F(AfterLoad, LogDisplayTransformsUnlessBackgroundApplies)
{
    std::vector<int32_t> data = {1, 2, -3, 1000};
    log_pixels = 1;
    fast_stats = 1;  // the log transform still happens
    run(data, 2, 2);
    EXPECT_EQ(data, (std::vector<int32_t>{0, 693, -1099, 6908}));
    // The maximum belongs to the transformed pixels, so the statistics are made after the
    // transform even though the fast path was requested.
    EXPECT_EQ(data_max, 6908);
    std::vector<int32_t> again = {1, 2, -3, 1000};
    bg_applying = 1;
    run(again, 2, 2);
    EXPECT_EQ(again, (std::vector<int32_t>{1, 2, -3, 1000}));
    bg_applying = 0;
}

// A nonzero mask entry turns the pixel at the same index into -1. pixel_mask points into the local
// vector, which therefore has to live through both runs.
TEST_F(AfterLoad, PixelMaskAppliedOnlyAtTheImageSize)
{
    std::vector<int32_t> mask = {0, 1, 0, 0, 0, 1};
    pixel_mask = mask.data();
    pixel_mask_mode = 1;
    pixel_mask_width = 3;
    pixel_mask_height = 2;
    std::vector<int32_t> data = {5, 6, 7, 8, 9, 10};
    run(data, 3, 2);
    EXPECT_EQ(data, (std::vector<int32_t>{5, -1, 7, 8, 9, -1}));
    EXPECT_EQ(minval, -1);  // masked pixels make data_min negative

    std::vector<int32_t> other = {5, 6, 7, 8, 9, 10};
    // 2 x 3 has the same six pixels as the 3 x 2 mask, so the sides must be compared, not the
    // pixel counts.
    std::string out = run(other, 2, 3);
    EXPECT_EQ(other, (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));
    const std::string warning =
        "Warning: Image size: 2 x 3, Mask size: 3 x 2\nWarning: Not applying pixel mask.\n";
    // Only the start is compared because the usual status text follows the warning.
    EXPECT_EQ(out.substr(0, warning.size()), warning);
}

TEST_F(AfterLoad, HeaderTextIsPublished)
{
    std::snprintf(header_text, sizeof header_text, "HEADER_BYTES=512;\nDIM=2;\n");
    std::vector<int32_t> data = {1};
    run(data, 1, 1);
    EXPECT_STREQ(image_header, "HEADER_BYTES=512;\nDIM=2;\n");
}

// With no pixels the mean would be 0 / 0, yet the status line must show plain zeros.
TEST_F(AfterLoad, EmptyImageReportsZeros)
{
    std::vector<int32_t> data;
    std::string out = run(data, 0, 0);
    EXPECT_EQ(out, "MaxI: 0, AvgI: 0\n0 Overflows\n");
    EXPECT_EQ(record.overflow_pixels, 0);
}
