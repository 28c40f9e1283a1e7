// Interactive outlines over the pictures that are taken away again without
// redrawing the picture under them: the beam-centre cross of the image window
// and of the Magnify window.
#pragma once
#include <X11/Xlib.h>

// The beam-centre cross in the image window at window position (x, y), the
// top-left corner of the beam pixel's cell. draw 1 draws it (red, dashed with
// white at scales of 1 and above, solid red below) and remembers the pixels it
// covers; 0 repaints those pixels from the picture. Into the background
// pixmap, the window strips under the arms are refreshed afterwards.
void draw_cross_overlay(Drawable drawable, GC gc, int x, int y, int draw);

// The beam-centre cross in the Magnify window at (x, y): 25 cells wide, one
// cell thick (a cell is a magnified pixel, or a value cell in the Values
// view). draw 0 repaints the cross last drawn from the gc's tile.
void draw_mag_cross(Window window, GC gc, int x, int y, int draw);

// A plus sign of arms size long centred on (x, y): two lines below width 3,
// else the outline of arms width thick, in the gc's foreground.
void draw_cross(Display* d, Drawable drawable, GC gc, int x, int y, int size, int width);
