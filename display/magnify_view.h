// The Magnify window's geometry as plain numbers, and the map between image
// pixels and Magnify-window pixels it gives: the magnified region, an odd
// number of cells each way about its centre pixel, is centred in the window.
// The overlay's placement is computed from these without the window.
#pragma once

struct magnify_view {
    int magnification;  // Magnify-window pixels per image pixel, 1 to 128
    int width;          // drawing area width, pixels
    int height;         // drawing area height, pixels
    int centre_x;       // image column of the magnified region's centre pixel
    int centre_y;       // image row of the magnified region's centre pixel
};

// Cells of the magnified region along a Magnify side of window_side pixels
// at magnification c: enough to cover it, made odd so one pixel is central.
int magnify_region_cells(int window_side, int c);

// The fractional image position of Magnify-window point (mx, my) in view.
void view_magnify_to_pixel(const magnify_view& view, double mx, double my, double* out_x, double* out_y);

// The image pixel whose cell holds Magnify-window pixel (mx, my) in view.
void view_pixel_at(const magnify_view& view, int mx, int my, int* out_x, int* out_y);

// The centre pixel that puts the cell of image pixel (x, y) under
// Magnify-window pixel (mx, my) at the view's magnification and size (the
// view's own centre is not read). One centre does it: cells tile the window.
void view_centre_keeping(const magnify_view& view, int x, int y, int mx, int my, int* out_cx, int* out_cy);

// The Magnify-window position in view of the top-left corner of the cell of
// pixel (x, y); for a fractional position p, that of p - 0.5 (the inverse of
// view_magnify_to_pixel shifted by half a pixel).
void view_pixel_to_magnify(const magnify_view& view, double x, double y, double* out_mx, double* out_my);
