#include "ui/views/sampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "tests/core/read_support.h"

namespace {

// Geometry settings for one test, put back afterwards.
struct geometry_guard {
    double d = detector_distance, w = xray_wavelength, p = pixelsize, t = detector_twotheta, bx = beam_x_px, by = beam_y_px;
    int axis = twotheta_axis;
    ~geometry_guard()
    {
        detector_distance = d, xray_wavelength = w, pixelsize = p, detector_twotheta = t, beam_x_px = bx, beam_y_px = by;
        twotheta_axis = axis;
    }
};

// The numpy/scipy reference values, each line a tag and its numbers.
struct reference {
    std::multimap<std::string, std::vector<double>> rows;
    const std::vector<double>& one(const std::string& tag) const { return rows.find(tag)->second; }
};

const reference& load_reference()
{
    static reference ref;
    static bool done = false;
    if (done) return ref;
    done = true;
    std::string dir = make_scratch_dir();
    if (dir.empty() || !run_fixture_script("make_profile_reference.py", dir)) return ref;
    std::ifstream in(dir + "/profile_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        std::vector<double> v;
        for (double x; s >> x;) v.push_back(x);
        ref.rows.emplace(tag, v);
    }
    return ref;
}

std::vector<int32_t> image_of(const std::vector<double>& row, size_t skip)
{
    std::vector<int32_t> img;
    for (size_t i = skip; i < row.size(); i++) img.push_back(int32_t(row[i]));
    return img;
}

TEST(Sampling, SamplersAgreeWithScipyAndNumpy)
{
    const reference& ref = load_reference();
    ASSERT_FALSE(ref.rows.empty()) << "reference script failed";
    const auto& im = ref.one("image");
    int w = int(im[0]), h = int(im[1]);
    std::vector<int32_t> img = image_of(im, 2);
    int checked = 0;
    for (auto it = ref.rows.lower_bound("linear"); it != ref.rows.upper_bound("linear"); ++it, checked++) {
        const auto& r = it->second;
        EXPECT_NEAR(interp_linear(w, h, img.data(), r[0], r[1]), r[2], 1e-5 * std::fabs(r[2]) + 1e-3)
            << r[0] << "," << r[1];
    }
    for (auto it = ref.rows.lower_bound("nearest"); it != ref.rows.upper_bound("nearest"); ++it) {
        const auto& r = it->second;
        EXPECT_EQ(interp_nearest(w, h, img.data(), r[0], r[1]), r[2]);
    }
    EXPECT_GT(checked, 100);
    // Circle samples at the same angles as map_coordinates.
    const auto& c = ref.one("circle");
    sample_source src{img.data(), w, h, interp_linear};
    std::vector<float> values(200), q(200);
    int n = sample_circle(src, {values.data(), q.data(), values.size()}, 1, c[0], c[1], c[2], c[2]);
    ASSERT_EQ(n, int(c[3]));
    for (int k = 0; k < n; k++) EXPECT_NEAR(values[size_t(k)], c[4 + size_t(k)], 1e-5 * std::fabs(c[4 + k]) + 1e-2);
}

TEST(Sampling, EdgesOfTheSamplers)
{
    const int32_t img[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 4 x 3
    EXPECT_DOUBLE_EQ(interp_nearest(4, 3, img, 2.5, 1.5), 11);        // halves to even: (2, 2)
    EXPECT_DOUBLE_EQ(interp_nearest(4, 3, img, 3.6, 0.0), 0);
    EXPECT_NEAR(interp_linear(4, 3, img, -0.5, 1.0), 5 - 0.5 * 1, 1e-6);  // column 0, negative fraction
    EXPECT_NEAR(interp_linear(4, 3, img, 3.0, 0.5), 4 + 0.5 * 4, 1e-6);   // last column: along y only
    EXPECT_NEAR(interp_linear(4, 3, img, 1.5, 2.0), 10.5, 1e-6);          // last row: along x only
    EXPECT_DOUBLE_EQ(interp_linear(4, 3, img, 3.0, 2.0), 12);
    EXPECT_DOUBLE_EQ(interp_linear(4, 3, img, -1.0, 1.0), 0);
    EXPECT_DOUBLE_EQ(interp_spline(4, 3, img, 3.01, 1.0), 0);
}

// The spline sampler is exact on surfaces the seven-knot splines reproduce,
// away from the zero padding at the image border.
TEST(Sampling, SplineSamplerExactOnPolynomialSurfaces)
{
    struct Case {
        double a, b, c, e;  // v = a x^3 + b y^2 + c x + e y
    } cases[] = {{0.01, 0, 0, 0}, {0, 0.5, 3, 0}, {0, 0, 7, -4}};
    const int w = 30, h = 30;
    for (const Case& c : cases) {
        std::vector<int32_t> img(size_t(w * h));
        auto f = [&](double x, double y) { return c.a * x * x * x + c.b * y * y + c.c * x + c.e * y + 1000; };
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) img[size_t(y * w + x)] = int32_t(f(x, y));
        for (double x = 8; x <= 20; x += 0.7)
            for (double y = 9; y <= 19; y += 1.3)
                EXPECT_NEAR(interp_spline(w, h, img.data(), x, y), f(float(x), float(y)), 2e-3 * f(x, y))
                    << x << "," << y;
    }
}

// Against the bicubic spline in double precision (numpy, its own solve):
// the sampler's float weights and sums move it only by float rounding, a few
// units of 2^-24 of the sum of its terms' magnitudes, also in the border's
// zero padding.
TEST(Sampling, SplineSamplerWithinFloatRoundingOfTheExactSpline)
{
    const reference& ref = load_reference();
    ASSERT_FALSE(ref.rows.empty());
    const auto& im = ref.one("spline_image");
    int w = int(im[0]), h = int(im[1]);
    std::vector<int32_t> img = image_of(im, 2);
    double worst = 0.0;
    int checked = 0;
    for (auto it = ref.rows.lower_bound("spline"); it != ref.rows.upper_bound("spline"); ++it, checked++) {
        const auto& r = it->second;  // x, y, exact value, sum of |terms|
        double deviation = std::fabs(interp_spline(w, h, img.data(), r[0], r[1]) - r[2]) / r[3];
        worst = std::max(worst, deviation);
        EXPECT_LT(deviation, 32 * 0x1p-24) << r[0] << "," << r[1] << ": " << interp_spline(w, h, img.data(), r[0], r[1])
                                            << " exact " << r[2];
    }
    EXPECT_EQ(checked, 400);
    RecordProperty("largest_deviation_in_units_of_2^-24", std::to_string(worst / 0x1p-24));
}

TEST(Sampling, SampleCounts)
{
    EXPECT_EQ(line_sample_count(10.5f, 1), 11);
    EXPECT_EQ(line_sample_count(10.5f, 4), 41);
    EXPECT_EQ(circle_sample_count(10, 1), 63);
    EXPECT_EQ(circle_sample_count(21, 2), 264);
    // Offsets across a thick line: thickness 2 -> 3, 3 -> 4, 2 at oversampling 2 -> 5,
    // on horizontal, vertical and slanted lines alike.
    struct Case { int thickness, s, offsets; } cases[] = {{1, 1, 1}, {2, 1, 3}, {3, 1, 4}, {2, 2, 5}};
    for (auto c : cases)
        for (double y1 : {10.0, 30.0}) {
            static int calls;
            calls = 0;
            sampler_fn counting = [](int, int, const int32_t*, double, double) { return double(++calls); };
            std::vector<float> v(64), q(64);
            sample_line({nullptr, 20, 20, counting}, {v.data(), q.data(), v.size()}, 5, 4, 10, 12, y1,
                        c.thickness, c.s);
            EXPECT_EQ(calls, 5 * c.offsets) << c.thickness << " " << c.s;
        }
    // A thick horizontal line sits on its start row: offsets are rows about it.
    std::vector<int32_t> img(20 * 20, 0);
    for (int x = 0; x < 20; x++) img[size_t(10 * 20 + x)] = 900;
    std::vector<float> v(64), q(64);
    sample_line({img.data(), 20, 20, interp_nearest}, {v.data(), q.data(), v.size()}, 5, 4, 10, 12, 10.4, 2, 1);
    EXPECT_FLOAT_EQ(v[4], 300.0f);
}

// A sampler never writes past the target's capacity.
TEST(Sampling, WritesStayWithinCapacity)
{
    std::vector<int32_t> img(100, 7);
    sample_source src{img.data(), 10, 10, interp_linear};
    std::vector<float> v(5, -1), q(5, -1);
    sample_line(src, {v.data(), q.data(), 3}, 50, 0, 0, 9, 9, 1, 1);
    EXPECT_EQ(v[3], -1);
    EXPECT_EQ(sample_circle(src, {v.data(), q.data(), 3}, 1, 5, 5, 4, 4), 26);
    EXPECT_EQ(q[3], -1);
}

TEST(Sampling, RadialProfileMatchesBincountMeans)
{
    const reference& ref = load_reference();
    ASSERT_FALSE(ref.rows.empty());
    const auto& im = ref.one("radial_image");
    int w = int(im[0]), h = int(im[1]);
    std::vector<int32_t> img = image_of(im, 4);
    const auto& means = ref.one("radial_means");
    for (int s : {1, 4}) {
        int rmax = 70;
        std::vector<float> out(size_t(rmax * s + 1)), q(size_t(circle_sample_count(rmax + 1, s)) + 10);
        radius({img.data(), w, h, interp_linear}, rmax, s, out.data(), im[2], im[3], 1, q.data(), q.size());
        for (int r = 5; r <= rmax; r++)
            EXPECT_NEAR(out[size_t(r * s)], means[size_t(r)], 0.005 * means[size_t(r)]) << "r " << r << " s " << s;
    }
}

// The samplers here run over many threads; a sampler from elsewhere runs on
// the calling thread. Both give the same values and q, bit for bit.
TEST(Sampling, ThreadedRingsMatchOneThread)
{
    geometry_guard keep;
    detector_distance = 150, pixelsize = 0.1, xray_wavelength = 1.0, beam_x_px = 200, beam_y_px = 150;
    const int w = 420, h = 330;
    std::vector<int32_t> img(size_t(w * h));
    for (size_t i = 0; i < img.size(); i++) img[i] = int32_t((i * 2654435761u) % 50000);
    static sampler_fn inner;
    sampler_fn outside = [](int width, int height, const int32_t* data, double x, double y) {
        return inner(width, height, data, x, y);
    };
    struct Case { int sample, thickness; } cases[] = {{1, 1}, {4, 1}, {2, 3}, {1, 6}};
    for (sampler_fn f : {interp_nearest, interp_linear, interp_spline}) {
        inner = f;
        for (Case c : cases) {
            int rmax = 180;
            size_t nq = size_t(circle_sample_count(rmax + c.thickness, c.sample));
            std::vector<float> a(size_t(rmax * c.sample + 1)), b(a.size()), qa(nq, -1), qb(nq, -1);
            radius({img.data(), w, h, f}, rmax, c.sample, a.data(), 201.3, 160.6, c.thickness, qa.data(), nq);
            radius({img.data(), w, h, outside}, rmax, c.sample, b.data(), 201.3, 160.6, c.thickness, qb.data(), nq);
            EXPECT_EQ(a, b) << c.sample << " " << c.thickness;
            EXPECT_EQ(qa, qb) << c.sample << " " << c.thickness;
            std::vector<float> va(nq), vb(nq);
            int na = sample_circle({img.data(), w, h, f}, {va.data(), qa.data(), nq}, c.sample, 190, 140, 120,
                                   120 + c.thickness);
            int nb = sample_circle({img.data(), w, h, outside}, {vb.data(), qb.data(), nq}, c.sample, 190, 140, 120,
                                   120 + c.thickness);
            EXPECT_EQ(na, nb);
            EXPECT_EQ(va, vb) << c.sample << " " << c.thickness;
            EXPECT_EQ(qa, qb) << c.sample << " " << c.thickness;
        }
    }
}

// Circular averages as the profile defines them, one sampler call per point
// at (cx + t cos a, cy - t sin a), every sum in float in angle order.
std::vector<float> one_point_at_a_time(const sample_source& src, int rmax, int sample, double cx, double cy,
                                       int thickness, size_t q_capacity)
{
    const double two_pi = 6.283185307179586;
    auto at = [&](double x, double y) { return float(src.sampler(src.width, src.height, src.data, x, y)); };
    std::vector<float> out(size_t(rmax) * sample + 1);
    size_t largest = size_t((thickness * 0.5 + rmax + 1) * two_pi * sample + 1);
    size_t capacity = std::min(largest, q_capacity);
    for (size_t i = 0; i < out.size(); i++) {
        double r = double(i) / sample;
        double inner = std::max(0.0, r - thickness / 2), outer = r + thickness / 2;
        int n = int(two_pi * outer + 1.0) * sample;
        size_t got = sample == 1 && thickness == 1 ? size_t(n) : std::min(size_t(n), capacity);
        float sum = 0.0f;
        for (size_t k = 0; k < got; k++) {
            double a = double(k) * two_pi / n;
            float across = 0.0f;
            int used = 0;
            for (double t = inner; t <= outer; t += 1.0, used++)
                across += at(cx + t * std::cos(a), cy - t * std::sin(a));
            sum += across / float(used);
        }
        out[i] = sum / float(got);
    }
    return out;
}

// The rings are sampled a batch of points at a time, in eight lanes, on
// several threads; every average is still the one above, bit for bit, with
// the wide forms and the plain ones: centres on and between pixels, near a
// corner and outside the image, so that rings cross the image's rim and leave it.
TEST(Sampling, RadialAveragesAreThoseOfOnePointAtATime)
{
    const int w = 257, h = 193;
    std::vector<int32_t> img(size_t(w * h));
    uint32_t seed = 5;
    for (int32_t& v : img) {
        seed = seed * 1664525u + 1013904223u;
        v = int32_t(seed >> 9) - 200000;  // some beyond float's 24 bits
    }
    struct Centre { double cx, cy; } centres[] = {{128.3, 96.6}, {128, 96}, {128.5, 95.5}, {2.2, 190.7},
                                                  {-30.5, 50.25}};
    struct Case { int sample, thickness, rmax; } cases[] = {{1, 1, 150}, {4, 1, 40}, {2, 3, 40}, {1, 6, 40},
                                                            {8, 2, 12}};
    for (sampler_fn f : {interp_nearest, interp_linear, interp_spline})
        for (Centre c : centres)
            for (Case k : cases) {
                size_t nq = size_t(circle_sample_count(k.rmax + k.thickness, k.sample));
                std::vector<float> expected = one_point_at_a_time({img.data(), w, h, f}, k.rmax, k.sample, c.cx, c.cy,
                                                                  k.thickness, nq);
                for (bool plain : {false, true}) {
                    std::vector<float> got(expected.size()), q(nq);
                    radius({img.data(), w, h, f, plain}, k.rmax, k.sample, got.data(), c.cx, c.cy, k.thickness,
                           q.data(), nq);
                    EXPECT_EQ(got, expected) << "centre " << c.cx << "," << c.cy << " sample " << k.sample
                                             << " thickness " << k.thickness << " plain " << plain;
                }
            }
}

// An image without pixels is never read: every average is 0.
TEST(Sampling, RadialAveragesOfAnEmptyImageAreZero)
{
    for (sampler_fn f : {interp_nearest, interp_linear, interp_spline})
        for (int s : {1, 4}) {
            std::vector<float> out(size_t(40 * s + 1), -1.0f), q(size_t(circle_sample_count(41, s)));
            radius({nullptr, 0, 0, f}, 40, s, out.data(), 0.0, 0.0, 1, q.data(), q.size());
            EXPECT_EQ(out, std::vector<float>(out.size(), 0.0f));
        }
}

TEST(Sampling, QAtPixelMatchesNumpy)
{
    const reference& ref = load_reference();
    ASSERT_FALSE(ref.rows.empty());
    geometry_guard keep;
    const auto& g = ref.one("geometry");
    detector_distance = g[0], pixelsize = g[1], xray_wavelength = g[2], beam_x_px = g[3], beam_y_px = g[4], detector_twotheta = 0;
    for (auto it = ref.rows.lower_bound("q"); it != ref.rows.upper_bound("q"); ++it)
        EXPECT_NEAR(q_at_pixel(it->second[0], it->second[1]), it->second[2], 1e-9 + 1e-9 * it->second[2]);
    EXPECT_EQ(q_at_pixel(beam_x_px, beam_y_px), 0.0);
    for (double* bad : {&detector_distance, &pixelsize, &xray_wavelength}) {
        double was = *bad;
        *bad = 0;
        EXPECT_EQ(q_at_pixel(10, 10), 0.0);
        *bad = was;
    }
}

}  // namespace
