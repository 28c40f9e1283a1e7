// The cubic interpolating spline shared by the profile samplers and the colour
// ramps. Between knots x[i] and x[i + 1] the curve is
// y[i] + b[i] u + c[i] u^2 + d[i] u^3 with u = x - x[i]; single precision.
#pragma once

// Fills b, c, d for the n knots x[0] < ... < x[n - 1] with values y: for
// n >= 4 the end third derivatives match the cubics through the four end knots,
// n = 3 gives the parabola through the knots, n = 2 the straight line; n < 2
// computes nothing.
void make_spline(int n, const float* x, const float* y, float* b, float* c, float* d);

// The spline at u; before x[0] the first cubic, from x[n - 1] on the last.
// Keeps the last interval found for the next call (not reentrant).
double eval_spline(int n, const float* x, const float* y, const float* b, const float* c, const float* d,
                   double u);
