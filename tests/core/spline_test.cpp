#include "core/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// numpy.polyval-style evaluation of c[0] x^k + ... + c[k].
double polyval(const std::vector<double>& c, double x)
{
    double v = 0.0;
    for (double a : c) v = v * x + a;
    return v;
}

// The spline of n knots reproduces polynomials up to the degree its end
// conditions hold: cubics from 4 knots on, the parabola for 3, lines for 2.
TEST(Spline, ExactOnPolynomialsItsEndConditionsHold)
{
    struct Case {
        int n;
        std::vector<double> poly;
        double tolerance;
    } cases[] = {
        {7, {0.02, -0.3, 1.5, 4.0}, 2e-3},  // cubic
        {9, {0.02, -0.3, 1.5, 4.0}, 2e-3},
        {5, {-0.5, 2.0, 3.0}, 1e-3},       // parabola
        {3, {-0.5, 2.0, 3.0}, 1e-4},
        {2, {1.25, -2.0}, 1e-5},           // line
        {6, {1.25, -2.0}, 1e-4},
    };
    for (const Case& c : cases) {
        std::vector<float> x(size_t(c.n)), y(size_t(c.n)), b(size_t(c.n)), cc(size_t(c.n)), d(size_t(c.n));
        for (int i = 0; i < c.n; i++) x[size_t(i)] = float(i - 2), y[size_t(i)] = float(polyval(c.poly, i - 2));
        make_spline(c.n, x.data(), y.data(), b.data(), cc.data(), d.data());
        for (double u = -2.5; u <= c.n - 2.0; u += 0.125) {
            double want = polyval(c.poly, u);
            EXPECT_NEAR(eval_spline(c.n, x.data(), y.data(), b.data(), cc.data(), d.data(), u), want,
                        c.tolerance * (1.0 + std::fabs(want)))
                << "n " << c.n << " u " << u;
        }
    }
}

// The remembered interval is walked both ways: values equal those of a fresh search.
TEST(Spline, RememberedIntervalGivesTheSameValuesBothWays)
{
    float x[6] = {0, 1, 3, 4, 7, 8}, y[6] = {1, 5, 2, 8, 0, 3}, b[6], c[6], d[6];
    make_spline(6, x, y, b, c, d);
    std::vector<double> up, down;
    for (int k = 0; k <= 32; k++) up.push_back(eval_spline(6, x, y, b, c, d, k * 0.25));
    for (int k = 32; k >= 0; k--) down.push_back(eval_spline(6, x, y, b, c, d, k * 0.25));
    for (int k = 0; k <= 32; k++) {
        EXPECT_EQ(up[size_t(k)], down[size_t(32 - k)]) << k;
        eval_spline(6, x, y, b, c, d, 8.0);  // remembered interval at the far end
        EXPECT_EQ(eval_spline(6, x, y, b, c, d, k * 0.25), up[size_t(k)]);
    }
    for (int i = 0; i < 6; i++) EXPECT_FLOAT_EQ(float(eval_spline(6, x, y, b, c, d, x[i])), y[i]);  // knots
}

}  // namespace
