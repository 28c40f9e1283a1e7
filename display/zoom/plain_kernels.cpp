// Plain zoom-out kernels of fixed width, serial and parallel.
#include "display/zoom/zoom_kernels.h"
#include "display/zoom/zoom_kernels_impl.h"

using zoom_impl::border;
using zoom_impl::double_starts;

namespace {

// Shared body of the serial plain kernels; the width is a compile-time constant, so each width
// gets its own instance. The parallel kernels below do not pass through here, so a change to the
// rule must be matched in fixed_par_body for both to keep giving the same values.
template <int W>
void fixed_plain(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value)
{
    // The factor is 1 because plain output stays in counts. A 25 x 25 box still adds 625 values,
    // so an average above 3435973 would not fit a 32-bit sum.
    zoom_impl::with_box_sum(W, 1, [&](auto zero) {
        // The reach (W - 1) / 2 is exact only for odd W: 1 for width 3, 12 for width 25. At scale
        // 0.25 and width 3, output column 1 stands for source column 4 and its box covers columns
        // 3 to 5. Column 0 would need a box starting at -1, so border::copy_source takes over
        // there. The scale is handed over twice, in double_starts and on its own, and both must be
        // the same value.
        zoom_impl::plain_filter<W, decltype(zero), double_starts, border::copy_source>(
            src, nx, ny, dst, out_w, out_h, W, double_starts{scale, (W - 1) / 2}, scale, ovf_value);
    });
}

}  // namespace

// These wrappers give each width a plain function with one common signature, so the widths can be
// exchanged without the caller seeing a template.
void z_filter3_w3(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<3>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w5(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<5>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w7(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<7>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w9(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<9>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w11(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<11>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w13(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<13>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w15(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<15>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w17(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<17>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w19(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<19>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w21(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<21>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w23(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<23>(s, nx, ny, d, w, h, sc, o); }
// The widest box has the widest border: at scale 0.25 output columns 0, 1 and 2 stand for source
// columns 0, 4 and 8, all less than 12 from the edge, so they take copied source values. Column 3
// is the first whose box fits, starting at column 0.
void z_filter3_w25(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { fixed_plain<25>(s, nx, ny, d, w, h, sc, o); }

// Each body takes only the record pointer, so all that a thread needs has to be in
// z_filter3_par_args. The threads share that record, and it must stay alive and unchanged until
// the last of them is done.
void z_filter3_w3_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<3>(a); }
void z_filter3_w5_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<5>(a); }
void z_filter3_w7_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<7>(a); }
void z_filter3_w9_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<9>(a); }
void z_filter3_w11_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<11>(a); }
void z_filter3_w13_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<13>(a); }
void z_filter3_w15_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<15>(a); }
void z_filter3_w17_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<17>(a); }
void z_filter3_w19_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<19>(a); }
void z_filter3_w21_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<21>(a); }
void z_filter3_w23_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<23>(a); }
void z_filter3_w25_par_body(const z_filter3_par_args* a) { zoom_impl::fixed_par_body<25>(a); }

using zoom_impl::launch_fixed_par;
// The body is a template argument, so the launcher is bound to it at compile time. Name and body
// must carry the same width: all bodies have the same type, and a mismatch would compile and
// filter with the wrong box.
void z_filter3_w3_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w3_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w5_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w5_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w7_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w7_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w9_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w9_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w11_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w11_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w13_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w13_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w15_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w15_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w17_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w17_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w19_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w19_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w21_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w21_par_body>(s, nx, ny, d, w, h, sc, o); }
void z_filter3_w23_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w23_par_body>(s, nx, ny, d, w, h, sc, o); }
// A new width needs its serial kernel, its body and this launcher together, along with their
// declarations in the header.
void z_filter3_w25_par(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc, int o) { launch_fixed_par<z_filter3_w25_par_body>(s, nx, ny, d, w, h, sc, o); }
