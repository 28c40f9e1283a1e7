// The image colour table: Gray, Heat and Rainbow ramps with the contrast
// parameter alpha, a power curve and inversion; the TrueColor pixel rule; and
// the stretch routines used while the colour bar is dragged.
#pragma once
#include "display/state.h"

// Fills the first count entries of table with the scheme's ramp (0 Heat,
// 1 Gray, 2 Rainbow), entry i taking pixel pixels[i], and refreshes ramp_red,
// ramp_green and ramp_blue. On read-only visuals hands over to
// init_colors_truecolor. Stores nothing into any colormap.
void init_colors(colormap_entry* table, int count, const unsigned long* pixels, int scheme,
                 float alpha, float power);
// The same table with every pixel computed from its colour by the TrueColor rule.
void init_colors_truecolor(colormap_entry* table, int count, int scheme, float alpha, float power);

// One Rainbow channel (0..65535) at colour index i of ncolors.
int rainbow_red(int index);
int rainbow_green(int index);
int rainbow_blue(int index);

// Sets entry's pixel from its red, green and blue through the visual's masks
// and shifts. Returns 1.
int truecolor_pixel(colormap_entry* entry);

// Piecewise-linear remapping of colour index k of n that moves index from to
// to: 0 stays 0 and, for from < n - 1, n - 1 stays n - 1. from is in 1..n-1.
double stretch_index(int n, double from, double to, double k);
// Linear interpolation in values[0..n-1] at fractional index x, clamped to the ends.
double interpolate_ramp(const double* values, int n, double x);
