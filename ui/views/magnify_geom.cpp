/*
 * Works out where the Magnify box sits, which image cells it covers and how the window's numbers
 * and labels fit, and grows the pixel buffers behind it. Placement keeps two shared positions: the
 * box, which is the latest place, and the anchor, from which relative moves are measured. Both
 * hold a rounded and an exact coordinate, so fractions survive zooming. mag_last_scale ties them
 * to one picture scale; when that changes, they are rebuilt from the magnified image pixel.
 */
#include "ui/views/magnify_geom.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/run_modes.h"
#include "ui/image/coords.h"
#include "ui/views/magnify_state.h"

mag_region_geom magnify_region_geometry(int W, int H, int m, double fx, double fy, double xoff,
                                        double yoff, double scale)
{
    mag_region_geom g;
    // Undoes offset and scale, so scale must not be 0: 205 with offset 5 and scale 2 is pixel 100.
    // With 33 cells the region then starts at 100 - 16 = 84. The start may be negative near an
    // edge; it is not clipped here.
    g.xc = (int)std::nearbyint((fx - xoff) / scale);
    g.yc = (int)std::nearbyint((fy - yoff) / scale);
    g.nx = magnify_region_cells(W, m);
    g.ny = magnify_region_cells(H, m);
    g.x0 = g.xc - g.nx / 2;
    g.y0 = g.yc - g.ny / 2;
    return g;
}

void magnify_box_size(int cols, int rows, double scale, int* w, int* h)
{
    // For example 10 cells at 0.25 give 2.5, rounded to 2 and then raised to the minimum of 8.
    const float s = (float)scale;  // single-precision products, halves to even
    *w = (int)std::nearbyint((float)cols * s);
    *h = (int)std::nearbyint((float)rows * s);
    if (*w < 8) *w = 8;
    if (*h < 8) *h = 8;
}

static void set_box(int x, int y, double fx, double fy)
{
    mag_box_x = x, mag_box_y = y, mag_box_fx = fx, mag_box_fy = fy;
}

static void set_anchor(int x, int y, double fx, double fy)
{
    mag_anchor_x = x, mag_anchor_y = y, mag_anchor_fx = fx, mag_anchor_fy = fy;
}

// Special coordinates select the action: -4000 anchors at the current box, -3000 moves by (dx, dy)
// from the anchor, -1000 redraws in place, and others are a new absolute position. Repeated
// relative moves do not add up, since each starts from the anchor.
mag_place magnify_place(int x, int y, int dx, int dy, double scale,
                        void (*to_screen)(int, int, int*, int*))
{
    const bool scale_changed = mag_last_scale != 0 && mag_last_scale != scale;
    if (scale_changed) set_box(0, 0, 0, 0), set_anchor(0, 0, 0, 0);
    // Returns before mag_last_scale is updated, so a scale change is still seen by the next call.
    if (x == -4000 && y == -4000) {
        set_anchor(mag_box_x, mag_box_y, mag_box_fx, mag_box_fy);
        return {mag_place_anchored, 0, 0, 0, 0, 0};
    }
    const float s = (float)scale;
    const bool redraw = x == -1000 && y == -1000, relative = x == -3000 && y == -3000;
    mag_place p{mag_place_draw, x, y, (double)x, (double)y, 0};
    if (redraw && !scale_changed) {
        p = {mag_place_draw, mag_box_x, mag_box_y, mag_box_fx, mag_box_fy, 1};
    } else if ((redraw || relative) && scale_changed) {
        // Old screen positions do not hold at a new scale, so the place is derived again from the
        // image pixel.
        to_screen(mag_pixel_x, mag_pixel_y, &p.x, &p.y);
        p.fx = (float)p.x + (float)dx * s;
        p.fy = (float)p.y + (float)dy * s;
        set_box(p.x, p.y, p.fx, p.fy);
        set_anchor((int)p.fx, (int)p.fy, p.fx, p.fy);
        p.rebuild = redraw ? 1 : 0;
    } else if (relative) {
        // From anchor 100, dx = 3 at scale 0.5 gives x = 102 (1.5 rounds to 2), while the exact
        // position stays 101.5.
        p.x = mag_anchor_x + (int)std::nearbyint((float)dx * s);
        p.y = mag_anchor_y + (int)std::nearbyint((float)dy * s);
        p.fx = mag_anchor_fx + (double)((float)dx * s);
        p.fy = mag_anchor_fy + (double)((float)dy * s);
        // The exact positions are compared, so a move of less than a screen pixel still counts as
        // one.
        if (p.fx == mag_box_fx && p.fy == mag_box_fy) {
            p.action = mag_place_box_only;
            return p;
        }
        set_box(p.x, p.y, p.fx, p.fy);
    } else {
        set_box(x, y, x, y);
        set_anchor(x, y, x, y);
        mag_placed = 1;
    }
    mag_last_scale = scale;
    return p;
}

// Finds the image pixel under the pointer at the old magnification, then the centre that keeps it
// there at the new one. The result is in screen coordinates, the inverse of
// magnify_region_geometry: centre 100 at scale 2 and offset 5 gives 205.
void wheel_box_position(const magnify_view& before, int m, int mx, int my, double scale, double xoff, double yoff,
                        double* fx, double* fy)
{
    int px = 0, py = 0, cx = 0, cy = 0;
    view_pixel_at(before, mx, my, &px, &py);
    magnify_view after = before;
    after.magnification = m;
    view_centre_keeping(after, px, py, mx, my, &cx, &cy);
    *fx = cx * scale + xoff;
    *fy = cy * scale + yoff;
}

// Takes any position literally, with no special coordinates, and keeps its fraction in both box
// and anchor.
mag_place magnify_place_at(double fx, double fy, double scale)
{
    const int x = (int)std::nearbyint(fx), y = (int)std::nearbyint(fy);
    set_box(x, y, fx, fy);
    set_anchor(x, y, fx, fy);
    mag_last_scale = scale;
    mag_placed = 1;
    return {mag_place_draw, x, y, fx, fy, 0};
}

int report_no_memory()
{
    report_warning("Error: not enough memory\n");
    return -1;
}

// Capacity is in elements and never shrinks. Growing discards the old contents; on failure the
// buffer is null with capacity 0, so a later call can try again.
int grow_magnify_buffer(void** buf, size_t* capacity, size_t count, size_t elem)
{
    if (*capacity >= count) return 1;
    std::free(*buf);
    *buf = nullptr;
    *capacity = 0;
    // Without this test the byte count could wrap and yield a block that is too small.
    if (elem != 0 && count > SIZE_MAX / elem) return report_no_memory();
    *buf = magnify_alloc(count * elem);
    if (!*buf) return report_no_memory();
    *capacity = count;
    return 1;
}

int grow_idata(size_t count)
{
    if (debug && idata_size < count)
        std::printf("Alloc: %zu bytes for idata size=%zu prev_size=%zu\n", 4 * count, count, idata_size);
    void* p = idata;
    const int r = grow_magnify_buffer(&p, &idata_size, count, sizeof(int32_t));
    // Written back even on failure, because the old block has been freed by then.
    idata = static_cast<int32_t*>(p);
    return r;
}

int grow_cdata(size_t bytes)
{
    if (debug && cdata_size < bytes) std::printf("Alloc: %zu bytes for cdata\n", bytes);
    void* p = cdata;
    const int r = grow_magnify_buffer(&p, &cdata_size, bytes, 1);
    cdata = static_cast<unsigned char*>(p);
    return r;
}

static int printed_length(long v)
{
    char text[32];
    return std::snprintf(text, sizeof text, "%ld", v);
}

// Largest and smallest value of the cols x rows cells about (xc, yc) inside the image.
static void cells_extent(const int32_t* values, int nx, int ny, int xc, int yc, int cols, int rows,
                         long* vmax, long* vmin)
{
    // Clips the block to the image. The caller seeds both extremes, which stay as they are if no
    // cell lies inside.
    const int x0 = xc - cols / 2, y0 = yc - rows / 2;
    for (int y = y0 > 0 ? y0 : 0; y < y0 + rows && y < ny; y++)
        for (int x = x0 > 0 ? x0 : 0; x < x0 + cols && x < nx; x++) {
            const long v = values[(size_t)y * nx + x];
            if (v > *vmax) *vmax = v;
            if (v < *vmin) *vmin = v;
        }
}

// Measures the numbers with cells 4 characters wide, then again at the width found. If the first
// pass sees 0 to 99, chars is 3; should the wider area hold 1234, it becomes 5. The extra
// character separates neighbours.
int value_cell_chars(const int32_t* values, int nx, int ny, int xc, int yc, int W, int H, int fw)
{
    if (fw < 1) fw = 1;
    long vmax = -100000000, vmin = 100000000;
    int c = 4 * fw;
    cells_extent(values, nx, ny, xc, yc, W / c, H / c, &vmax, &vmin);
    int lmax = printed_length(vmax), lmin = printed_length(vmin);
    int chars = (lmax > lmin ? lmax : lmin) + 1;
    // Narrower cells cover more pixels, which may hold longer numbers.
    c = chars * fw;
    long vmax2 = 0, unused = 0;
    cells_extent(values, nx, ny, xc, yc, W / c, H / c, &vmax2, &unused);
    const int l2 = printed_length(vmax2);
    if (l2 >= chars) chars = l2 + 1;
    return chars;
}

value_grid value_grid_layout(int W, int H, int fw, int ascent, int chars)
{
    value_grid g;
    g.cell = chars * fw;
    // Keeps the divisions below from dividing by zero.
    if (g.cell < 1) g.cell = 1;
    g.cols = W / g.cell;
    g.rows = H / g.cell;
    // A 400-pixel width with 6-pixel characters, 5 per cell, has 13 columns of 30 and a margin of
    // (400 - 390 - 6) / 2 = 2.
    g.xmargin = (W - fw * g.cols * chars - fw) / 2;
    g.ymargin = (ascent + H - g.rows * g.cell + g.cell) / 2 - 1;
    return g;
}

int choose_label_font(int m, int digits, const int width[4])
{
    // Strictly greater: 4 digits of width 8 need 33 pixels, so a 33-pixel cell is too small. Font
    // 0 is the fallback even when it does not fit.
    auto fits = [&](int i) { return m > digits * width[i] + 1; };
    if (fits(3) && m >= 33) return 3;
    if (fits(2) && m >= 33) return 2;
    if (fits(1)) return 1;
    return 0;
}
