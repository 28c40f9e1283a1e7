// The zoom-out kernels of each fixed filter width, serial, parallel and
// weak-data, as one table for the tests that run every width.
#pragma once

#include <cstdint>

#include "display/zoom/zoom_kernels.h"

namespace zoom_widths {

using plain_kernel = void (*)(const int32_t*, int, int, int32_t*, int, int, double, int);
using padded_kernel = void (*)(const int32_t*, int, int, int32_t*, int, int, double);

// One row ties a width to its three kernels, so a loop over the table can run them on the same
// image and compare each with one expected result.
struct fixed_width {
    // Box side in source pixels, odd; tests derive scales from it, such as 1.0 / w.
    int w;
    // Both take the overload value as last argument.
    plain_kernel serial, par;
    // Takes no overload value; its thresholds come from the global tile_sigma and tile_mean, so
    // fill those before calling.
    padded_kernel padded;
};

// Kernels of different widths share a signature, so a row whose w disagrees with its functions
// still compiles.
inline const fixed_width fixed_widths[] = {
    {3, z_filter3_w3, z_filter3_w3_par, z_filter3_padsmooth_w3},
    {5, z_filter3_w5, z_filter3_w5_par, z_filter3_padsmooth_w5},
    {7, z_filter3_w7, z_filter3_w7_par, z_filter3_padsmooth_w7},
    {9, z_filter3_w9, z_filter3_w9_par, z_filter3_padsmooth_w9},
    {11, z_filter3_w11, z_filter3_w11_par, z_filter3_padsmooth_w11},
    {13, z_filter3_w13, z_filter3_w13_par, z_filter3_padsmooth_w13},
    {15, z_filter3_w15, z_filter3_w15_par, z_filter3_padsmooth_w15},
    {17, z_filter3_w17, z_filter3_w17_par, z_filter3_padsmooth_w17},
    {19, z_filter3_w19, z_filter3_w19_par, z_filter3_padsmooth_w19},
    {21, z_filter3_w21, z_filter3_w21_par, z_filter3_padsmooth_w21},
    {23, z_filter3_w23, z_filter3_w23_par, z_filter3_padsmooth_w23},
    {25, z_filter3_w25, z_filter3_w25_par, z_filter3_padsmooth_w25},
};

}  // namespace zoom_widths
