// The last line, circle or radial profile: its geometry and samples, written
// by the Line window's profile views and written out by the Save window.
#pragma once

extern int profile_npoints;       // samples of the last profile (line samples, angles or radii)
extern int profile_x0;            // rounded start point x (line) or centre x (circle, radial), image pixels
extern int profile_y0;            // rounded start point y (line) or centre y (circle, radial), image pixels
extern int profile_x1;            // rounded end point x (line), inner radius (circle) or radius (radial), pixels
extern int profile_y1;            // rounded end point y (line); 0 for circle and radial profiles
extern int profile_linewidth;     // thickness the profile was sampled with, image pixels
extern int profile_interp;        // oversampling (samples per pixel) the profile was taken with
extern float* profile_values;     // the samples; profile_capacity floats, null until the first profile
extern float* profile_q;          // q of each sample, 1/Angstrom; profile_capacity floats, null until then
extern int profile_capacity;      // floats allocated in each of profile_values and profile_q
extern float profile_q_ticks[6];  // q at the six q-axis positions of the last plot, 1/Angstrom
