// The patch surfaces against independent least-squares and thin-plate
// spline fits, and the boxes that no surface can be made for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "background/patch_fit.h"
#include "background/state.h"
#include "tests/background/reference.h"

using bg_test::lcg;
using bg_test::reference;

namespace {

// A box of a tilted plane (or a bump on it) with noise, some pixels masked
// (-1) and a few zero.
std::vector<int32_t> make_box(int w, int h, uint64_t seed, double bump)
{
    lcg g{seed};
    std::vector<int32_t> box(size_t(w) * h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            double r2 = (i - w / 2.0) * (i - w / 2.0) + (j - h / 2.0) * (j - h / 2.0);
            double v = 200 + 3.5 * i - 2.25 * j + bump * std::exp(-r2 / 20.0) + 4 * g.normal();
            int roll = g.uniform(0, 99);
            box[j * w + i] = roll < 15 ? -1 : roll < 18 ? 0 : int32_t(v);
        }
    return box;
}

// Each model against its independent reference: the plane against
// numpy.linalg.lstsq, the spline against scipy's thin-plate RBFInterpolator.
TEST(PatchFit, ModelsMatchTheirReferences)
{
    struct fit_case {
        const char* reference;
        int w, h;
        uint64_t seed;
        double bump;  // height of the bump on the plane
    } cases[] = {
        {"plane", 11, 11, 1, 0.0},   {"plane", 21, 21, 2, 0.0},   {"plane", 13, 7, 3, 0.0},
        {"plane", 41, 41, 4, 0.0},   {"spline", 11, 11, 5, 400.0}, {"spline", 15, 9, 6, 400.0},
        {"spline", 21, 21, 7, 400.0},
    };
    for (const fit_case& c : cases) {
        std::vector<int32_t> box = make_box(c.w, c.h, c.seed, c.bump), out(box.size());
        if (std::string(c.reference) == "plane") {
            ASSERT_EQ(fit_plane(box.data(), c.w, c.h, out.data()), 1);
        } else {
            ASSERT_EQ(fit_spline(box.data(), c.w, c.h, out.data()), 0);
        }
        std::vector<double> ref = reference<double>(c.reference, c.w, c.h, box);
        ASSERT_EQ(ref.size(), box.size());
        for (size_t k = 0; k < box.size(); k++)
            EXPECT_NEAR(out[k], ref[k], 1.0) << c.reference << " " << c.w << "x" << c.h << " at " << k;
    }
}

TEST(PatchFit, ChoosesPlaneOrSpline)
{
    const int n = 15;
    std::vector<int32_t> planar(n * n), bumpy = make_box(n, n, 8, 800.0), out(n * n);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) planar[j * n + i] = 100 + 2 * i + 3 * j;
    double err = 0;
    fit_patch(planar.data(), n, n, n / 2, n / 2, out.data(), n, n, &err, -5);
    EXPECT_EQ(err, 0.0);
    EXPECT_EQ(out, planar);
    fit_patch(bumpy.data(), n, n, n / 2, n / 2, out.data(), n, n, &err, -5);
    EXPECT_LT(err, 0.0);  // the plane is too far off: the spline
    EXPECT_GT(err, -0.1);
}

// Boxes of an image of -1 (no sample) with a few pixels set.
struct degenerate_case {
    const char* name;
    int width, height;                       // the image
    std::vector<std::pair<int, int>> set;    // (x, y) pixels set to 50 + x + y
    int x, y;                                // box centre
    double err;                              // expected error value
};

TEST(PatchFit, DegenerateBoxes)
{
    std::vector<std::pair<int, int>> column, diagonal, row;
    for (int y = 0; y < 30; y++) column.push_back({10, y});
    for (int k = 0; k < 30; k++) diagonal.push_back({k, k});
    for (int x = 0; x < 30; x++) row.push_back({x, 0});
    const degenerate_case cases[] = {
        {"box outside the image", 30, 30, {{3, 3}}, 200, 200, patch_no_fit},
        {"one column", 30, 30, column, 10, 10, 0.0},
        {"a diagonal pair", 30, 30, {{9, 9}, {10, 10}}, 10, 10, patch_no_fit},
        {"one row of the image", 30, 1, row, 12, 0, patch_no_fit},
        {"x = y", 30, 30, diagonal, 12, 12, patch_no_fit},
    };
    for (const degenerate_case& c : cases) {
        std::vector<int32_t> image(size_t(c.width) * c.height, -1);
        for (auto [x, y] : c.set) image[size_t(y) * c.width + x] = 50 + x + y;
        std::vector<int32_t> out(121, 12345);
        double err = -7;
        fit_patch(image.data(), c.width, c.height, c.x, c.y, out.data(), 11, 11, &err, 77);
        EXPECT_EQ(err, c.err) << c.name;
        for (int32_t v : out) EXPECT_EQ(v, 77) << c.name;  // fill, never an unset or non-finite value
    }
}

TEST(PatchFit, FitErrorIsRelativeOverSamples)
{
    const int32_t box[] = {100, 200, -1, 0}, fitted[] = {110, 200, 999, 999};
    EXPECT_DOUBLE_EQ(fit_error(box, fitted, 2, 2), (0.1 * 0.1) / 2);
    const int32_t none[] = {0, -1};
    EXPECT_EQ(fit_error(none, fitted, 2, 1), 0.0);
}

}  // namespace
