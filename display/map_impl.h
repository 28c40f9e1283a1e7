// Bodies of the value-to-pixel family (map.h). Three rules serve all members:
// the plain rule (integer and double-precision limits), the padded-integer
// rule of the 32-bit weak-data member and the padded-float rule of the 8- and
// 16-bit weak-data members. Each member in map.cpp is one instantiation.
//
// Within a call the overload display O and the underload display U are fixed,
// so each loop is instantiated per combination and tests only the active
// thresholds. Lookup tables live in the call's automatic storage.
#pragma once
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/parallel_blocks.h"
#include "core/run_modes.h"
#include "display/state.h"

namespace map_detail {

constexpr int table_size = 65536;  // entries of a lookup table (one per 16-bit value)
constexpr int padded_table_bias = 96;  // padded table entry w + 96 holds padded value w

enum regime : int { range_table = 0, contrast_table = 1, direct = 2 };

// What one member writes on its trace lines and where it takes p in double.
struct member_names {
    const char* called;       // trace line on entry, newline included
    const char* cases[3][4];  // [regime][combination]: O and U, U only, O only, neither
    bool wide_direct_ovf;     // direct regime with O: p = (v - cmin) * h in double
    bool wide_direct_plain;   // direct regime without O: p in double
};

inline int combination(bool o, bool u) { return o ? (u ? 0 : 2) : (u ? 1 : 3); }

inline void trace_case(const char* label)
{
    if (!debug) return;
    trace("%s\n", label);
}

inline uint8_t swapped(uint8_t p) { return p; }
inline uint16_t swapped(uint16_t p) { return __builtin_bswap16(p); }
inline uint32_t swapped(uint32_t p) { return __builtin_bswap32(p); }

template <typename Pixel>
void swap_run(Pixel* p, int64_t begin, int64_t end)
{
    if (sizeof(Pixel) == 1) return;
    for (int64_t i = begin; i < end; i++) p[i] = swapped(p[i]);
}

template <typename Pixel>
Pixel color_pixel(int entry) { return static_cast<Pixel>(color_table[entry].pixel); }

// With no colour in use (0 colours) the table holds none to read: every
// pixel is black. True when that was done.
template <typename Pixel>
bool black_without_colours(Pixel* pixels, int64_t count, int ncolors)
{
    if (ncolors >= 1) return false;
    Pixel p = static_cast<Pixel>(black_pixel);
    if (swap_pixel_bytes) p = swapped(p);
    for (int64_t i = 0; i < count; i++) pixels[i] = p;
    return true;
}

// Calls f(O, U) with both as compile-time booleans.
template <typename F>
void with_flags(bool o, bool u, F&& f)
{
    if (o && u) f(std::true_type{}, std::true_type{});
    else if (o) f(std::true_type{}, std::false_type{});
    else if (u) f(std::false_type{}, std::true_type{});
    else f(std::false_type{}, std::false_type{});
}

// Index of the last colour, the count clamped to the table (0 for 0 colours,
// which the mappings turn black before any entry is read). Every scale uses
// this index as n - 1, so no entry leaves 0..top.
inline int last_entry(int ncolors)
{
    if (ncolors < 1) return 0;
    return (ncolors > max_colors ? max_colors : ncolors) - 1;
}

inline bool overload_shown() { return show_ovf == 1 && data_max >= ovf_value; }
inline bool underload_shown() { return show_unf == 1 && data_min < unf_value; }

// ---------------------------------------------------------------- plain rule

// One call's constants. Limit is int (scale h in single precision) or double.
template <typename Pixel, typename Limit>
struct mapping {
    using scale_type = std::conditional_t<std::is_same_v<Limit, double>, double, float>;
    Limit cmin, cmax;  // contrast limits
    scale_type h;      // colours per unit of value: (n - 1) / (cmax - cmin), 1 when cmax <= cmin
    int top;           // index of the last colour
    int32_t ovf, unf;  // overload and underload thresholds
    Pixel first, last, over, under;
};

template <typename Pixel, typename Limit>
mapping<Pixel, Limit> make_mapping(Limit cmin, Limit cmax, int ncolors)
{
    mapping<Pixel, Limit> m;
    using scale_type = typename mapping<Pixel, Limit>::scale_type;
    m.cmin = cmin;
    m.cmax = cmax;
    m.top = last_entry(ncolors);
    m.h = cmin < cmax ? scale_type(m.top / (double(cmax) - double(cmin))) : scale_type(1);
    m.ovf = ovf_value;
    m.unf = unf_value;
    m.first = color_pixel<Pixel>(0);
    m.last = color_pixel<Pixel>(m.top);
    m.over = static_cast<Pixel>(overload_pixel);
    m.under = static_cast<Pixel>(underload_pixel);
    return m;
}

// Colour entry of a value strictly between the limits. Single form: v - cmin
// in integers (64-bit here, exact), to float, times h in float; double form:
// v and cmin in double, times h widened. Both add 0.5 in double and truncate.
template <bool Wide, typename Pixel, typename Limit>
inline int entry_of(const mapping<Pixel, Limit>& m, int32_t v)
{
    double p;
    if constexpr (std::is_same_v<Limit, double>)
        p = (double(v) - m.cmin) * m.h;
    else if constexpr (Wide)
        p = (double(v) - double(m.cmin)) * double(m.h);
    else
        p = double(float(int64_t(v) - m.cmin) * m.h);
    int k = int(p + 0.5);
    return k < m.top ? k : m.top;
}

template <bool O, bool U, bool Wide, typename Pixel, typename Limit>
inline Pixel rule(const mapping<Pixel, Limit>& m, int32_t v)
{
    if (O && v >= m.ovf) return m.over;
    if (U && v < m.unf) return m.under;
    if (v <= m.cmin) return m.first;
    if (v < m.cmax) return color_pixel<Pixel>(entry_of<Wide>(m, v));
    return m.last;
}

template <bool O, bool U, typename Pixel, typename Limit>
inline Pixel rule_with_table(const mapping<Pixel, Limit>& m, const Pixel* table, int32_t v)
{
    if (O && v >= m.ovf) return m.over;
    if (U && v < m.unf) return m.under;
    if (v <= m.cmin) return m.first;
    if (v < m.cmax) return table[v];
    return m.last;
}

template <typename Limit>
regime choose_regime(Limit cmin, Limit cmax)
{
    if (data_min >= 0 && data_max <= 65535) return range_table;
    if (cmin >= Limit(-1) && cmax <= Limit(65536)) return contrast_table;
    return direct;
}

// Data-range table: entry 0 and every value of data_min..data_max by the full
// rule (single form), stored in the server's byte order.
template <bool O, bool U, typename Pixel, typename Limit>
void fill_range_table(const mapping<Pixel, Limit>& m, Pixel* table)
{
    table[0] = m.first;
    for (int v = data_min; v <= data_max; v++) table[v] = rule<O, U, false>(m, v);
    if (!swap_pixel_bytes) return;
    if (data_min > 0 || data_max < data_min) table[0] = swapped(table[0]);
    for (int v = data_min; v <= data_max; v++) table[v] = swapped(table[v]);
}

// Looks each value up in the data-range table. Values the table does not hold
// (outside 0 and data_min..data_max, which the image's own values never are)
// take the direct rule rather than an unfilled entry.
template <bool O, bool U, typename Pixel, typename Limit>
void lookup_range_table(const mapping<Pixel, Limit>& m, const Pixel* table, const int32_t* data,
                        Pixel* pixels, int64_t begin, int64_t end)
{
    const int32_t lo = data_min, hi = data_max;
    const bool swap = swap_pixel_bytes != 0;
    for (int64_t i = begin; i < end; i++) {
        int32_t v = data[i];
        if (v >= lo && v <= hi) {
            pixels[i] = table[v];
        } else if (v == 0) {
            pixels[i] = table[0];
        } else {
            Pixel p = rule<O, U, false>(m, v);
            pixels[i] = swap ? swapped(p) : p;
        }
    }
}

// Contrast-range table: entries cmin+1 .. cmax-1 (0..65535 by the regime's bounds).
template <typename Pixel, typename Limit>
void fill_contrast_table(const mapping<Pixel, Limit>& m, Pixel* table, int begin, int end)
{
    for (int v = begin; v < end; v++) table[v] = color_pixel<Pixel>(entry_of<false>(m, v));
}

// First and one-past-last value of the contrast-range table.
template <typename Pixel, typename Limit>
void contrast_table_span(const mapping<Pixel, Limit>& m, int& begin, int& end)
{
    begin = end = 0;
    if (!(m.cmin < m.cmax)) return;
    if constexpr (std::is_same_v<Limit, double>) {
        begin = int(m.cmin + 1.0);
        end = int(std::ceil(m.cmax));  // v < cmax for integer v exactly when v < ceil(cmax)
    } else {
        begin = m.cmin + 1;
        end = m.cmax;
    }
}

template <bool O, bool U, typename Pixel, typename Limit>
void map_with_table(const mapping<Pixel, Limit>& m, const Pixel* table, const int32_t* data,
                    Pixel* pixels, int64_t begin, int64_t end)
{
    for (int64_t i = begin; i < end; i++) pixels[i] = rule_with_table<O, U>(m, table, data[i]);
}

template <bool O, bool U, bool Wide, typename Pixel, typename Limit>
void map_direct(const mapping<Pixel, Limit>& m, const int32_t* data, Pixel* pixels, int64_t begin,
                int64_t end)
{
    for (int64_t i = begin; i < end; i++) pixels[i] = rule<O, U, Wide>(m, data[i]);
}

template <bool O, bool U, typename Pixel, typename Limit>
void map_direct_form(const member_names& names, const mapping<Pixel, Limit>& m,
                     const int32_t* data, Pixel* pixels, int64_t begin, int64_t end)
{
    if (O ? names.wide_direct_ovf : names.wide_direct_plain)
        map_direct<O, U, true>(m, data, pixels, begin, end);
    else
        map_direct<O, U, false>(m, data, pixels, begin, end);
}

// The contrast-table and direct regimes over all count values: serially
// (threads 1), or in one parallel region in which the table is filled by all
// threads and each thread then maps one contiguous block (the same pixels
// either way).
template <bool O, bool U, typename Pixel, typename Limit>
void map_table_or_direct(const member_names& names, const mapping<Pixel, Limit>& m, regime r, Pixel* table,
                         const int32_t* data, Pixel* pixels, int64_t count, int threads)
{
    int begin = 0, end = 0;
    if (r == contrast_table) contrast_table_span(m, begin, end);
    if (threads <= 1) {
        if (r == contrast_table) {
            fill_contrast_table(m, table, begin, end);
            map_with_table<O, U>(m, table, data, pixels, 0, count);
        } else {
            map_direct_form<O, U>(names, m, data, pixels, 0, count);
        }
    } else {
#pragma omp parallel num_threads(threads)
        {
            if (r == contrast_table) {
#pragma omp for schedule(static)
                for (int v = begin; v < end; v++)
                    table[v] = color_pixel<Pixel>(entry_of<false>(m, v));
                // the implied barrier: the table is complete before any thread maps
            }
            item_run run = contiguous_share(count, omp_get_thread_num(), omp_get_num_threads());
            if (r == contrast_table)
                map_with_table<O, U>(m, table, data, pixels, run.begin, run.end);
            else
                map_direct_form<O, U>(names, m, data, pixels, run.begin, run.end);
        }
    }
}

// The data-range table's lookups: serially (threads 1), or in contiguous
// blocks, one per thread in thread order (the same pixels either way); the
// table is filled before, on the calling thread.
template <bool O, bool U, typename Pixel, typename Limit>
void lookup_range_table_in(const mapping<Pixel, Limit>& m, const Pixel* table, const int32_t* data,
                           Pixel* pixels, int64_t count, int threads)
{
    if (threads <= 1) {
        lookup_range_table<O, U>(m, table, data, pixels, 0, count);
    } else {
#pragma omp parallel num_threads(threads)
        {
            item_run run = contiguous_share(count, omp_get_thread_num(), omp_get_num_threads());
            lookup_range_table<O, U>(m, table, data, pixels, run.begin, run.end);
        }
    }
}

// The plain rule on the threads team_size(count) gives; the data-range table
// is filled on the calling thread.
template <typename Team, typename Pixel, typename Limit>
void map_values_in(const member_names& names, const int32_t* data, Pixel* pixels, int width, int height,
                   Limit cmin, Limit cmax, int ncolors, Team team_size)
{
    if (debug) trace("%s", names.called);
    if (width <= 0 || height <= 0) return;
    const int64_t count = int64_t(width) * height;
    if (black_without_colours(pixels, count, ncolors)) return;
    const auto m = make_mapping<Pixel>(cmin, cmax, ncolors);
    const bool o = overload_shown(), u = underload_shown();
    const regime r = choose_regime(cmin, cmax);
    trace_case(names.cases[r][combination(o, u)]);
    Pixel table[table_size];
    with_flags(o, u, [&](auto O, auto U) {
        constexpr bool o_on = decltype(O)::value, u_on = decltype(U)::value;
        const int threads = team_size(count);
        if (r == range_table) {
            fill_range_table<o_on, u_on>(m, table);
            lookup_range_table_in<o_on, u_on>(m, table, data, pixels, count, threads);
            return;
        }
        map_table_or_direct<o_on, u_on>(names, m, r, table, data, pixels, count, threads);
        if (swap_pixel_bytes) swap_run(pixels, 0, count);
    });
}

// Member of the plain rule for every display: a large image is shared among
// the threads of an image pass (the same pixels on any number).
template <typename Pixel, typename Limit>
void map_values(const member_names& names, const int32_t* data, Pixel* pixels, int width,
                int height, Limit cmin, Limit cmax, int ncolors)
{
    map_values_in(names, data, pixels, width, height, cmin, cmax, ncolors, image_pass_threads);
}

// Parallel member of the plain rule: the OpenMP team, whatever the size; the
// pixels are those of map_values.
template <typename Pixel, typename Limit>
void map_values_parallel(const member_names& names, const int32_t* data, Pixel* pixels, int width,
                         int height, Limit cmin, Limit cmax, int ncolors)
{
    map_values_in(names, data, pixels, width, height, cmin, cmax, ncolors,
                  [](int64_t) { return omp_get_max_threads(); });
}

// ------------------------------------------------------- padded-integer rule

// Constants of the 32-bit weak-data member. Thresholds are 32 times the plain
// ones, held in 64 bits so that no limit or threshold can overflow.
template <typename Pixel>
struct padded_mapping {
    int64_t cmin32, cmax32, ovf32, unf32;
    float h32;  // colours per padded unit: (n - 1) / ((cmax - cmin) * 32)
    int top;
    Pixel first, last, over, under;
};

template <typename Pixel>
padded_mapping<Pixel> make_padded_mapping(int cmin, int cmax, int ncolors)
{
    padded_mapping<Pixel> m;
    m.cmin32 = int64_t(cmin) * 32;
    m.cmax32 = int64_t(cmax) * 32;
    m.ovf32 = int64_t(ovf_value) * 32;
    m.unf32 = int64_t(unf_value) * 32;
    m.top = last_entry(ncolors);
    int64_t span = int64_t(cmax) - cmin;
    m.h32 = cmax > cmin ? float(m.top / (double(span) * 32.0)) : 1.0f;
    m.first = color_pixel<Pixel>(0);
    m.last = color_pixel<Pixel>(m.top);
    m.over = static_cast<Pixel>(overload_pixel);
    m.under = static_cast<Pixel>(underload_pixel);
    return m;
}

template <typename Pixel>
inline Pixel padded_entry_pixel(const padded_mapping<Pixel>& m, int64_t w)
{
    float p = float(w - m.cmin32) * m.h32;
    int k = int(p + 0.5f);
    return color_pixel<Pixel>(k < m.top ? k : m.top);
}

template <bool O, bool U, bool Table, typename Pixel>
void map_padded(const padded_mapping<Pixel>& m, const Pixel* table, const int32_t* data,
                Pixel* pixels, int64_t count)
{
    for (int64_t i = 0; i < count; i++) {
        int64_t w = data[i];
        Pixel p;
        if (O && w >= m.ovf32) p = m.over;
        else if (U && w < m.unf32) p = m.under;
        else if (w <= m.cmin32) p = m.first;
        else if (w < m.cmax32) p = Table ? table[w + padded_table_bias] : padded_entry_pixel(m, w);
        else p = m.last;
        pixels[i] = p;
    }
}

// The padded table covers padded values -96 .. 65439 (cmin >= -3, cmax <= 2045).
template <typename Pixel>
void map_padded_values(const member_names& names, const int32_t* data, Pixel* pixels, int width,
                       int height, int cmin, int cmax, int ncolors)
{
    if (debug) trace("%s", names.called);
    if (width <= 0 || height <= 0) return;
    const int64_t count = int64_t(width) * height;
    if (black_without_colours(pixels, count, ncolors)) return;
    const auto m = make_padded_mapping<Pixel>(cmin, cmax, ncolors);
    const bool o = overload_shown(), u = underload_shown();
    const bool use_table = cmin >= -3 && m.cmax32 <= table_size - padded_table_bias;
    trace_case(names.cases[use_table ? 0 : 1][combination(o, u)]);
    Pixel table[table_size];
    if (use_table)
        for (int64_t w = m.cmin32; w < m.cmax32; w++)
            table[w + padded_table_bias] = padded_entry_pixel(m, w);
    with_flags(o, u, [&](auto O, auto U) {
        constexpr bool o_on = decltype(O)::value, u_on = decltype(U)::value;
        if (use_table) map_padded<o_on, u_on, true>(m, table, data, pixels, count);
        else map_padded<o_on, u_on, false>(m, table, data, pixels, count);
    });
    if (swap_pixel_bytes) swap_run(pixels, 0, count);
}

// --------------------------------------------------------- padded-float rule

// The 8- and 16-bit weak-data members: m = w / 32 and every threshold in single precision.
template <typename Pixel>
struct float_mapping {
    float cmin, cmax, ovf, unf;
    float h;  // as in the plain rule
    int top;
    Pixel first, last, over, under;
};

template <bool O, bool U, typename Pixel>
void map_padded_float(const float_mapping<Pixel>& m, const int32_t* data, Pixel* pixels,
                      int64_t count)
{
    for (int64_t i = 0; i < count; i++) {
        float v = float(data[i] * 0.03125);
        Pixel p;
        if (O && v >= m.ovf) p = m.over;
        else if (U && v < m.unf) p = m.under;
        else if (v <= m.cmin) p = m.first;
        else if (v >= m.cmax) p = m.last;
        else {
            int k = int((v - m.cmin) * m.h + 0.5);
            p = color_pixel<Pixel>(k < m.top ? k : m.top);
        }
        pixels[i] = p;
    }
}

template <typename Pixel>
void map_padded_float_values(const member_names& names, const int32_t* data, Pixel* pixels,
                             int width, int height, int cmin, int cmax, int ncolors)
{
    if (debug) trace("%s", names.called);
    if (width <= 0 || height <= 0) return;
    const int64_t count = int64_t(width) * height;
    if (black_without_colours(pixels, count, ncolors)) return;
    float_mapping<Pixel> m;
    m.cmin = float(cmin);
    m.cmax = float(cmax);
    m.ovf = float(ovf_value);
    m.unf = float(unf_value);
    m.top = last_entry(ncolors);
    m.h = cmin < cmax ? float(m.top / (double(cmax) - double(cmin))) : 1.0f;
    m.first = color_pixel<Pixel>(0);
    m.last = color_pixel<Pixel>(m.top);
    m.over = static_cast<Pixel>(overload_pixel);
    m.under = static_cast<Pixel>(underload_pixel);
    const bool o = overload_shown(), u = underload_shown();
    trace_case(names.cases[0][combination(o, u)]);
    with_flags(o, u, [&](auto O, auto U) {
        map_padded_float<decltype(O)::value, decltype(U)::value>(m, data, pixels, count);
    });
    if (swap_pixel_bytes) swap_run(pixels, 0, count);
}

// ------------------------------------------------------------ lookup loops

template <typename Pixel>
void lookup_loop(Pixel* pixels, const int32_t* data, const Pixel* table, int n)
{
    for (int i = 0; i < n; i++) pixels[i] = table[data[i]];
}

}  // namespace map_detail
