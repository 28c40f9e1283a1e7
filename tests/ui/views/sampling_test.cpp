#include "ui/views/sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "core/settings.h"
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
