/*
 * Checks the statistics functions against stored numpy results and against small cases worked out
 * by hand. Tests on the stored image get pixels and expected values through load_reference, pass
 * the pixels to the functions and compare the results. Besides their arguments, the functions take
 * input from globals such as minval, verbose, image_nx and weak_data, so a test sets these before
 * the call, and the Statistics fixture resets the core state before and after it. The sigma
 * argument of image_statistics works both ways: 1 going in asks for a sigma, 0 means none is
 * wanted.
 */
#include "core/statistics.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/window_start.h"
#include "display/state.h"
#include "tests/core/resets.h"

namespace {

// The image and the numpy-computed values of tests/fixtures/statistics_reference.txt.
struct reference {
    int width = 0, height = 0;
    std::vector<int32_t> pixels;
    int32_t min = 0, max = 0;
    float mean = 0;
    // The first two are linear pixel indices, y * width + x; the other two count the pixels of
    // value -1 and -2.
    int64_t first_min = 0, first_max = 0, minus_one = 0, minus_two = 0;
    float sigma_minval0 = 0, sigma_minval_m1 = 0;
    struct point { int x, y, force; double value; };
    std::vector<point> spots, cursors;
    std::vector<float> fit_x, fit_y;
    double slope = 0, intercept = 0;
};

// Reads the fixture line by line and picks a branch by the first word; a line matching no branch
// is skipped. If the file cannot be opened, the result keeps its zero sizes and empty vectors.
reference load_reference()
{
    reference r;
    std::ifstream in(std::string(QELM_SOURCE_DIR) + "/tests/fixtures/statistics_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "image") {
            s >> r.width >> r.height;
            r.pixels.resize(size_t(r.width) * r.height);
            // Pixels come from the file stream, not from s, so they may span many lines. The rest
            // of the last pixel line then reaches getline as a line without a key and is skipped.
            for (auto& v : r.pixels) in >> v;
        } else if (key == "stats") {
            s >> r.min >> r.max >> r.mean;
        } else if (key == "first_min") {
            s >> r.first_min;
        } else if (key == "first_max") {
            s >> r.first_max;
        } else if (key == "minus_counts") {
            s >> r.minus_one >> r.minus_two;
        } else if (key == "sigma_minval0") {
            s >> r.sigma_minval0;
        } else if (key == "sigma_minval-1") {
            s >> r.sigma_minval_m1;
        } else if (key == "spot") {
            reference::point p;
            s >> p.x >> p.y >> p.force >> p.value;
            r.spots.push_back(p);
        } else if (key == "cursor") {
            // Cursor lines carry no force field, so it stays 0.
            reference::point p{0, 0, 0, 0};
            s >> p.x >> p.y >> p.value;
            r.cursors.push_back(p);
        } else if (key == "fit") {
            std::string word;
            // The line holds x values, a bar, y values, a second bar, then slope and intercept.
            // The first bar redirects the pushes to fit_y; the second ends the loop, leaving s at
            // the two results.
            std::vector<float>* into = &r.fit_x;
            while (s >> word) {
                if (word == "|") {
                    if (into == &r.fit_y) break;
                    into = &r.fit_y;
                    continue;
                }
                into->push_back(std::stof(word));
            }
            s >> r.slope >> r.intercept;
        }
    }
    return r;
}

class Statistics : public ::testing::Test {
protected:
    // The reset comes first so that it cannot undo the standalone_mode set after it.
    void SetUp() override
    {
        reset_core_state();
        standalone_mode = 1;
    }
    void TearDown() override { reset_core_state(); }
};

// The tolerance is relative for expected values above 1 in magnitude and absolute below. With
// 1e-6, an expected 50 allows 5e-5, while an expected 0 still allows 1e-6 instead of demanding
// equality.
void expect_relative(double actual, double expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected))) << what;
}

}  // namespace

TEST_F(Statistics, MatchesNumpyReferenceImage)
{
    reference r = load_reference();
    // Also stops the test when the fixture could not be read, since the image is then empty.
    ASSERT_EQ(r.pixels.size(), size_t(37 * 29));
    const int64_t n = int64_t(r.pixels.size());

    int32_t lo = 0, hi = 0;
    float mean = 0, sigma = 1.0f;
    image_statistics(r.pixels.data(), n, &lo, &hi, &mean, &sigma);
    EXPECT_EQ(lo, r.min);
    EXPECT_EQ(hi, r.max);
    EXPECT_FLOAT_EQ(mean, r.mean);
    expect_relative(sigma, r.sigma_minval0, 1e-6, "sigma, minval 0");

    // Only sigma is computed again, because minval decides which pixels count towards it. It goes
    // back to 0 before the spot and cursor comparisons.
    minval = -1;
    sigma_of_pixels(r.pixels.data(), n, &sigma);
    expect_relative(sigma, r.sigma_minval_m1, 1e-6, "sigma, minval -1");
    minval = 0;

    // A divisor rounded to float can shift a spot value by some 6e-8 of its size, which fits
    // within 1e-6 but not within the 1e-9 asked of the cursor values.
    for (const auto& p : r.spots)
        expect_relative(spot_isigma(r.pixels.data(), r.width, r.height, p.x, p.y, p.force), p.value,
                        1e-6, "spot " + std::to_string(p.x) + "," + std::to_string(p.y) + " force " +
                                  std::to_string(p.force));
    for (const auto& p : r.cursors)
        expect_relative(cursor_isigma(r.pixels.data(), r.width, r.height, p.x, p.y), p.value, 1e-9,
                        "cursor " + std::to_string(p.x) + "," + std::to_string(p.y));

    // The fit takes one count for both arrays, so unequal lengths would make it read past the
    // shorter one.
    ASSERT_EQ(r.fit_x.size(), r.fit_y.size());
    float slope = 0, intercept = 0;
    least_squares_fit(int(r.fit_x.size()), r.fit_x.data(), r.fit_y.data(), &slope, &intercept);
    EXPECT_NEAR(slope, r.slope, 1e-5);
    EXPECT_NEAR(intercept, r.intercept, 1e-5);
}

TEST_F(Statistics, VerboseReportNamesFirstExtremesAndNegativeCounts)
{
    reference r = load_reference();
    verbose = 1;
    // image_statistics receives only a pixel count; the width needed to print positions comes from
    // this global.
    image_nx = r.width;
    int32_t lo, hi;
    float mean, sigma = 0;
    testing::internal::CaptureStderr();
    image_statistics(r.pixels.data(), int64_t(r.pixels.size()), &lo, &hi, &mean, &sigma);
    std::string out = testing::internal::GetCapturedStderr();
    char expected[256];
    // A linear index becomes column (index % width) and row (index / width), so index 40 in a
    // 37-wide image reads 3,1.
    std::snprintf(expected, sizeof expected,
                  "MinI: %d at %d,%d\nMaxI: %d at %d,%d\n# of -1 pixels: %d\n# of -2 pixels: %d\n",
                  r.min, int(r.first_min % r.width), int(r.first_min / r.width), r.max,
                  int(r.first_max % r.width), int(r.first_max / r.width), int(r.minus_one),
                  int(r.minus_two));
    EXPECT_EQ(out, expected);
    EXPECT_EQ(sigma, 0.0f);  // no sigma requested, none written
}

TEST_F(Statistics, SmallCasesOfImageStatistics)
{
    // As a 2 x 2 image, the maximum 7 sits at indices 1 and 3, and the report must name the first,
    // 1,0. Negative pixels count in the mean: (-2 + 7 - 1 + 7) / 4 = 2.75.
    const int32_t values[] = {-2, 7, -1, 7};
    int32_t lo, hi;
    float mean, sigma = 0.0f;
    verbose = 1;
    image_nx = 2;
    testing::internal::CaptureStderr();
    image_statistics(values, 4, &lo, &hi, &mean, &sigma);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 7);
    EXPECT_FLOAT_EQ(mean, 2.75f);
    EXPECT_EQ(out, "MinI: -2 at 0,0\nMaxI: 7 at 1,0\n# of -1 pixels: 1\n# of -2 pixels: 1\n");
    verbose = 0;

    // With weak_data set, a requested sigma is taken from padsmooth_sigma rather than from the
    // pixels.
    weak_data = 1;
    padsmooth_sigma = 12.5f;
    sigma = 1.0f;
    image_statistics(values, 4, &lo, &hi, &mean, &sigma);
    EXPECT_EQ(sigma, 12.5f);
    weak_data = 0;

    // Nonzero starting values prove that an empty image writes zeros to all four outputs.
    lo = hi = 9;
    mean = sigma = 3.0f;
    image_statistics(values, 0, &lo, &hi, &mean, &sigma);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(mean, 0.0f);
    EXPECT_EQ(sigma, 0.0f);

    // The sum needs 64 bits.
    const int32_t big[] = {INT32_MAX, INT32_MAX, INT32_MAX};
    image_statistics(big, 3, &lo, &hi, &mean, &sigma);
    EXPECT_FLOAT_EQ(mean, float(INT32_MAX));
}

// Without -parallel, large images are scanned on the run time's threads; the
// results are those of one pass, whatever the number.
TEST_F(Statistics, AfterLoadStatisticsEqualOnePassOnAnyThreadCount)
{
    // The thread count outlives this test, so it is saved here and restored at the end.
    const int saved_threads = omp_get_max_threads();
    for (int64_t n : {int64_t(641) * 457, int64_t(1001) * 1003}) {
        std::vector<int32_t> values(static_cast<size_t>(n));
        // Unsigned arithmetic wraps by definition, so the same pixels come out on every run.
        uint32_t x = uint32_t(n);
        for (auto& v : values) {
            x = x * 1664525u + 1013904223u;
            v = int32_t(x >> 16);  // 0 .. 65535
        }
        values[1] = 0;
        values[size_t(n - 2)] = 65535;
        values[size_t(n / 2)] = INT32_MIN;  // the sum needs 64 bits in every thread
        values[size_t(n / 3)] = INT32_MAX;
        int64_t sum = 0;
        for (int32_t v : values) sum += v;
        for (int threads : {1, 2, 3, 8, 16}) {
            omp_set_num_threads(threads);
            // Starting with lo above hi and a negative mean makes an output left unwritten show up
            // as a failure.
            int32_t lo = 1, hi = -1;
            float mean = -1.0f, sigma = 0.0f;
            image_statistics(values.data(), n, &lo, &hi, &mean, &sigma);
            EXPECT_EQ(lo, INT32_MIN) << n << " values, " << threads << " threads";
            EXPECT_EQ(hi, INT32_MAX) << n << " values, " << threads << " threads";
            // Exact equality is fair here: integer partial sums add up to the same total however
            // the pixels are split, leaving one division and one rounding to float.
            EXPECT_EQ(mean, float(double(sum) / double(n))) << n << " values, " << threads << " threads";
        }
    }
    omp_set_num_threads(saved_threads);
}

TEST_F(Statistics, SigmaOfPixelsValidityAndExactness)
{
    // A value is valid when it is greater than minval, and the divisor is the valid count less
    // one. For {2, 4} the squared deviations add up to 1 + 1 = 2, divided by 1, giving sqrt(2).
    struct Case { std::vector<int32_t> values; int minval; float sigma; };
    const std::vector<Case> cases = {
        {{0, 0, 5}, 0, 0.0f},                           // one valid value
        {{2, 4}, 0, std::sqrt(2.0f)},
        {{0, -1, 2}, -1, std::sqrt(2.0f)},              // 0 valid, -1 not
        {{5}, 0, 0.0f},                                 // count below 2
        {{INT32_MAX, INT32_MAX - 2}, 0, std::sqrt(2.0f)},  // squares need 64 bits
        {{-2000000000, -2000000004}, INT32_MIN, std::sqrt(8.0f)},
    };
    for (const Case& c : cases) {
        minval = c.minval;
        float sigma = -1.0f;
        sigma_of_pixels(c.values.data(), int64_t(c.values.size()), &sigma);
        EXPECT_FLOAT_EQ(sigma, c.sigma) << c.values[0] << " minval " << c.minval;
    }
    // A constant image has sigma exactly 0, not a rounding residue or NaN.
    std::vector<int32_t> flat(1 << 20, 1999999999);
    minval = 0;
    float sigma = -1.0f;
    // The squares of these pixels add up to about 4.2e24, far beyond 64 bits, so this also
    // exercises large accumulations.
    sigma_of_pixels(flat.data(), int64_t(flat.size()), &sigma);
    EXPECT_EQ(sigma, 0.0f);
}

TEST_F(Statistics, SpotIsigmaEdgeCases)
{
    const int w = 40, h = 40;
    std::vector<int32_t> zeros(w * h, 0), flat(w * h, 100), island(w * h, 0);
    // A 9 x 9 block on empty ground: under 91 box values reach 1, so no
    // background level exists, the square grows to the whole box and nothing is left.
    for (int y = 16; y < 25; y++)
        for (int x = 16; x < 25; x++) island[y * w + x] = 500;
    struct Case { const std::vector<int32_t>* image; int force; };
    // Forcing must not turn an empty result into a value, so both settings expect 0 for each
    // image.
    for (const Case& c : {Case{&zeros, 0}, Case{&zeros, 1}, Case{&flat, 0}, Case{&flat, 1},
                          Case{&island, 0}, Case{&island, 1}})
        EXPECT_EQ(spot_isigma(c.image->data(), w, h, 20, 20, c.force), 0.0) << c.force;

    // A strong single-pixel peak on a noisy floor: the square stays at r = 1,
    // reported only when forced.
    std::vector<int32_t> hot(w * h);
    // The floor cycles through the values 20 to 30, which gives it a spread without random
    // numbers.
    for (int i = 0; i < w * h; i++) hot[i] = 20 + (i * 7919) % 11;
    hot[20 * w + 20] = 5000;
    EXPECT_EQ(spot_isigma(hot.data(), w, h, 20, 20, 0), 0.0);
    EXPECT_GT(spot_isigma(hot.data(), w, h, 20, 20, 1), 50.0);

    // A 3 x 3 peak of 1000 on a floor of exactly 10: the level is 10, a pixel
    // equal to it is low, so the square stops at r = 2 (k = 9, m = 336, B = 3360).
    std::vector<int32_t> plateau(w * h, 10);
    for (int y = 19; y <= 21; y++)
        for (int x = 19; x <= 21; x++) plateau[y * w + x] = 1000;
    // The background is 3360 / 336 = 10 per pixel, or 90 under the 9 peak pixels, so the net is
    // 9000 - 90 = 8910. The divisor sqrt(9090), about 95.34, is rounded to float as in the
    // function, since a double divisor could miss the 1e-9 tolerance. The result is about 93.45.
    double expected = 90.0, net = 9000.0 - expected;
    EXPECT_NEAR(spot_isigma(plateau.data(), w, h, 20, 20, 0),
                net / double(float(std::sqrt(9000.0 + expected))), 1e-9);
}

TEST_F(Statistics, CursorIsigmaAndLineFitEdgeCases)
{
    std::vector<int32_t> small(3 * 3, 5);
    EXPECT_EQ(cursor_isigma(small.data(), 3, 3, 0, 0), 0.0);  // no ring pixel inside the image

    auto_sigma = 1;
    // With auto_sigma on, an image without any signal or spread must still give 0 rather than NaN.
    std::vector<int32_t> zeros(30 * 30, 0);
    EXPECT_EQ(cursor_isigma(zeros.data(), 30, 30, 15, 15), 0.0);
    auto_sigma = 0;

    // When all x are equal, their deviations are 0, so the slope is 0 and the intercept is the
    // mean of y: 2 for {1, 2, 3}. Empty input must give 0 for both.
    struct Case { std::vector<float> x, y; float slope, intercept; };
    const std::vector<Case> cases = {
        {{0, 1, 2}, {1, 3, 5}, 2.0f, 1.0f},
        {{1, 1, 1}, {1, 1, 1}, 0.0f, 1.0f},   // Sxx = 0: divided by 1e-7
        {{1, 1, 1}, {1, 2, 3}, 0.0f, 2.0f},
        {{}, {}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float slope = -9, intercept = -9;
        least_squares_fit(int(c.x.size()), c.x.data(), c.y.data(), &slope, &intercept);
        EXPECT_FLOAT_EQ(slope, c.slope);
        EXPECT_FLOAT_EQ(intercept, c.intercept);
    }
}
