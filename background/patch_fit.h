// Background surfaces fitted to a spot's box: a least-squares plane, or a
// regularised thin-plate spline through the box's background pixels. Box
// pixels are 32-bit values, row-major with stride w; values above 0 are
// samples, 0 and below never take part but are covered by the surface.
#pragma once
#include <cstdint>

constexpr int patch_fit_max_pixels = 2604;  // largest box fit_patch takes (w * h)
constexpr double patch_no_fit = 100.0;      // error value of a box neither model fits

// Fits the w x h box centred on (x, y) of the nx x ny image into out. *err:
// 0.0 with fill everywhere when fewer than 2 columns or rows hold a value of
// 0 or more; the plane's error (0..0.1); minus the spline's error; or 100.0
// when no surface was made (out then holds fill).
void fit_patch(const int32_t* image, int nx, int ny, int x, int y, int32_t* out, int w, int h, double* err,
               int fill);

// The least-squares plane through the samples into every pixel of out: 1, or
// -1 when it cannot be determined (no samples, all on one line, a non-finite
// coefficient).
int fit_plane(const int32_t* box, int w, int h, int32_t* out);

// The spline through the samples (at most spline_max_points, the rest left
// out with a warning): 0, or -1 when it cannot be made (out untouched).
int fit_spline(const int32_t* box, int w, int h, int32_t* out);

// Builds, solves and evaluates the spline of the control points in the
// spline storage: 0, or -1 (fewer than 3 points, points on one line, a failed
// or non-finite solve).
int solve_spline(int32_t* out, int w, int h);

// DGESV on spline_matrix and spline_vector, order spline_order; its INFO.
int solve_spline_system();

// Mean of ((f - v) / v)^2 over the pixels whose value v is above 0; 0 without any.
double fit_error(const int32_t* box, const int32_t* fitted, int w, int h);
