// The region's display pixels of one width into cdata, then enlarged into
// the Magnify picture: one body for mag_czoom, mag_szoom and mag_izoom.
#pragma once
#include <cstdint>

#include "core/byte_order.h"
#include "core/display_settings.h"
#include "core/image.h"
#include "core/region_copy.h"
#include "display/map.h"
#include "display/state.h"
#include "ui/views/mag_zoom_impl.h"
#include "ui/views/magnify_geom.h"
#include "ui/views/magnify_state.h"

inline void copy_pixels(const uint8_t* s, int w, int h, uint8_t* d, int rw, int rh, int x, int y, uint32_t f)
{
    copy_region_t8(s, w, h, d, rw, rh, x, y, (int)f);
}
inline void copy_pixels(const uint16_t* s, int w, int h, uint16_t* d, int rw, int rh, int x, int y, uint32_t f)
{
    copy_region_t16(s, w, h, d, rw, rh, x, y, (int)f);
}
inline void copy_pixels(const uint32_t* s, int w, int h, uint32_t* d, int rw, int rh, int x, int y, uint32_t f)
{
    copy_region_t24(s, w, h, d, rw, rh, x, y, f);
}

// The first colour cell's pixel in the display's byte order and width T.
template <class T>
T region_fill_pixel()
{
    T p = (T)color_table[0].pixel;
    if (sizeof(T) == 2 && swap_pixel_bytes) swap_bytes_16(&p, 2);
    if (sizeof(T) == 4 && swap_pixel_bytes) swap_bytes_32(&p, 4);
    return p;
}

// The rnx x rny region at (mag_x0, mag_y0) of display pixels into cdata; -1
// when cdata cannot be had.
template <class T>
int region_pixels(int nx, int ny, int rnx, int rny)
{
    if (grow_cdata((size_t)rnx * rny * sizeof(T)) < 0) return -1;
    T* out = reinterpret_cast<T*>(cdata);
    if (scale_factor == 1.0 || !readonly_colormap) {
        copy_pixels(reinterpret_cast<const T*>(main_image.pixel_image), nx, ny, out, rnx, rny, mag_x0, mag_y0,
                    region_fill_pixel<T>());
        return 1;
    }
    // Native-size pixels are not kept: map the raw values (outside: value 0).
    if (grow_idata((size_t)rnx * rny) < 0) return -1;
    copy_region(main_image.Idata, nx, ny, idata, rnx, rny, mag_x0, mag_y0);
    data_to_pixel(idata, out, rnx, rny, contrast_min, contrast_max, color_pixels, ncolors);
    return 1;
}

// Whether the W x H picture of the rnx x rny region now in cdata at
// magnification m is the client's to enlarge into mag_buffer: not when the
// Magnify pixmap holds that picture already, nor when the server enlarges it.
bool client_enlarges_region(int W, int H, int m, int rnx, int rny);

template <class T>
void mag_zoom_member(int nx, int ny, uint8_t* buffer, int W, int H, int m, int rnx, int rny)
{
    if (region_pixels<T>(nx, ny, rnx, rny) < 0) return;
    if (client_enlarges_region(W, H, m, rnx, rny))
        mag_zoom_cells(reinterpret_cast<const T*>(cdata), rnx, rny, reinterpret_cast<T*>(buffer), W, H, m);
}

// The region's display pixels for the 3-D view's colours; colour indices go
// back into the host's byte order (GL reads them as numbers).
template <class T>
void mag_zoom_gl_member(int index_mode)
{
    if (region_pixels<T>(main_image.total_pixels_x, main_image.total_pixels_y, mag_nx, mag_ny) < 0) return;
    if (sizeof(T) == 1 || !index_mode || !swap_pixel_bytes) return;
    const size_t bytes = (size_t)mag_nx * mag_ny * sizeof(T);
    if (sizeof(T) == 2) swap_bytes_16(cdata, bytes);
    else swap_bytes_32(cdata, bytes);
}
