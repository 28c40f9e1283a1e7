/*
 * Turns a display scale into an output size and an odd box width, then picks the box kernel that
 * fills the output from the source counts. The choice depends on the width, the source size, the
 * run modes and whether the current data_min and data_max let box sums fit in 32 bits, so those
 * statistics must describe the source before a call. z_filter3 writes to the caller's array and
 * follows weak_data, while z_filter2_values writes plain means into a shared scratch buffer. The
 * any-width kernels at the end are thin instantiations of the templates in zoom_kernels_impl.h.
 */
#include "display/zoom_filters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/checked_size.h"
#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/messages.h"
#include "core/parallel_blocks.h"
#include "core/run_modes.h"
#include "core/statistics.h"
#include "display/state.h"
#include "display/zoom/zoom_kernels.h"
#include "display/zoom/zoom_kernels_impl.h"

using zoom_impl::border;
using zoom_impl::double_starts;
using zoom_impl::fits_32bit_sums;

namespace {

using plain_kernel = void (*)(const int32_t*, int, int, int32_t*, int, int, double, int);
using padded_kernel = void (*)(const int32_t*, int, int, int32_t*, int, int, double);

// Width-specialised kernels, index (W - 3) / 2 for W = 3, 5, ..., 25.
const plain_kernel serial_plain[12] = {z_filter3_w3,  z_filter3_w5,  z_filter3_w7,  z_filter3_w9,
                                       z_filter3_w11, z_filter3_w13, z_filter3_w15, z_filter3_w17,
                                       z_filter3_w19, z_filter3_w21, z_filter3_w23, z_filter3_w25};
// Same width order as serial_plain, because plain_zoom indexes either table with one expression.
const plain_kernel parallel_plain[12] = {
    z_filter3_w3_par,  z_filter3_w5_par,  z_filter3_w7_par,  z_filter3_w9_par,  z_filter3_w11_par, z_filter3_w13_par,
    z_filter3_w15_par, z_filter3_w17_par, z_filter3_w19_par, z_filter3_w21_par, z_filter3_w23_par, z_filter3_w25_par};
const padded_kernel padded_fixed[12] = {
    z_filter3_padsmooth_w3,  z_filter3_padsmooth_w5,  z_filter3_padsmooth_w7,  z_filter3_padsmooth_w9,
    z_filter3_padsmooth_w11, z_filter3_padsmooth_w13, z_filter3_padsmooth_w15, z_filter3_padsmooth_w17,
    z_filter3_padsmooth_w19, z_filter3_padsmooth_w21, z_filter3_padsmooth_w23, z_filter3_padsmooth_w25};

bool has_fixed_kernel(int w) { return w >= 3 && w <= 25 && (w & 1); }

// trunc(1 / s + offset), doubled in small-spots mode, made odd; 3 at |s| = 1.
// Held within +-2^29 so that the doubling and the conversion stay in range.
int filter_width(double scale, double offset)
{
    // At scale 0.25, offset 1.5 gives trunc(5.5) = 5 and offset 0.5 gives trunc(4.5) = 4, made 5.
    // With smooth_mode 100 the first becomes 10, then 11.
    constexpr double limit = double(1 << 29);
    double x = 1.0 / scale + offset;
    if (!(x < limit)) x = limit;  // also a scale of 0 (or NaN)
    int w0 = truncate_to_int_nan_min(std::max(x, -limit));
    if (smooth_mode == 100) w0 *= 2;
    // Tested after the doubling, so an unscaled image keeps width 3 in small-spots mode too.
    if (std::fabs(scale) == 1.0) return 3;
    return w0 | 1;
}

// The fixed-width kernels give the same values in both forms, so a large
// source takes the parallel one as every image pass does; the any-width
// parallel form places its boxes in single precision and serves "-parallel" only.
bool fixed_kernel_shared(int nx, int ny)
{
    // The pixel count is formed as in fixed_par_team, so this choice and the team size rest on the
    // same number.
    return parallel == 1 || image_pass_threads(nx > 0 && ny > 0 ? int64_t(nx) * ny : 0) > 1;
}

// The plain kernel for width w, by size of the data and the parallel setting.
void plain_zoom(const int32_t* src, int nx, int ny, int32_t* dst, int w, int out_w, int out_h, double scale)
{
    // Comes before the width and parallel tests, so data too large for 32-bit sums takes the
    // serial 64-bit kernel even with "-parallel". For w = 5 the largest magnitude must be below
    // 2147483647 / 25 = 85899345.
    if (!fits_32bit_sums(w, 1)) {
        z_filter3_wn_long(src, nx, ny, dst, w, out_w, scale, out_h, ovf_value);
    } else if (has_fixed_kernel(w)) {
        const plain_kernel* members = fixed_kernel_shared(nx, ny) ? parallel_plain : serial_plain;
        members[(w - 3) / 2](src, nx, ny, dst, out_w, out_h, scale, ovf_value);
    } else if (parallel == 1) {
        z_filter3_wn_par(src, nx, ny, dst, w, out_w, scale, out_h, ovf_value);
    } else {
        z_filter3_wn(src, nx, ny, dst, w, out_w, scale, out_h, ovf_value);
    }
}

// The weak-data kernel for width w.
void padded_zoom(const int32_t* src, int nx, int ny, int32_t* dst, int w, int out_w, int out_h, double scale)
{
    // One short side is enough to select the single-threshold kernel. It needs no range test
    // because it sums in 64 bits.
    if (nx <= 256 || ny <= 256) {
        z_filter3_padsmooth_small(src, nx, ny, dst, w, out_w, out_h, scale);
    } else if (!fits_32bit_sums(w, 32)) {
        // The factor 32 is there because the weak-data mean multiplies the sum by 32 before
        // dividing. For w = 5 the limit drops to 2147483647 / 800 = 2684354.
        z_filter3_padsmooth_long(src, nx, ny, dst, w, out_w, out_h, scale);
    } else if (has_fixed_kernel(w)) {
        padded_fixed[(w - 3) / 2](src, nx, ny, dst, out_w, out_h, scale);
    } else {
        z_filter3_padsmooth(src, nx, ny, dst, w, out_w, out_h, scale);
    }
}

}  // namespace

int display_side(int side, double scale)
{
    // The product is formed in single precision, and llrint sends halves to the even side in the
    // default rounding mode: 1001 at 0.5 is 500.5 and gives 500. Code that walks an output must
    // take its sides from here, or its row stride will not match.
    const float product = float(side) * float(scale);
    const long long r = std::llrint(std::clamp(product, 0.0f, 2147483520.0f));  // largest float below 2^31
    return r < 1 ? 1 : int(r);
}

int z_filter3_width(double scale) { return filter_width(scale, 1.5); }
int z_filter2_width(double scale) { return filter_width(scale, 0.5); }

void z_filter3(const int32_t* src, int nx, int ny, int32_t* dst, double scale)
{
    const int w = z_filter3_width(scale);
    if (debug) {
        trace("In z_filter3 fwidth=%d\n", w);
    }
    const int out_w = display_side(nx, scale), out_h = display_side(ny, scale);
    if (weak_data == 1)
        padded_zoom(src, nx, ny, dst, w, out_w, out_h, scale);
    else
        plain_zoom(src, nx, ny, dst, w, out_w, out_h, scale);
}

// The result points into z_filter2_buf, which stays owned here: callers must not free it, and the
// next call may overwrite or release it. Returns null when no buffer can be had.
int32_t* z_filter2_values(const int32_t* src, int nx, int ny, double scale)
{
    const int out_w = display_side(nx, scale), out_h = display_side(ny, scale);
    const int64_t need = int64_t(out_w) * out_h * 4;
    // The buffer only grows; a smaller output reuses it, and z_filter2_bufsize counts bytes, not
    // values.
    if (need > z_filter2_bufsize) {
        // The old contents do not matter: free first, so a failed grow leaks nothing.
        std::free(z_filter2_buf);
        int64_t bytes = 0;
        const bool allowed = checked_size({out_w, out_h, 4}, max_buffer_bytes, bytes);
        z_filter2_buf = allowed ? static_cast<int32_t*>(std::malloc(size_t(bytes))) : nullptr;
        z_filter2_bufsize = need;
    }
    if (!z_filter2_buf) {
        // Resetting the size makes the next call try to allocate again instead of trusting a size
        // with no memory behind it.
        z_filter2_bufsize = 0;
        report_warning("error: not enough memory. (%lld bytes).\n", static_cast<long long>(need));
        return nullptr;
    }
    const int w = z_filter2_width(scale);
    if (debug) {
        trace("In z_filter2 scale=%f\n", scale);
    }
    // Uses the plain rule whatever weak_data says, so these values are never scaled by 32.
    plain_zoom(src, nx, ny, z_filter2_buf, w, out_w, out_h, scale);
    return z_filter2_buf;
}

void z_filter3_wn(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale, int out_h,
                  int overload_value)
{
    // The lambda's argument carries only a type: its decltype selects 32-bit or 64-bit sums. With
    // fwidth 5 and scale 0.25, output 10 starts at trunc(40 - 2 + 0.5) = 38 and covers 38 to 42.
    zoom_impl::with_box_sum(fwidth, 1, [&](auto zero) {
        zoom_impl::plain_filter<0, decltype(zero), double_starts, border::zero>(
            src, nx, ny, dst, out_w, out_h, fwidth, double_starts{scale, fwidth / 2}, scale, overload_value);
    });
}

void z_filter3_wn_long(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale,
                       int out_h, int overload_value)
{
    zoom_impl::plain_filter<0, int64_t, double_starts, border::zero>(
        src, nx, ny, dst, out_w, out_h, fwidth, double_starts{scale, fwidth / 2}, scale, overload_value);
}

void z_filter3_padsmooth(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, int out_h,
                         double scale)
{
    zoom_impl::with_box_sum(fwidth, 32, [&](auto zero) {
        zoom_impl::padded_tile_filter<0, decltype(zero)>(src, nx, ny, dst, out_w, out_h, fwidth, scale);
    });
}

void z_filter3_padsmooth_long(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, int out_h,
                              double scale)
{
    zoom_impl::padded_tile_filter<0, int64_t>(src, nx, ny, dst, out_w, out_h, fwidth, scale);
}

// Chosen for small images without a test of the data's size, so its sums are
// 64-bit and its outputs saturate at the 32-bit range.
void z_filter3_padsmooth_small(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, int out_h,
                               double scale)
{
    // Zero means not yet estimated; a nonzero value is reused for later calls until it is set back
    // to zero.
    if (padsmooth_sigma == 0.0f) {
        const int64_t count = nx > 0 && ny > 0 ? int64_t(nx) * ny : 0;
        sigma_of_pixels(src, int(std::min<int64_t>(count, INT32_MAX)), &padsmooth_sigma);
    }
    if (debug) {
        trace("In z_filter3_padsmooth fwidth=%d\n", fwidth);
    }
    // The cut is two sigma above the image mean, against ten above the tile mean in the tile
    // kernels. Sigma 3 and mean 10 give 16, so counts from 17 up are signal.
    const zoom_impl::flat_threshold th{zoom_impl::threshold_of(2.0f * padsmooth_sigma + image_mean)};
    zoom_impl::padded_filter<0, int64_t>(src, nx, ny, dst, out_w, out_h, fwidth, scale, th);
}
