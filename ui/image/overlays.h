// Interactive outlines over the pictures that are taken away again without
// redrawing the picture under them: the rubber bands of the profile tools, the
// magnify box and the beam-centre cross of the image window, and the tools and
// cross of the Magnify window.
//
// With the picture in the background pixmap (image_in_pixmap) an outline is
// drawn with X requests and erased by drawing it again under the gc's tile.
// Otherwise it is kept as a list of window points, and erasing repaints each
// point with the picture's own pixel there. Ops: 3 forgets the remembered
// shape, 4 works on the remembered one (carried over to a new scale), 5 on the
// one given; draw 1 draws, 0 erases. The picture arguments are not read: the
// points are restored from the picture on screen.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// The circle rubber band about window point (x, y) in image_win.
void draw_circle_overlay(Drawable drawable, GC gc, int x, int y, int radius, int width, int op, int draw,
                         const uint8_t* picture, int picture_width, int picture_height);

// The line rubber band from (x0, y0) to (x1, y1); widths of 3 and more show
// the outline of the band.
void draw_line_overlay(Drawable drawable, GC gc, int x0, int y0, int x1, int y1, int width, int draw,
                       const uint8_t* picture, int picture_width, int picture_height, int op);

// The magnify box of width x height centred on (x, y), red.
void draw_box_overlay(Drawable drawable, GC gc, int x, int y, int width, int height, int draw,
                      const uint8_t* picture, int picture_width, int picture_height);

// The Magnify window's circle and line tools, remembered in image pixels so
// that op 4 follows the magnified region; nothing in the Values view.
void draw_circle_tool(Window window, GC gc, int x, int y, int radius, int width, int op, int draw);
void draw_line_tool(Window window, GC gc, int x0, int y0, int x1, int y1, int width, int draw, int op);

// A circle (width below 3: one arc, else the band's inner and outer arcs) and
// a line (width up to 2: one line, else the four edges of the band).
void draw_thick_circle(Display* d, Drawable drawable, GC gc, int x, int y, int radius, int width);
void draw_thick_line(Display* d, Drawable drawable, GC gc, int x0, int y0, int x1, int y1, int width);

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

