// The two box rules every zoom-out kernel applies, once each as a template:
// the plain rule (mean, with the zero and overload rules) and the weak-data
// rule (mean of signal or background against a noise threshold, 32 x counts).
// The named kernels are one-line instantiations over the box width (a constant,
// or 0 for a width given at run time), the sum type, the box-start arithmetic
// and the border behaviour. Parallel forms share whole output rows.
//
// Box sums: a kernel named for 32-bit sums sums in 32 bits when the current
// image's statistics (data_min, data_max) say every box sum fits, which is
// most of the speed of the plain kernels, and in 64 bits otherwise; the
// kernels named _long always sum in 64 bits. Sums are formed in the unsigned
// type, whose wrap is defined, so that a source whose values the statistics
// do not describe gives wrong values, never an overflow.
//
// Float rules are exact: files that include this header are built with
// -ffp-contract=off and without fast-math.
#pragma once
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/parallel_blocks.h"
#include "core/run_modes.h"
#include "display/state.h"
#include "display/zoom/zoom_kernels.h"
#include "display/zoom_filters.h"

namespace zoom_impl {

// True when box sums of w x w values, times factor, fit in 32 bits for the
// current image: its largest magnitude is below 2147483647 / (w * w * factor).
// The smallest value counts too.
inline bool fits_32bit_sums(int w, int64_t factor)
{
    if (w > 46340) return false;
    const int64_t magnitude = std::max(std::llabs(int64_t(data_max)), std::llabs(int64_t(data_min)));
    return magnitude < 2147483647 / (int64_t(w) * w * factor);
}

// Calls body(Sum{}) with the narrowest sum type that holds every box sum of
// width w over the current image, times factor.
template <typename Body>
inline void with_box_sum(int w, int64_t factor, Body body)
{
    if (fits_32bit_sums(w, factor))
        body(int32_t{});
    else
        body(int64_t{});
}

// A box sum in the making: the unsigned type of Sum, and its value.
template <typename Sum>
using sum_acc = std::make_unsigned_t<Sum>;
template <typename Sum>
inline Sum sum_value(sum_acc<Sum> a)
{
    return Sum(a);
}

// Box starts in double precision: trunc(k / scale - half + 0.5), evaluated left
// to right, so a start between -1 and 0 becomes 0.
struct double_starts {
    double scale;
    int half;
    int start(int k) const { return truncate_to_int_nan_min(double(k) / scale - half + 0.5); }
    int band(int w) const { return truncate_to_int_nan_min(w * scale + 0.5); }
};

// Box starts of the parallel any-width form: division and subtraction in single
// precision, 0.5 added in double.
struct float_starts {
    float scale;
    float half;
    int start(int k) const { return truncate_to_int_nan_min(double(float(k) / scale - half) + 0.5); }
    int band(int w) const { return truncate_to_int_nan_min(double(float(w) * scale) + 0.5); }
};

// Where a box starts before row 0 or column 0, the width-specialised plain
// kernels take source values; the any-width plain kernels write 0.
enum class border { copy_source, zero };

// One call's geometry, fixed before the first output value.
template <typename Starts>
struct box_job {
    const int32_t* src;
    int nx, ny;
    int32_t* dst;
    int out_w, out_h;
    int w;                // box width
    Starts at;            // box starts of output rows and columns
    double scale;         // for the sampled border copies
    int band;             // d: the last d output rows and columns form the edge band
    int clip_rows_from;   // first output row whose boxes are tested against ny
    int clip_cols_from;   // first output column whose boxes are tested against nx
    int ovf;              // overload value (plain rule)
    bool special;         // overload rule on (plain rule)
    bool empty;           // no box can hold a value: every output is 0
};

// First output index whose box may reach past limit. It is out - band, lowered
// further wherever rounding would let a box of the body reach past the source, so
// unchecked reads stay inside the image whatever sizes the caller passes.
template <typename Starts>
int first_clipped(const Starts& at, int out, int band, int w, int limit)
{
    int k = int(std::clamp<int64_t>(int64_t(out) - band, 0, std::max(out, 0)));
    while (k > 0 && int64_t(at.start(k - 1)) + w > limit) k--;
    return k;
}

template <typename Starts>
box_job<Starts> make_job(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, int w,
                         Starts at, double scale, int ovf)
{
    box_job<Starts> k{src, nx, ny, dst, out_w, out_h, w, at, scale, 0, 0, 0, ovf, false, false};
    k.empty = w < 1 || nx < 1 || ny < 1;
    k.band = std::max(0, at.band(w));
    if (!k.empty) {
        k.clip_rows_from = first_clipped(at, out_h, k.band, w, ny);
        k.clip_cols_from = first_clipped(at, out_w, k.band, w, nx);
    }
    k.special = data_max >= ovf && show_ovf != 0;  // read once per call
    return k;
}

template <typename Starts>
inline int32_t* out_row(const box_job<Starts>& k, int i)
{
    return k.dst + int64_t(i) * k.out_w;
}

// Source row 0 sampled at column trunc(j / scale), kept inside the row.
template <typename Starts>
inline int32_t row0_sample(const box_job<Starts>& k, int j)
{
    return k.src[std::clamp(truncate_to_int_nan_min(double(j) / k.scale), 0, k.nx - 1)];
}

// The value at column 0 of the box's first row r0 (r0 >= 0).
template <typename Starts>
inline int32_t column0_value(const box_job<Starts>& k, int r0)
{
    return k.src[int64_t(std::min(r0, k.ny - 1)) * k.nx];
}

// Rows and columns of a box starting at (r0, c0) >= 0 that lie inside the source;
// without Clip the box is known to lie inside and has the full width.
template <int FixedW, bool Clip>
inline bool box_extent(int nx, int ny, int r0, int c0, int w_arg, int& rows, int& cols)
{
    const int w = FixedW > 0 ? FixedW : w_arg;
    rows = w;
    cols = w;
    if constexpr (Clip) {
        rows = int(std::clamp<int64_t>(int64_t(ny) - r0, 0, w));
        cols = int(std::clamp<int64_t>(int64_t(nx) - c0, 0, w));
    }
    return rows > 0 && cols > 0;
}

// Mean of n values summing to s, halves away from zero, divisions truncating:
// (s + n/2) / n for s >= 0, (s - n/2) / n for s < 0. In the 32-bit form the
// half is added with a defined wrap: a sum within n/2 of the 32-bit limits
// (a box the image's statistics did not describe) gives a wrong mean, never
// an overflow.
inline int32_t rounded_mean(int32_t s, int n)
{
    const int32_t half = n / 2;
    return int32_t(uint32_t(s) + uint32_t(s >= 0 ? half : -half)) / n;
}

// A 64-bit sum that 32 bits hold (every box of ordinary counts) is divided
// in 32 bits, which costs a fraction of a 64-bit division.
inline int32_t rounded_mean(int64_t s, int n)
{
    if (s >= -(int64_t(1) << 30) && s < (int64_t(1) << 30)) return rounded_mean(int32_t(s), n);
    const int64_t half = n / 2;
    return static_cast<int32_t>(s >= 0 ? (s + half) / n : (s - half) / n);
}

// ---------------------------------------------------------------- plain rule

template <typename Sum>
struct plain_tally {
    sum_acc<Sum> s;  // sum of the values inside the source
    int n;  // how many
    int z;  // how many equal 0
    int o;  // how many at or above the overload value (overload rule on only)
};

template <typename Sum, bool Special>
__attribute__((always_inline)) inline void plain_add(plain_tally<Sum>& t, int32_t v, int ovf)
{
    t.s += sum_acc<Sum>(v);
    t.z += v == 0;
    if constexpr (Special) t.o += v >= ovf;
}

template <int FixedW, typename Sum, bool Special, bool Clip>
inline plain_tally<Sum> plain_box(const int32_t* src, int nx, int ny, int r0, int c0, int w_arg, int ovf)
{
    plain_tally<Sum> t{0, 0, 0, 0};
    int rows, cols;
    if (!box_extent<FixedW, Clip>(nx, ny, r0, c0, w_arg, rows, cols)) return t;
    const int32_t* p = src + int64_t(r0) * nx + c0;
    if constexpr (FixedW > 0 && !Clip) {
        // A whole box of known width: each row's values unrolled.
        for (int r = 0; r < FixedW; r++, p += nx) {
#pragma GCC unroll 32
            for (int c = 0; c < FixedW; c++) plain_add<Sum, Special>(t, p[c], ovf);
        }
    } else {
        for (int r = 0; r < rows; r++, p += nx)
            for (int c = 0; c < cols; c++) plain_add<Sum, Special>(t, p[c], ovf);
    }
    t.n = rows * cols;
    return t;
}

// The zero threshold and the overload threshold are w itself, also for boxes
// clipped to fewer than w * w values.
template <typename Sum, bool Special>
inline int32_t plain_value(const plain_tally<Sum>& t, int w, int ovf)
{
    if constexpr (Special) {
        if (t.n > 0 && t.z < w && t.o < w) return rounded_mean(sum_value<Sum>(t.s), t.n);
        if (t.z >= t.o) return 0;
        const int32_t m = rounded_mean(sum_value<Sum>(t.s), t.n);  // o > z >= 0, so n >= 1
        return m > ovf ? m : ovf;
    } else {
        if (t.n < 1 || t.z >= w) return 0;
        return rounded_mean(sum_value<Sum>(t.s), t.n);
    }
}

template <int FixedW, typename Sum, typename Starts, border B, bool Special>
void plain_row(const box_job<Starts>& k, const int* column_starts, int i)
{
    int32_t* out = out_row(k, i);
    const int r0 = k.at.start(i);
    if (r0 < 0) {
        for (int j = 0; j < k.out_w; j++) out[j] = B == border::zero ? 0 : row0_sample(k, j);
        return;
    }
    const bool clip_rows = i >= k.clip_rows_from;
    for (int j = 0; j < k.out_w; j++) {
        const int c0 = column_starts ? column_starts[j] : k.at.start(j);
        if (c0 < 0) {
            out[j] = B == border::zero ? 0 : column0_value(k, r0);
            continue;
        }
        const plain_tally<Sum> t = (clip_rows || j >= k.clip_cols_from)
                                       ? plain_box<FixedW, Sum, Special, true>(k.src, k.nx, k.ny, r0, c0, k.w, k.ovf)
                                       : plain_box<FixedW, Sum, Special, false>(k.src, k.nx, k.ny, r0, c0, k.w, k.ovf);
        out[j] = plain_value<Sum, Special>(t, k.w, k.ovf);
    }
}

constexpr int column_table_max = 8192;  // widest output whose column box starts are tabled

// Output rows i0 .. i1 - 1; the mode is chosen once, each mode its own loop
// nest. The box starts of the columns, the same in every row, are worked out
// once (a division each) into a table on the stack rather than once per value;
// wider outputs work them out per value.
template <int FixedW, typename Sum, typename Starts, border B>
void plain_rows(const box_job<Starts>& k, int i0, int i1)
{
    if (k.empty) {
        for (int i = i0; i < i1; i++) std::fill_n(out_row(k, i), std::max(k.out_w, 0), 0);
        return;
    }
    if (i0 >= i1) return;
    int table[column_table_max];
    const int* column_starts = nullptr;
    if (k.out_w <= column_table_max) {
        for (int j = 0; j < k.out_w; j++) table[j] = k.at.start(j);
        column_starts = table;
    }
    if (k.special) {
        for (int i = i0; i < i1; i++) plain_row<FixedW, Sum, Starts, B, true>(k, column_starts, i);
    } else {
        for (int i = i0; i < i1; i++) plain_row<FixedW, Sum, Starts, B, false>(k, column_starts, i);
    }
}

// Serial plain kernel: every row in order.
template <int FixedW, typename Sum, typename Starts, border B>
void plain_filter(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, int w, Starts at,
                  double scale, int ovf)
{
    const box_job<Starts> k = make_job(src, nx, ny, dst, out_w, out_h, w, at, scale, ovf);
    plain_rows<FixedW, Sum, Starts, B>(k, 0, out_h);
}

// ---------------------------------------------------------- sharing rows

// Run by every thread of a parallel region: rows 0 .. m - 1 (m = out_h - band) in
// contiguous static blocks by thread number, the first m mod T threads taking
// one row more; then the first thread to arrive does rows max(0, m) .. out_h - 1.
// Rows are disjoint, so no thread waits for another before the region's end.
template <typename Rows>
void share_rows(int out_h, int band, Rows rows)
{
    const int m = int(std::max<int64_t>(int64_t(out_h) - band, INT_MIN));
    if (m > 0) {
        const item_run run = contiguous_share(m, omp_get_thread_num(), omp_get_num_threads());
        rows(int(run.begin), int(run.end));
    }
#pragma omp single nowait
    rows(std::max(0, m), out_h);
}

template <int W>
void fixed_par_body(const z_filter3_par_args* a)
{
    const box_job<double_starts> k = make_job(a->src, a->nx, a->ny, a->dst, a->out_w, a->out_h, W,
                                              double_starts{a->scale, (W - 1) / 2}, a->scale, a->ovf_value);
    with_box_sum(W, 1, [&k](auto zero) {
        using Sum = decltype(zero);
        share_rows(k.out_h, k.band,
                   [&k](int i0, int i1) { plain_rows<W, Sum, double_starts, border::copy_source>(k, i0, i1); });
    });
}

// The team of a fixed-width parallel kernel: the OpenMP team with "-parallel";
// otherwise, when the dispatcher chose the kernel for a large image, the
// threads of an image pass over the source.
inline int fixed_par_team(int nx, int ny)
{
    if (parallel == 1) return omp_get_max_threads();
    return image_pass_threads(nx > 0 && ny > 0 ? int64_t(nx) * ny : 0);
}

template <void (*Body)(const z_filter3_par_args*)>
void launch_fixed_par(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, double scale,
                      int ovf_value)
{
    const z_filter3_par_args args{src, dst, scale, nx, ny, out_w, out_h, ovf_value};
#pragma omp parallel num_threads(fixed_par_team(nx, ny))
    Body(&args);
}

template <typename Sum>
void any_width_par_body(const z_filter3_wn_par_args* a)
{
    const float_starts at{a->scale, float(a->fwidth / 2)};
    const box_job<float_starts> k =
        make_job(a->src, a->nx, a->ny, a->dst, a->out_w, a->out_h, a->fwidth, at, double(a->scale), a->ovf_value);
    share_rows(k.out_h, k.band,
               [&k](int i0, int i1) { plain_rows<0, Sum, float_starts, border::zero>(k, i0, i1); });
}

template <void (*Body)(const z_filter3_wn_par_args*)>
void launch_any_width_par(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale,
                          int out_h, int ovf_value)
{
    const z_filter3_wn_par_args args{src, dst, nx, ny, float(scale), fwidth, out_w, out_h, ovf_value};
#pragma omp parallel
    Body(&args);
}

// ------------------------------------------------------- weak-data rule

// Noise threshold T = trunc(x + 0.5), x single precision, 0.5 added in double;
// saturated, and a NaN x (no usable noise estimate) takes every value as background.
inline int threshold_of(float x)
{
    if (std::isnan(x)) return INT_MAX;
    return truncate_to_int_nan_min(double(x) + 0.5);
}

// Threshold of the tile holding the box's first row and column.
struct tile_threshold {
    const float* sigma;
    const float* mean;
    int nx, ny;
    int at(int r0, int c0) const
    {
        const int tr = int(std::min<int64_t>(int64_t(r0) * 16 / ny, 15));
        const int tc = int(std::min<int64_t>(int64_t(c0) * 16 / nx, 15));
        const int t = tr * 16 + tc;
        return threshold_of(10.0f * sigma[t] + mean[t]);
    }
};

// One threshold for the whole image.
struct flat_threshold {
    int t;
    int at(int, int) const { return t; }
};

template <typename Sum>
struct padded_tally {
    sum_acc<Sum> neg, sig, bg;  // sums of the negative, signal (> T) and background (0 .. T) values
    int n_neg, n_sig, n_bg;  // their counts
};

template <int FixedW, typename Sum, bool Clip>
inline padded_tally<Sum> padded_box(const int32_t* src, int nx, int ny, int r0, int c0, int w_arg, int T)
{
    padded_tally<Sum> t{0, 0, 0, 0, 0, 0};
    int rows, cols;
    if (!box_extent<FixedW, Clip>(nx, ny, r0, c0, w_arg, rows, cols)) return t;
    const int32_t* p = src + int64_t(r0) * nx + c0;
    for (int r = 0; r < rows; r++, p += nx) {
        for (int c = 0; c < cols; c++) {
            const int32_t v = p[c];
            if (v < 0) {
                t.neg += sum_acc<Sum>(v);
                t.n_neg++;
            } else if (v > T) {
                t.sig += sum_acc<Sum>(v);
                t.n_sig++;
            } else {
                t.bg += sum_acc<Sum>(v);
                t.n_bg++;
            }
        }
    }
    return t;
}

// 32 x s / n with halves rounded away from zero: (32 s + n/2) / n for s >= 0,
// (32 s - n/2) / n for s < 0. The 32-bit form is for sums whose 32 s the
// image's statistics say 32 bits hold; in unsigned arithmetic a stale promise
// wraps instead of overflowing.
inline int32_t scaled_mean(int32_t s, int n)
{
    const int32_t half = n / 2;
    return int32_t(32u * uint32_t(s) + uint32_t(s >= 0 ? half : -half)) / n;
}

// 64-bit sums are split into quotient and remainder first so nothing
// overflows, and the result is saturated to 32 bits; a sum whose 32 s 32 bits
// hold with room (ordinary counts) takes the 32-bit form.
inline int32_t scaled_mean(int64_t s, int n)
{
    if (s >= -(int64_t(1) << 25) && s < (int64_t(1) << 25)) return scaled_mean(int32_t(s), n);
    const int64_t q = s / n, r = s % n;
    const int64_t rest = s >= 0 ? (32 * r + n / 2) / n : (32 * r - n / 2) / n;
    return saturate_to_int(32 * q + rest);
}

inline int32_t times32(int32_t v) { return saturate_to_int(int64_t(v) * 32); }

// Inlined into the row loop whatever the sum type: out of line it cost a
// tenth of the weak-data kernels' work.
template <typename Sum>
__attribute__((always_inline)) inline int32_t padded_value(const padded_tally<Sum>& t, int w)
{
    if (t.n_sig + t.n_bg > 0 && t.n_neg < w) {
        if (t.n_sig >= 2) return scaled_mean(sum_value<Sum>(t.sig), t.n_sig);
        if (t.n_bg > 0) return scaled_mean(sum_value<Sum>(t.bg), t.n_bg);
        return times32(int32_t(sum_value<Sum>(t.sig)));  // one signal value, no background
    }
    if (t.n_neg == 0) return 0;  // no value inside the source
    return scaled_mean(sum_value<Sum>(t.neg), t.n_neg);
}

// Border: a row starting before row 0 is 32 x the sampled row 0 above the edge
// band and 0 in it; a box starting before column 0 gives 32 x the first value
// outside both bands and 0 in either.
template <int FixedW, typename Sum, typename Threshold>
void padded_row(const box_job<double_starts>& k, const Threshold& th, int i)
{
    int32_t* out = out_row(k, i);
    const bool edge_row = i >= k.out_h - k.band;
    const int r0 = k.at.start(i);
    if (r0 < 0) {
        for (int j = 0; j < k.out_w; j++) out[j] = edge_row ? 0 : times32(row0_sample(k, j));
        return;
    }
    const bool clip_rows = i >= k.clip_rows_from;
    for (int j = 0; j < k.out_w; j++) {
        const int c0 = k.at.start(j);
        if (c0 < 0) {
            const bool edge_col = j >= k.out_w - k.band;
            out[j] = edge_row || edge_col ? 0 : times32(column0_value(k, r0));
            continue;
        }
        const int T = th.at(r0, c0);
        const padded_tally<Sum> t = (clip_rows || j >= k.clip_cols_from)
                                        ? padded_box<FixedW, Sum, true>(k.src, k.nx, k.ny, r0, c0, k.w, T)
                                        : padded_box<FixedW, Sum, false>(k.src, k.nx, k.ny, r0, c0, k.w, T);
        out[j] = padded_value(t, k.w);
    }
}

template <int FixedW, typename Sum, typename Threshold>
void padded_filter(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, int w, double scale,
                   const Threshold& th)
{
    const box_job<double_starts> k =
        make_job(src, nx, ny, dst, out_w, out_h, w, double_starts{scale, (w - 1) / 2}, scale, 0);
    for (int i = 0; i < out_h; i++) {
        if (k.empty)
            std::fill_n(out_row(k, i), std::max(out_w, 0), 0);
        else
            padded_row<FixedW, Sum>(k, th, i);
    }
}

// Tile kernels: refresh stale tile statistics from this source, trace, filter.
template <int FixedW, typename Sum>
void padded_tile_filter(const int32_t* src, int nx, int ny, int32_t* dst, int out_w, int out_h, int w,
                        double scale)
{
    if (tile_sigma[tile_stale_index] == 0.0f) tile_noise_stats(src, nx, ny, tile_sigma, tile_mean);
    if (debug) {
        trace("In z_filter3_padsmooth fwidth=%d\n", w);
    }
    padded_filter<FixedW, Sum>(src, nx, ny, dst, out_w, out_h, w, scale, tile_threshold{tile_sigma, tile_mean, nx, ny});
}

}  // namespace zoom_impl
