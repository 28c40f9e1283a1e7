#include "display/ramps.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "core/spline.h"

namespace {

enum scheme_code { heat = 0, gray = 1, rainbow = 2 };

constexpr int full = 65535;  // full intensity of a channel

// A value already rounded by + 0.5, truncated into a 16-bit channel.
uint16_t to_channel(double v)
{
    if (!(v >= 0.0)) return 0;
    if (v >= full) return full;
    return static_cast<uint16_t>(v);
}

void set_rgb(colormap_entry& e, int r, int g, int b)
{
    e.red = static_cast<uint16_t>(r);
    e.green = static_cast<uint16_t>(g);
    e.blue = static_cast<uint16_t>(b);
}

// x(i) = i / (n - 1) in single precision; 0 for a one-colour table.
float table_fraction(int i, int n) { return n > 1 ? float(double(i) / (n - 1)) : 0.0f; }

// White at entry 0 falling to black at the last entry; alpha above 1 lifts the
// dark end, below 1 reaches black at x = alpha.
void gray_ramp(colormap_entry* t, int n, float alpha, float power)
{
    float s = float(full / alpha);
    for (int i = 0; i < n; i++) {
        float x = table_fraction(i, n);
        double v;
        if (alpha >= 1.0f)
            v = (std::pow(1.0 - x, power) + alpha - 1.0) * s + 0.5;
        else
            v = x < alpha ? std::pow(1.0 - double(x) / alpha, power) * full + 0.5 : 0.0;
        uint16_t c = to_channel(v);
        set_rgb(t[i], c, c, c);
    }
    set_rgb(t[n - 1], 0, 0, 0);
}

// Black -> red -> yellow -> white in thirds. Read-write visuals divide by
// n / 3 in integers; read-only visuals by n / 3 as a real number, rounding.
void heat_ramp(colormap_entry* t, int n, bool real)
{
    if (n < 3) return;
    const int d = n / 3, third2 = 2 * n / 3;
    const double third = n / 3.0;
    for (int i = 0; i < n; i++) {
        int r, g, b;
        if (real) {
            r = i <= d ? int(i * double(full) / third + 0.5) : full;
            g = i < d ? 0 : i < third2 ? int((i - d) * double(full) / third + 0.5) : full;
            b = i < third2 ? 0 : int((i - third2) * double(full) / third + 0.5);
        } else {
            r = i <= d ? i * full / d : full;
            g = i < d ? 0 : i < third2 ? (i - d) * full / d : full;
            b = i < third2 ? 0 : (i - third2) * full / d;
        }
        set_rgb(t[i], to_channel(r), to_channel(g), to_channel(b));
    }
}

void rainbow_ramp(colormap_entry* t, int n)
{
    for (int i = 0; i < n; i++) set_rgb(t[i], rainbow_red(i), rainbow_green(i), rainbow_blue(i));
}

// The Heat and Rainbow contrast curve with b = alpha / 1.3: below 1 it
// saturates at f = b, above 1 it lifts every channel towards (b - 1) / b.
uint16_t contrast_channel(uint16_t c, float b, float power)
{
    float f = float(c / double(full));
    if (b < 1.0f) return f < b ? to_channel(std::pow(double(f) / b, power) * full + 0.5) : full;
    return to_channel((std::pow(double(f), power) + b - 1.0) * float(full / b) + 0.5);
}

void apply_contrast(colormap_entry* t, int n, float alpha, float power)
{
    float b = float(alpha / 1.3);
    for (int i = 0; i < n; i++) {
        t[i].red = contrast_channel(t[i].red, b, power);
        t[i].green = contrast_channel(t[i].green, b, power);
        t[i].blue = contrast_channel(t[i].blue, b, power);
    }
}

// The last entry first, so that a one-colour table ends black.
void set_end_colors(colormap_entry* t, int n, int scheme)
{
    if (scheme == heat) set_rgb(t[n - 1], full, full, full);
    if (scheme == rainbow) set_rgb(t[n - 1], full, 0, 0);
    set_rgb(t[0], 0, 0, 0);
}

void invert_table(colormap_entry* t, int n)
{
    for (int i = 0; i < n / 2; i++) {
        colormap_entry& a = t[i];
        colormap_entry& z = t[n - 1 - i];
        uint16_t r = a.red, g = a.green, b = a.blue;
        set_rgb(a, z.red, z.green, z.blue);
        set_rgb(z, r, g, b);
    }
}

// Colours of the table, without pixels; real selects the read-only Heat arithmetic.
void build_ramp(colormap_entry* t, int n, int scheme, float alpha, float power, bool real)
{
    for (int i = 0; i < n; i++) {
        set_rgb(t[i], 0, 0, 0);
        t[i].flags = 7;
        t[i].pad = 0;
    }
    if (scheme == gray) {
        gray_ramp(t, n, alpha, power);
    } else {
        if (scheme == heat) heat_ramp(t, n, real);
        if (scheme == rainbow) rainbow_ramp(t, n);
        apply_contrast(t, n, alpha, power);
        set_end_colors(t, n, scheme);
    }
    if (invert_colors) invert_table(t, n);
    for (int i = 0; i < n; i++) {
        ramp_red[i] = t[i].red;
        ramp_green[i] = t[i].green;
        ramp_blue[i] = t[i].blue;
    }
}

int table_count(int count) { return count > max_colors ? max_colors : count; }

// Right shift that brings a 16-bit intensity to a mask's width; 8 for an empty mask.
int channel_right_shift(uint32_t mask)
{
    if (mask == 0) return 8;
    int width = (31 - __builtin_clz(mask)) - __builtin_ctz(mask) + 1;
    return width >= 16 ? 0 : 16 - width;
}

// A colour curve through three knots: the spline of three knots is the
// parabola through them; single precision throughout.
struct three_knots {
    float x[3], y[3], b[3], c[3], d[3];
};

three_knots make_piece(float x0, float x1, float x2, float y0, float y1, float y2)
{
    three_knots p{{x0, x1, x2}, {y0, y1, y2}, {}, {}, {}};
    make_spline(3, p.x, p.y, p.b, p.c, p.d);
    return p;
}

float eval_piece(const three_knots& p, float u) { return float(eval_spline(3, p.x, p.y, p.b, p.c, p.d, u)); }

float rainbow_fraction(int index) { return table_fraction(index, ncolors); }

int rainbow_channel(const three_knots& p, float x)
{
    return to_channel(double(eval_piece(p, x)) * full + 0.5);
}

}  // namespace

int rainbow_red(int index)
{
    static const three_knots red = make_piece(0.3f, 0.75f, 1.0f, 0.0f, 0.9f, 1.0f);
    float x = rainbow_fraction(index);
    return x > 0.3f ? rainbow_channel(red, x) : 0;
}

int rainbow_green(int index)
{
    static const three_knots green = make_piece(0.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f);
    float x = rainbow_fraction(index);
    return x > 0.0f && x < 1.0f ? rainbow_channel(green, x) : 0;
}

int rainbow_blue(int index)
{
    static const three_knots rise = make_piece(0.0f, 0.05f, 0.15f, 0.0f, 0.8f, 1.0f);
    static const three_knots fall = make_piece(0.15f, 0.4f, 0.8f, 1.0f, 0.95f, 0.0f);
    float x = rainbow_fraction(index);
    if (x > 0.0f && x <= 0.15f) return rainbow_channel(rise, x);
    if (x > 0.15f && x < 0.8f) return rainbow_channel(fall, x);
    return 0;
}

void init_colors(colormap_entry* table, int count, const unsigned long* pixels, int scheme,
                 float alpha, float power)
{
    if (debug) {
        trace("In init_colors ncolors=%d\n", count);
    }
    if (readonly_colormap) return init_colors_truecolor(table, count, scheme, alpha, power);
    int n = table_count(count);
    if (n < 1) return;
    build_ramp(table, n, scheme, alpha, power, false);
    if (pixels)
        for (int i = 0; i < n; i++) table[i].pixel = pixels[i];
}

void init_colors_truecolor(colormap_entry* table, int count, int scheme, float alpha, float power)
{
    if (debug) {
        trace("In init_colors_truecolor ncolors=%d alpha=%f colorflag=%d\n", count,
                     alpha, scheme);
    }
    int n = table_count(count);
    if (n < 1) return;
    build_ramp(table, n, scheme, alpha, power, true);
    for (int i = 0; i < n; i++) truecolor_pixel(&table[i]);
}

int truecolor_pixel(colormap_entry* entry)
{
    uint32_t v = ((uint32_t(entry->red) >> channel_right_shift(red_mask)) << red_shift) |
                 ((uint32_t(entry->green) >> channel_right_shift(green_mask)) << green_shift) |
                 ((uint32_t(entry->blue) >> channel_right_shift(blue_mask)) << blue_shift);
    entry->pixel = static_cast<unsigned long>(static_cast<long>(static_cast<int32_t>(v)));
    return 1;
}

double stretch_index(int n, double from, double to, double k)
{
    if (from >= k) return k * to / from;
    double e = n - 1;
    return e - (e - to) * (e - k) / (e - from);
}

double interpolate_ramp(const double* values, int n, double x)
{
    if (x >= n - 1) return values[n - 1];
    if (x <= 0) return values[0];
    int i = int(x);
    double f = x - i;
    return (1.0 - f) * values[i] + f * values[i + 1];
}
