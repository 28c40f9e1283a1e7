// Zoom-out kernels: box filters that shrink 32-bit image values for display.
// Each output value comes from a W x W box of source values around the source
// position it stands for, so single bright pixels, overloads and weak spots
// survive the shrinking. Sources are nx x ny values, row-major; outputs out_w x
// out_h values, row-major; 0 < scale <= 1 output pixels per source pixel.
//
// Families (one routine per odd width W = 3 ... 25):
//   z_filter3_wW               plain box rule
//   z_filter3_wW_par           the same values from an OpenMP parallel region
//   z_filter3_padsmooth_wW     weak-data smoothing, output 32 x counts
// and the parallel any-width plain forms z_filter3_wn_par and
// z_filter3_wn_long_par; beside them the tile noise statistics that the
// weak-data smoothing takes its thresholds from. Every kernel sums its boxes
// in 64 bits, so no value a frame holds makes a sum overflow; the "_long"
// forms are kept as the names the dispatchers take for large data.
#pragma once
#include <cstdint>

// Argument record of one fixed-width parallel call, read only by every thread.
struct z_filter3_par_args {
    const int32_t* src;  // source values, nx per row
    int32_t* dst;        // output values, out_w per row
    double scale;        // output pixels per source pixel
    int32_t nx;          // source width
    int32_t ny;          // source height
    int32_t out_w;       // output width
    int32_t out_h;       // output height
    int32_t ovf_value;   // overload value, counts
};

// Argument record of one any-width parallel call, read only by every thread.
struct z_filter3_wn_par_args {
    const int32_t* src;  // source values, nx per row
    int32_t* dst;        // output values, out_w per row
    int32_t nx;          // source width
    int32_t ny;          // source height
    float scale;         // output pixels per source pixel, rounded to single precision
    int32_t fwidth;      // box width W
    int32_t out_w;       // output width
    int32_t out_h;       // output height
    int32_t ovf_value;   // overload value, counts
};

// Plain box rule, serial. Where a box starts before row 0 the output row is source
// row 0 sampled at column trunc(j / scale); before column 0, the source value at
// column 0 of the box's first row.
void z_filter3_w3(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w5(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w7(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w9(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w11(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w13(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w15(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w17(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w19(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w21(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w23(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w25(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);

// Parallel twins: launchers (same arguments and values as the serial member) and
// the bodies each thread of the default team runs on the launcher's record.
void z_filter3_w3_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w5_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w7_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w9_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w11_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w13_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w15_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w17_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w19_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w21_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w23_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w25_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale, int ovf_value);
void z_filter3_w3_par_body(const z_filter3_par_args* args);
void z_filter3_w5_par_body(const z_filter3_par_args* args);
void z_filter3_w7_par_body(const z_filter3_par_args* args);
void z_filter3_w9_par_body(const z_filter3_par_args* args);
void z_filter3_w11_par_body(const z_filter3_par_args* args);
void z_filter3_w13_par_body(const z_filter3_par_args* args);
void z_filter3_w15_par_body(const z_filter3_par_args* args);
void z_filter3_w17_par_body(const z_filter3_par_args* args);
void z_filter3_w19_par_body(const z_filter3_par_args* args);
void z_filter3_w21_par_body(const z_filter3_par_args* args);
void z_filter3_w23_par_body(const z_filter3_par_args* args);
void z_filter3_w25_par_body(const z_filter3_par_args* args);

// Weak-data smoothing with the tile noise thresholds (refreshed first when
// stale); output in units of 1/32 count.
void z_filter3_padsmooth_w3(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w5(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w7(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w9(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w11(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w13(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w15(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w17(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w19(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w21(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w23(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);
void z_filter3_padsmooth_w25(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale);

// Plain box rule for any width, parallel; box starts in single precision and 0
// wherever a box starts before row 0 or column 0.
void z_filter3_wn_par(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale,
                      int out_h, int ovf_value);
void z_filter3_wn_par_body(const z_filter3_wn_par_args* args);
void z_filter3_wn_long_par(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale,
                           int out_h, int ovf_value);
void z_filter3_wn_long_par_body(const z_filter3_wn_par_args* args);

// Mean and sigma (counts) of each tile of a 16 x 16 grid over the image, from
// values at or above minval, with values 10 sigma or more from a first mean left
// out; every sigma is at least 0.3. Index tile_row * 16 + tile_column.
void tile_noise_stats(const int32_t* src, int nx, int ny, float* sigma, float* mean);
