// Parallel plain zoom-out kernels of any width.
#include "display/zoom/zoom_kernels.h"
#include "display/zoom/zoom_kernels_impl.h"

void z_filter3_wn_par_body(const z_filter3_wn_par_args* a)
{
    // The box width is known only at run time here, so it is passed as a value. Only the type of
    // zero matters: it becomes the type the box sums are kept in.
    zoom_impl::with_box_sum(a->fwidth, 1, [a](auto zero) { zoom_impl::any_width_par_body<decltype(zero)>(a); });
}
// Names int64_t outright instead of letting with_box_sum pick the sum type.
void z_filter3_wn_long_par_body(const z_filter3_wn_par_args* a) { zoom_impl::any_width_par_body<int64_t>(a); }

// Here scale stands between out_w and out_h, unlike the fixed-width kernels; swapped numbers would
// convert silently.
void z_filter3_wn_par(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale,
                      int out_h, int overload_value)
{
    zoom_impl::launch_any_width_par<z_filter3_wn_par_body>(src, nx, ny, dst, fwidth, out_w, scale, out_h, overload_value);
}

void z_filter3_wn_long_par(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale,
                           int out_h, int overload_value)
{
    zoom_impl::launch_any_width_par<z_filter3_wn_long_par_body>(src, nx, ny, dst, fwidth, out_w, scale, out_h,
                                                                overload_value);
}
