// Line-window profiles and Magnify-window timers the image window's
// commands hand their gestures to.
#pragma once

// Plots the profile around the circle of radius r (image pixels) about
// (x, y), or its radial average, in the Line window.
void draw_circle_profile(int sample, int plot_type, double x, double y, double r);
void draw_radial_profile(int sample, int plot_type, double x, double y, double r);

// Plots the profile of the given thickness (image pixels) along the line
// (x0, y0)-(x1, y1) in the Line window.
void draw_line_profile(int width, int sample, int plot_type, double x0, double y0, double x1, double y1);

// Arms (or removes) the one-shot timer that labels the magnified pixels
// with their values at high magnification.
void add_mag_timeout();
void remove_mag_timeout();

// Recounts and re-plots the Line window's histogram of the magnified region.
void plot_magnify_histogram();
