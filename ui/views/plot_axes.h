// Axis labels of the Line window's plots and the value labels of the Control
// window's colour bar. Labels run along the bottom and the left, their ticks
// from the top and the right edge. None clears the window.
#pragma once
#include <X11/Xlib.h>

// Count or value axis of a plot from vmin to vmax in a width x height window;
// flag is not used. Returns the pixel width of the last label (the plot's margin).
int draw_plot_yaxis(Window window, GC gc, XFontStruct* font, int width, int height, int flag, double vmin,
                    double vmax);

// Value axis of a histogram over bins lo .. hi right of margin.
void draw_hist_xaxis(Window window, GC gc, XFontStruct* font, int width, int height, int margin, int lo, int hi);

// Distance (or, for 360, angle) axis of a profile from 0 to span; drawn into the Line window.
void draw_profile_xaxis(Window window, GC gc, XFontStruct* font, int width, int height, int margin, double span);

// Five q labels (the second to sixth of q[6]) of a profile; drawn into the Line window.
void draw_q_axis(Window window, GC gc, XFontStruct* font, int width, int height, int margin, float q0, float q1,
                 float q2, float q3, float q4, float q5);

// The five-pixel plus of the Dots plot style.
void draw_plot_point(Window window, GC gc, int x, int y);

// Draws the value labels of the range low..high along the height of the area
// (logarithmically spaced with log_scale); nothing when both values are 0.
void draw_plot_axes(Window window, GC gc, XFontStruct* font, int width, int height, int low, int high,
                    int log_scale);
