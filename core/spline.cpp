#include "core/spline.h"

namespace {
int spline_interval = 0;  // interval of the last eval_spline call, searched from next time

// n = 3: equal second derivatives at all knots, i.e. the parabola through them.
void parabola(const float* x, const float* y, float* b, float* c, float* d)
{
    float f01 = (y[1] - y[0]) / (x[1] - x[0]);
    float f12 = (y[2] - y[1]) / (x[2] - x[1]);
    float cc = (f12 - f01) / (x[2] - x[0]);
    b[0] = f01 - cc * (x[1] - x[0]);
    b[1] = f01 + cc * (x[1] - x[0]);
    b[2] = f12 + cc * (x[2] - x[1]);
    c[0] = c[1] = c[2] = cc;
    d[0] = d[1] = d[2] = 0.0f;
}
}  // namespace

// Forsythe, Malcolm and Moler's spline: d holds the interval widths, b the
// diagonal and c the right-hand side until the back substitution.
void make_spline(int n, const float* x, const float* y, float* b, float* c, float* d)
{
    if (n < 2) return;
    if (n == 2) {
        b[0] = b[1] = (y[1] - y[0]) / (x[1] - x[0]);
        c[0] = c[1] = d[0] = d[1] = 0.0f;
        return;
    }
    if (n == 3) return parabola(x, y, b, c, d);
    int last = n - 1;
    d[0] = x[1] - x[0];
    c[1] = (y[1] - y[0]) / d[0];
    for (int i = 1; i < last; i++) {
        d[i] = x[i + 1] - x[i];
        b[i] = 2.0f * (d[i - 1] + d[i]);
        c[i + 1] = (y[i + 1] - y[i]) / d[i];
        c[i] = c[i + 1] - c[i];
    }
    // End conditions: third derivatives of the cubics through the end knots.
    b[0] = -d[0];
    b[last] = -d[last - 1];
    c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0]);
    c[last] = c[last - 1] / (x[last] - x[last - 2]) - c[last - 2] / (x[last - 1] - x[last - 3]);
    c[0] = c[0] * d[0] * d[0] / (x[3] - x[0]);
    c[last] = -c[last] * d[last - 1] * d[last - 1] / (x[last] - x[last - 3]);
    for (int i = 1; i <= last; i++) {  // forward elimination
        float t = d[i - 1] / b[i - 1];
        b[i] = b[i] - t * d[i - 1];
        c[i] = c[i] - t * c[i - 1];
    }
    c[last] = c[last] / b[last];
    for (int i = last - 1; i >= 0; i--) c[i] = (c[i] - d[i] * c[i + 1]) / b[i];  // back substitution
    b[last] = (y[last] - y[last - 1]) / d[last - 1] + d[last - 1] * (c[last - 1] + 2.0f * c[last]);
    for (int i = 0; i < last; i++) {
        b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0f * c[i]);
        d[i] = (c[i + 1] - c[i]) / d[i];
        c[i] = 3.0f * c[i];
    }
    c[last] = 3.0f * c[last];
    d[last] = d[last - 1];
}

double eval_spline(int n, const float* x, const float* y, const float* b, const float* c, const float* d,
                   double u)
{
    if (n < 1) return 0.0;
    float uf = float(u);
    int i = spline_interval;
    if (i > n - 1) i = n - 1;
    if (i < 0) i = 0;
    while (i > 0 && uf < x[i]) i--;
    while (i < n - 1 && uf >= x[i + 1]) i++;
    spline_interval = i;
    float du = uf - x[i];
    return double(y[i] + du * (b[i] + du * (c[i] + du * d[i])));
}
