/*
 * Converts a window position to an image position by adding the region's overhang, dividing by the
 * magnification and counting from the region's first pixel; the opposite direction undoes these
 * steps. The int functions round down to whole cells and the double ones keep fractions, but all
 * take the region from magnify_region_cells and so agree.
 */
#include "display/magnify_view.h"

namespace {

// How far the region's left (top) edge lies outside the Magnify window, pixels.
int magnify_overhang(int window_side, int cells, int c) { return (c * cells) / 2 - window_side / 2; }

// a / b rounded down, b > 0.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The cell, counted from the region's first, that holds window pixel m along one side.
int cell_at(int m, int window_side, int c)
{
    const int cells = magnify_region_cells(window_side, c);
    // Plain division would turn -1 / 8 into 0 and put points left of the region into its first
    // cell; floor_div gives -1.
    return floor_div(m + magnify_overhang(window_side, cells, c), c);
}

}  // namespace

// Side 100 at c = 8 gives 13 cells, 104 pixels, an overhang of 2; side 128 gives 16, made 17.
int magnify_region_cells(int window_side, int c) { return ((window_side + c - 1) / c) | 1; }

void view_magnify_to_pixel(const magnify_view& view, double mx, double my, double* out_x, double* out_y)
{
    const int c = view.magnification;
    // Subtracting 0.5 puts whole numbers at cell centres: width 100, c = 8 and centre_x 50 take mx
    // = 50 to 52 / 8 + 44 - 0.5 = 50.
    const int rw = magnify_region_cells(view.width, c), rh = magnify_region_cells(view.height, c);
    *out_x = (mx + magnify_overhang(view.width, rw, c)) / c + (view.centre_x - rw / 2) - 0.5;
    *out_y = (my + magnify_overhang(view.height, rh, c)) / c + (view.centre_y - rh / 2) - 0.5;
}

void view_pixel_at(const magnify_view& view, int mx, int my, int* out_x, int* out_y)
{
    const int c = view.magnification;
    *out_x = cell_at(mx, view.width, c) + view.centre_x - magnify_region_cells(view.width, c) / 2;
    *out_y = cell_at(my, view.height, c) + view.centre_y - magnify_region_cells(view.height, c) / 2;
}

void view_centre_keeping(const magnify_view& view, int x, int y, int mx, int my, int* out_cx, int* out_cy)
{
    const int c = view.magnification;
    *out_cx = x - cell_at(mx, view.width, c) + magnify_region_cells(view.width, c) / 2;
    *out_cy = y - cell_at(my, view.height, c) + magnify_region_cells(view.height, c) / 2;
}

void view_pixel_to_magnify(const magnify_view& view, double x, double y, double* out_mx, double* out_my)
{
    const int c = view.magnification;
    const int rw = magnify_region_cells(view.width, c), rh = magnify_region_cells(view.height, c);
    *out_mx = (x - (view.centre_x - rw / 2)) * c - magnify_overhang(view.width, rw, c);
    *out_my = (y - (view.centre_y - rh / 2)) * c - magnify_overhang(view.height, rh, c);
}
