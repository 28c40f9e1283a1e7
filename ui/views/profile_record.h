// The last profile drawn in the Line window (line, circle or radial average):
// its geometry and samples, written by the profile views each time they draw
// and written out as text by the Save window. All 0 (and null) before the
// first profile.
#pragma once

extern int profile_npoints;        // samples held in profile_values (and profile_q)
extern int profile_x0;             // line start x, or the centre x; whole image pixels
extern int profile_y0;             // line start y, or the centre y; whole image pixels
extern int profile_x1;             // line end x, or the (inner) radius; whole image pixels
extern int profile_y1;             // line end y; 0 for circles and radial averages
extern int profile_linewidth;      // profile thickness the samples were taken with, pixels
extern int profile_interp;         // oversampling the samples were taken with: 1, 2, 4 or 8
extern float* profile_values;      // the samples (or radial averages); null until grown
extern float* profile_q;           // q of each sample; null until grown
extern int profile_capacity;       // floats allocated in each of profile_values and profile_q
extern float profile_q_ticks[6];   // q at the six q-axis positions of the last plot
