#include "output/rgb.h"

#include <X11/Xutil.h>

#include <cstdio>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"

namespace {

// How one channel of a masked pixel becomes 8 bits.
struct channel_rule {
    uint32_t mask;  // the visual's mask; all ones for a zero mask
    int align;      // moves the mask's highest bit to bit 7: left when >= 0, else right
    int maximum;    // the channel's aligned mask in 8 bits (248 for 5 bits), 1..255
};

// The analysis of the masks it was made for; remade when they change, so a
// zero mask is read as all ones here without rewriting the visual's own.
struct rgb_analysis {
    uint32_t masks[3];      // red_mask, green_mask, blue_mask as analysed
    channel_rule rules[3];  // red, green, blue
    bool made;              // false until the first analysis
};
rgb_analysis analysis{};

int moved(uint32_t bits, int align)
{
    const int32_t v = int32_t(bits);
    return (align >= 0 ? int32_t(uint32_t(v) << align) : v >> -align) & 0xFF;
}

channel_rule analyse(uint32_t mask)
{
    channel_rule rule{mask, 7 - highest_bit(int32_t(mask)), 0};
    rule.maximum = moved(mask, rule.align);
    if (rule.maximum == 0) rule = {0xFFFFFFFFu, 0, 255};
    return rule;
}

const rgb_analysis& current_analysis()
{
    const uint32_t masks[3] = {red_mask, green_mask, blue_mask};
    if (analysis.made && masks[0] == analysis.masks[0] && masks[1] == analysis.masks[1] &&
        masks[2] == analysis.masks[2])
        return analysis;
    for (int c = 0; c < 3; c++) {
        analysis.masks[c] = masks[c];
        analysis.rules[c] = analyse(masks[c]);
    }
    analysis.made = true;
    if (debug) {
        trace(" in make_rgb red_max=%d green_max=%d blue_max=%d\n", analysis.rules[0].maximum,
                     analysis.rules[1].maximum, analysis.rules[2].maximum);
    }
    return analysis;
}

// The pixel in the host's byte order, from the server's when the buffers hold it swapped.
uint32_t host_order(uint32_t p)
{
    if (bytes_per_pixel == 1) return p;
    if (bytes_per_pixel == 2) return (p & 0xFF00FF00u) >> 8 | (p & 0x00FF00FFu) << 8;
    return p >> 24 | (p >> 8 & 0xFF00u) | (p << 8 & 0xFF0000u) | p << 24;
}

const colormap_entry black_entry{};

const colormap_entry& entry_at(const colormap_entry* lookup, uint32_t index)
{
    return index < uint32_t(rgb_lookup_size) ? lookup[index] : black_entry;
}

// The fixed colours, then the image colours: the order in which later wins.
template <typename Visit>
void visit_colors(Visit visit)
{
    for (const colormap_entry& c : fixed_colors) visit(c);
    for (int i = 0; i < ncolors && i < max_colors; i++) visit(color_table[i]);
}

// Entries j with j * step == (pixel AND mask) in 32-bit arithmetic: with a
// step of 2^s, every j congruent to the channel value modulo 2^(32 - s).
template <typename Set>
void for_channel_entries(unsigned long pixel, uint32_t mask, int n, Set set)
{
    const uint64_t value = uint64_t(pixel) & uint64_t(int64_t(int32_t(mask)));
    if (value >> 32) return;
    const int s = highest_bit(int32_t(mask & (0u - mask)));
    const uint64_t period = uint64_t(1) << (32 - s);
    for (uint64_t j = value >> s; j < uint64_t(n); j += period) set(int(j));
}

}  // namespace

int highest_bit(int32_t value)
{
    if (value < 0) return 31;
    uint32_t v = uint32_t(value);
    for (int index = 31; index > 0;) {
        index--;
        v <<= 1;
        if (v & 0x80000000u) return index;
    }
    return -1;
}

void rgb_channel_maxima(int* red_max, int* green_max, int* blue_max)
{
    const rgb_analysis& a = current_analysis();
    *red_max = a.rules[0].maximum;
    *green_max = a.rules[1].maximum;
    *blue_max = a.rules[2].maximum;
}

void make_rgb(int32_t pixel, uint8_t* rgba, int scale, int swap)
{
    const rgb_analysis& a = current_analysis();
    uint32_t p = uint32_t(pixel);
    if (swap && swap_pixel_bytes && (visual_class == 5 || readonly_colormap)) p = host_order(p);
    for (int c = 0; c < 3; c++) {
        const channel_rule& r = a.rules[c];
        int v = moved(p & r.mask, r.align);
        if (scale == 1) v = (v * 255 + r.maximum / 2) / r.maximum;
        rgba[c] = uint8_t(v);
    }
    rgba[3] = 255;
}

void build_color_lookup(colormap_entry* lookup)
{
    const int n = bytes_per_pixel == 1 ? 256 : rgb_lookup_size;
    if (red_mask && green_mask && blue_mask) {
        visit_colors([&](const colormap_entry& c) {
            for_channel_entries(c.pixel, red_mask, n, [&](int j) { lookup[j].red = c.red; });
            for_channel_entries(c.pixel, green_mask, n, [&](int j) { lookup[j].green = c.green; });
            for_channel_entries(c.pixel, blue_mask, n, [&](int j) { lookup[j].blue = c.blue; });
        });
        return;
    }
    visit_colors([&](const colormap_entry& c) {
        if (c.pixel >= (unsigned long)n) return;
        lookup[c.pixel].red = c.red;
        lookup[c.pixel].green = c.green;
        lookup[c.pixel].blue = c.blue;
    });
}

uint8_t capture_pixel_rgb(int32_t p, const colormap_entry* lookup, uint8_t* rgb, bool bytes_use_lookup)
{
    const uint32_t u = uint32_t(p);
    if ((bytes_use_lookup && bytes_per_pixel == 1 && !readonly_colormap) || visual_class == 1 ||
        visual_class == 3) {
        const colormap_entry& e = entry_at(lookup, u);
        rgb[0] = uint8_t(e.red >> 8);
        rgb[1] = uint8_t(e.green >> 8);
        rgb[2] = uint8_t(e.blue >> 8);
        return 0;
    }
    if (visual_class == 5) {
        rgb[0] = uint8_t(entry_at(lookup, (u & red_mask) >> red_shift).red >> 8);
        rgb[1] = uint8_t(entry_at(lookup, (u & green_mask) >> green_shift).green >> 8);
        rgb[2] = uint8_t(entry_at(lookup, (u & blue_mask) >> blue_shift).blue >> 8);
        return 0;
    }
    uint8_t rgba[4];
    make_rgb(p, rgba, 1, 0);
    rgb[0] = rgba[0];
    rgb[1] = rgba[1];
    rgb[2] = rgba[2];
    return 255;
}

void ximage_row_to_rgb(XImage* image, const colormap_entry* lookup, uint8_t* rgb, int width, int y)
{
    for (int x = 0; x < width; x++)
        capture_pixel_rgb(int32_t(XGetPixel(image, x, y)), lookup, rgb + 3 * x, true);
}
