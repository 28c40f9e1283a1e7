// The Magnify window's arithmetic that needs no X: the region about the box
// centre, the box size, the position protocol of draw_magnify, the buffers,
// the Values grid and the label font choice.
#pragma once
#include <cstddef>
#include <cstdint>

#include "display/magnify_view.h"

// Region about a box centre at fractional image-window position (fx, fy).
struct mag_region_geom {
    int xc, yc;  // centre pixel
    int nx, ny;  // size, image pixels (odd)
    int x0, y0;  // top-left pixel
};
mag_region_geom magnify_region_geometry(int W, int H, int m, double fx, double fy, double xoff,
                                        double yoff, double scale);

// Box of cols x rows image pixels at display scale, window pixels, at least 8 each.
void magnify_box_size(int cols, int rows, double scale, int* w, int* h);

// What draw_magnify does after the position protocol.
enum mag_place_action {
    mag_place_anchored,  // -4000: the anchor was taken, nothing to draw
    mag_place_box_only,  // a relative move that moved nothing: redraw the box at (x, y)
    mag_place_draw,      // draw the region at the new box
};
struct mag_place {
    mag_place_action action;
    int x, y;      // box centre, image-window pixels
    double fx, fy; // the same, fractional
    int rebuild;   // 1 asks the OpenGL view for a new display list
};
// Updates the box and anchor state (magnify_state.h) for draw_magnify (x, y,
// dx, dy) at display scale `scale`. to_screen gives the window position of an
// image pixel at that scale (the region stays on its pixel over a scale change).
mag_place magnify_place(int x, int y, int dx, int dy, double scale,
                        void (*to_screen)(int px, int py, int* sx, int* sy));

// The fractional image-window position (fx, fy) of the box about which the
// region, at magnification m, keeps under Magnify-window pixel (mx, my) the
// image pixel that lies there in `before`: the centre pixel's own position
// at display scale `scale`, which magnify_region_geometry turns back into
// that pixel exactly.
void wheel_box_position(const magnify_view& before, int m, int mx, int my, double scale, double xoff, double yoff,
                        double* fx, double* fy);

// Box and anchor state for a region drawn about fractional image-window
// position (fx, fy) at display scale `scale`; the box is drawn at its rounding.
mag_place magnify_place_at(double fx, double fy, double scale);

// Prints "Error: not enough memory\n" on stderr; returns -1.
int report_no_memory();
// Makes *buf hold count elements of elem bytes (the old content is dropped).
// 1, or -1 with the buffer empty, capacity 0 and the message.
int grow_magnify_buffer(void** buf, size_t* capacity, size_t count, size_t elem);
int grow_idata(size_t count);
int grow_cdata(size_t bytes);

// Values view: characters per cell for the numbers about (xc, yc) in a W x H
// window with font width fw (nx x ny image values; outside pixels not counted).
int value_cell_chars(const int32_t* values, int nx, int ny, int xc, int yc, int W, int H, int fw);
struct value_grid {
    int cell;             // side of a cell, pixels
    int cols, rows;       // cells across and down
    int xmargin, ymargin; // x of the first text, baseline of the first row
};
value_grid value_grid_layout(int W, int H, int fw, int ascent, int chars);

// Pixels-view labels: the font for magnification m and labels of `digits`
// characters, given the digit widths of medium 80, medium 100, bold 120 and
// bold 140; returns that index (0..3).
int choose_label_font(int m, int digits, const int width[4]);
