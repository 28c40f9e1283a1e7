// Weak-data zoom-out kernels of fixed width (tile thresholds).
#include "display/zoom/zoom_kernels.h"
#include "display/zoom/zoom_kernels_impl.h"

namespace {

// Shared body of the twelve weak-data kernels. It takes no overload value, unlike the plain rule,
// and its results depend on the tile noise thresholds as well as on the arguments.
template <int W>
void fixed_padded(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale)
{
    // The 32 matches the output unit of 1/32 count, so 2.5 counts are written as 80. It also bears
    // on the room a sum needs: a 25 x 25 box has 625 values, times 32 is 20000, and values
    // averaging above 107374 would then pass the 32-bit limit.
    zoom_impl::with_box_sum(W, 32, [&](auto zero) {
        // W goes in twice, as template argument and as run-time width, and the two must agree.
        zoom_impl::padded_tile_filter<W, decltype(zero)>(src, nx, ny, dst, out_w, out_h, W, scale);
    });
}

}  // namespace

// The number in the name and the template argument are tied only by hand.
void z_filter3_padsmooth_w3(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<3>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w5(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<5>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w7(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<7>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w9(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<9>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w11(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<11>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w13(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<13>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w15(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<15>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w17(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<17>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w19(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<19>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w21(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<21>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w23(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<23>(s, nx, ny, d, w, h, sc); }
void z_filter3_padsmooth_w25(const int32_t* s, int nx, int ny, int32_t* d, int w, int h, double sc) { fixed_padded<25>(s, nx, ny, d, w, h, sc); }
