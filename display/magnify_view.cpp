#include "display/magnify_view.h"

namespace {

// How far the region's left (top) edge lies outside the Magnify window, pixels.
int magnify_overhang(int window_side, int cells, int c) { return (c * cells) / 2 - window_side / 2; }

}  // namespace

int magnify_region_cells(int window_side, int c) { return ((window_side + c - 1) / c) | 1; }

void view_magnify_to_pixel(const magnify_view& view, double mx, double my, double* out_x, double* out_y)
{
    const int c = view.magnification;
    const int rw = magnify_region_cells(view.width, c), rh = magnify_region_cells(view.height, c);
    *out_x = (mx + magnify_overhang(view.width, rw, c)) / c + (view.centre_x - rw / 2) - 0.5;
    *out_y = (my + magnify_overhang(view.height, rh, c)) / c + (view.centre_y - rh / 2) - 0.5;
}

void view_pixel_to_magnify(const magnify_view& view, double x, double y, double* out_mx, double* out_my)
{
    const int c = view.magnification;
    const int rw = magnify_region_cells(view.width, c), rh = magnify_region_cells(view.height, c);
    *out_mx = (x - (view.centre_x - rw / 2)) * c - magnify_overhang(view.width, rw, c);
    *out_my = (y - (view.centre_y - rh / 2)) * c - magnify_overhang(view.height, rh, c);
}
