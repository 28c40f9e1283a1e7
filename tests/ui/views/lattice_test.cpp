/*
 * Tests the lattice search and its helpers on small synthetic images whose answers can be worked
 * out by hand. The main test draws a row of spots, samples a line through them with sample_line,
 * gives that profile to find_lattice and converts the separation with lattice_spacing. The
 * conversion depends on global detector geometry, so tests that change it hold a geometry_guard.
 */
#include "ui/views/lattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "peaks/box_centroid.h"
#include "ui/views/sampling.h"

namespace {

// Copies the global geometry when constructed and puts it back when destroyed, even if a failed
// assertion leaves the test early. It must be declared before the first assignment, or it would
// save the changed values.
struct geometry_guard {
    double d = detector_distance, w = xray_wavelength, p = pixelsize, bx = beam_x_px, by = beam_y_px, t = detector_twotheta;
    ~geometry_guard() { detector_distance = d, xray_wavelength = w, pixelsize = p, beam_x_px = bx, beam_y_px = by, detector_twotheta = t; }
};

// A noisy background of about 100 counts with Gaussian spots at the given columns of row y.
std::vector<int32_t> spot_image(int w, int h, const std::vector<int>& xs, int y, double height)
{
    std::vector<int32_t> img(size_t(w * h));
    uint32_t seed = 12345;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            // A fixed seed and wrapping 32-bit arithmetic give the same noise on every run. The
            // top byte, 0 to 255, becomes -5 to 5 counts around 100.
            seed = seed * 1664525u + 1013904223u;
            double v = 100.0 + double(seed >> 24) / 25.5 - 5.0;
            for (int x : xs) v += height * std::exp(-((i - x) * (i - x) + (j - y) * (j - y)) / (2 * 1.5 * 1.5));
            img[size_t(j * w + i)] = int32_t(std::lround(v));
        }
    return img;
}

TEST(Lattice, SevenSpotsTwentyPixelsApart)
{
    geometry_guard keep;
    detector_distance = 100.0, pixelsize = 0.1, xray_wavelength = 1.0, beam_x_px = 100.0, beam_y_px = 100.0, detector_twotheta = 0.0;
    const int w = 200, h = 200;
    std::vector<int> xs = {40, 60, 80, 100, 120, 140, 160};
    std::vector<int32_t> img = spot_image(w, h, xs, 100, 3000.0);
    // Both sampling densities must give 20, which shows that the result is in pixels and not in
    // steps along the line.
    for (int s : {1, 2}) {
        int count = line_sample_count(140.0f, s);
        std::vector<float> v(static_cast<size_t>(count)), q(static_cast<size_t>(count));
        sample_line({img.data(), w, h, interp_nearest}, {v.data(), q.data(), v.size()}, count, 30, 100, 170, 100, 1, s);
        float spot = 0;
        double sep = find_lattice(img.data(), w, h, v.data(), count, s, 30, 100, 170, 100, &spot);
        EXPECT_NEAR(sep, 20.0, 0.2) << s;
        EXPECT_NEAR(spot, 20.0, 0.2) << s;
        // Twenty pixels of 0.1 at distance 100 give an angle of 0.02, so the spacing is about 50.
        // The tolerance of 0.5 is 1 percent, like the 0.2 allowed on 20 pixels.
        EXPECT_NEAR(lattice_spacing(sep), 1.0 / std::sin(20.0 * 0.1 / 100.0), 0.5);
    }
}

// Too few steps, too many and a line without spots find no lattice.
TEST(Lattice, NoLatticeWithoutSpotsOrSteps)
{
    geometry_guard keep;
    detector_distance = 100.0, pixelsize = 0.1, xray_wavelength = 1.0;
    std::vector<int32_t> img = spot_image(64, 64, {}, 0, 0.0);
    std::vector<float> flat(9000, 100.0f);
    // Starts at -1 so that the first case shows that find_lattice writes 0 itself.
    float spot = -1;
    struct Case { int count, s; } cases[] = {{6, 1}, {12, 2}, {4097, 1}, {60, 1}};
    for (auto c : cases) {
        EXPECT_EQ(find_lattice(img.data(), 64, 64, flat.data(), c.count, c.s, 0, 10, 60, 10, &spot), 0.0) << c.count;
        EXPECT_EQ(spot, 0.0f);
    }
    // A zero distance must give a spacing of 0 instead of a division by zero.
    detector_distance = 0.0;
    EXPECT_EQ(lattice_spacing(20), 0.0);
}

TEST(Lattice, RefinedPeakLiesBetweenTwoEqualPixels)
{
    std::vector<int32_t> img(30 * 30, 10);
    img[15 * 30 + 14] = img[15 * 30 + 15] = 1000;
    float x = 0, y = 0, v = 0;
    refine_peak_spline(img.data(), 30, 30, 14, 15, &x, &y, &v);
    EXPECT_NEAR(x, 14.5, 0.01);
    EXPECT_NEAR(y, 15.0, 0.01);
    // The spline rises above its two equal samples between them, so the refined height exceeds
    // both.
    EXPECT_GT(v, 1000.0f);
}

TEST(Lattice, Moments)
{
    const float d[] = {2, 4, 4, 4, 5, 5, 7, 9};
    float mean, adev, sdev, var, skew, kurt;
    moments(d, 8, &mean, &adev, &sdev, &var, &skew, &kurt);
    EXPECT_FLOAT_EQ(mean, 5.0f);
    EXPECT_FLOAT_EQ(adev, 1.5f);
    // The squared deviations add up to 32 and are divided by n - 1 = 7, whereas adev is 12 / 8.
    EXPECT_FLOAT_EQ(var, 32.0f / 7);
    EXPECT_FLOAT_EQ(sdev, std::sqrt(32.0f / 7));
    EXPECT_NEAR(skew, 42.0 / (8 * var * sdev), 1e-5);
    EXPECT_NEAR(kurt, 356.0 / (8 * var * var) - 3, 1e-5);
    // With one value n - 1 is zero, so the deviation has to come back as 0.
    moments(d, 1, &mean, &adev, &sdev, &var, &skew, &kurt);
    EXPECT_EQ(mean, 2.0f);
    EXPECT_EQ(sdev, 0.0f);
}

TEST(Lattice, FindLocalMaxTies)
{
    std::vector<int32_t> img(20 * 20, 0);
    int x = 0, y = 0;
    img[5 * 20 + 10] = img[5 * 20 + 11] = 50;  // two equal maxima: 10.5 rounds up
    find_local_max(img.data(), 20, 20, 9, 6, &x, &y);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 5);
    img[5 * 20 + 11] = 40;
    find_local_max(img.data(), 20, 20, 9, 6, &x, &y);
    EXPECT_EQ(x, 10);
    // x and y still hold 10 and 5 here, so getting 40 back shows that the starting point was
    // written to them.
    find_local_max(img.data(), 20, 20, 40, 40, &x, &y);  // box outside the image
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 40);
}

TEST(Lattice, CompareIsigmaOrdersLargestFirst)
{
    lattice_peak a{}, b{};
    a.isigma = 3, b.isigma = 5;
    // A positive result puts the first argument later, as qsort expects, so the smaller isigma
    // goes behind.
    EXPECT_EQ(compare_isigma(&a, &b), 1);
    EXPECT_EQ(compare_isigma(&b, &a), -1);
    EXPECT_EQ(compare_isigma(&a, &a), 0);
}

}  // namespace
