/*
 * Allocates the interface, fixed, overlay and image colours and draws the colour scale, on
 * read-only and writable colormaps alike. With a read-only colormap, pixel values are computed
 * from the channels; otherwise cells are allocated first and filled by XStoreColors.
 * init_fixed_colors picks the colormap, so it runs before init_colormap is asked for image cells
 * in it. The chosen colormap, the colour entries and the named pixels are globals that the drawing
 * code shares.
 */
#include "display/colors_x.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "display/fonts.h"
#include "display/hooks.h"
#include "display/ramps.h"
#include "display/xstate.h"

// as_xcolors passes colormap_entry arrays to Xlib by a cast, so size and member offsets have to
// agree.
static_assert(sizeof(XColor) == sizeof(colormap_entry), "colour cells are X colour-cell records");
static_assert(offsetof(XColor, red) == offsetof(colormap_entry, red), "colour cells are X colour-cell records");
static_assert(offsetof(XColor, flags) == offsetof(colormap_entry, flags), "colour cells are X colour-cell records");

namespace {

constexpr int all_channels = DoRed | DoGreen | DoBlue;
constexpr int colorscale_height = 561;  // pixels of the bar, whatever the colour count
constexpr int colorscale_width = 240;

struct rgb {
    uint16_t red, green, blue;
};
// Black, white, red, green, yellow. name_fixed_and_overlay_pixels picks them by index, so the
// order counts.
constexpr rgb fixed_rgb[5] = {{0, 0, 0}, {65535, 65535, 65535}, {65535, 0, 0}, {0, 65535, 0}, {65535, 65535, 0}};
constexpr rgb overlay_rgb[4] = {{65535, 0, 0}, {0, 65535, 0}, {0, 0, 65535}, {65535, 52428, 0}};
// "Peach Puff", "Papaya Whip" (red 0xff01, as the interface has always had it),
// "Gray40", "Gray65", "#729fff".
constexpr rgb ui_rgb[5] = {
    {65535, 56026, 47545}, {65281, 61423, 54741}, {26214, 26214, 26214}, {42662, 42662, 42662}, {29298, 40863, 65535}};

XColor* as_xcolors(colormap_entry* entries) { return reinterpret_cast<XColor*>(entries); }

void fill_entries(colormap_entry* entries, const rgb* colours, int count, const unsigned long* cells)
{
    for (int i = 0; i < count; i++) {
        entries[i].red = colours[i].red;
        entries[i].green = colours[i].green;
        entries[i].blue = colours[i].blue;
        entries[i].flags = all_channels;
        entries[i].pixel = cells ? cells[i] : 0;
        // Runs last because the pixel is worked out from the channels set above.
        if (!cells) truecolor_pixel(&entries[i]);
    }
}

// The pixel names of the fixed and overlay colours.
void name_fixed_and_overlay_pixels()
{
    black_pixel = fixed_colors[0].pixel;
    white_pixel = fixed_colors[1].pixel;
    // Names assigned together share one cell; storing another colour in it changes both.
    red_pixel = underload_pixel = fixed_colors[2].pixel;
    green_pixel = fixed_colors[3].pixel;
    yellow_pixel = overload_pixel = fixed_colors[4].pixel;
    spot_outline_color2 = pred_color_overlap = overlay_colors[0].pixel;
    spot_outline_color = pred_color_too_wide = overlay_colors[1].pixel;
    pred_color_full = overlay_colors[2].pixel;
    pred_color_partial = overlay_colors[3].pixel;
}

void name_ui_pixels()
{
    peach_puff_pixel = ui_colors[0].pixel;
    papaya_whip_pixel = ui_colors[1].pixel;
    gray40_pixel = ui_colors[2].pixel;
    gray65_pixel = ui_colors[3].pixel;
    select_pixel = ui_colors[4].pixel;
}

bool alloc_cells(Colormap cmap, unsigned long* cells, int count)
{
    // Read-write cells, all or none: Xlib returns zero when it cannot give the full count.
    return XAllocColorCells(display, cmap, False, nullptr, 0, cells, unsigned(count)) != 0;
}

// Whether count cells could be had now; they are given back at once.
bool probe_cells(Colormap cmap, int count)
{
    // Limits count to max_colors; a larger one would overrun the array.
    unsigned long cells[max_colors];
    if (!alloc_cells(cmap, cells, count)) return false;
    XFreeColors(display, cmap, cells, count, 0);
    return true;
}

Colormap new_colormap()
{
    // AllocNone leaves the cells unallocated, so that alloc_cells can take them afterwards.
    return XCreateColormap(display, RootWindow(display, screen_number), visual, AllocNone);
}

// The format must hold exactly one %d, for count.
int no_colors(const char* format, int count)
{
    report_warning(format, count);
    return -1;
}

// Interface colours in fresh read-write cells of colormap, stored at once. 0, or -1 after saying so.
int store_ui_colors(const char* trace_line)
{
    unsigned long cells[5];
    if (alloc_ui_colors(colormap, cells, ui_colors) < 0) return no_colors("Error: can not allocate %d BX colors\n", 5);
    name_ui_pixels();
    if (debug) trace("%s", trace_line);
    XStoreColors(display, colormap, as_xcolors(ui_colors), 5);
    return 0;
}

// On the default colormap the interface colours share read-only cells with
// other clients, so their pixel names hold real colours there too.
void share_ui_colors()
{
    fill_entries(ui_colors, ui_rgb, 5, nullptr);
    for (colormap_entry& e : ui_colors) {
        XColor c = {};
        c.red = e.red;
        c.green = e.green;
        c.blue = e.blue;
        c.flags = all_channels;
        // Shared cells belong to the server's choice of nearest colour; when none is to be had,
        // black stands in.
        e.pixel = XAllocColor(display, colormap, &c) ? c.pixel : BlackPixel(display, screen_number);
    }
    name_ui_pixels();
}

void choose_writable_colormap()
{
    // With a visual other than the default, neither branch applies and the colormap already set is
    // kept.
    bool default_visual_chosen = visual == default_visual;
    if (private_colormap && default_visual_chosen)
        colormap = new_colormap();
    else if (!private_colormap && default_visual_chosen)
        colormap = default_colormap;
    // Covers the 14 cells that the interface (5), fixed (5) and overlay (4) colours can take.
    if (!probe_cells(colormap, 18)) {
        report_warning("Couldn't Allocate %d colors. Creating New colormap.\n", 18);
        private_colormap = 1;
        colormap = new_colormap();
    }
}

// Bisection for the most cells that fit, between the floor 2 and upper (known
// not to fit, or the most wanted), starting at trial. Nothing stays allocated.
int search_cells(Colormap cmap, int trial, int upper)
{
    int lower = 2;
    for (;;) {
        if (probe_cells(cmap, trial))
            lower = trial;
        else
            upper = trial;
        // With room for 100 cells, trial 32 and upper 200, the trials run 32, 116, 74, 95, 106,
        // 101, 98, 100; the next would be 101, known not to fit, so 100 is returned. The floor 2
        // is returned without being tried, so the caller must still check its own allocation.
        int next = (lower + upper + 1) / 2;
        if (next == upper || next == lower) return lower;
        trial = next;
    }
}

}  // namespace

int alloc_overlay_colors_truecolor()
{
    fill_entries(fixed_colors, fixed_rgb, 5, nullptr);
    fill_entries(overlay_colors, overlay_rgb, 4, nullptr);
    name_fixed_and_overlay_pixels();
    return 0;
}

int alloc_overlay_colors(Colormap cmap)
{
    // Asks for 13 cells although 9 are taken below, so a nearly full colormap is refused before
    // anything is allocated.
    if (!probe_cells(cmap, 13)) return -1;
    unsigned long fixed_cells[5], overlay_cells[4];
    if (!alloc_cells(cmap, fixed_cells, 5)) return -1;
    if (!alloc_cells(cmap, overlay_cells, 4)) {
        // Gives the first group back, so a failure leaves no cells taken.
        XFreeColors(display, cmap, fixed_cells, 5, 0);
        return -1;
    }
    fill_entries(fixed_colors, fixed_rgb, 5, fixed_cells);
    fill_entries(overlay_colors, overlay_rgb, 4, overlay_cells);
    name_fixed_and_overlay_pixels();
    highlight_pixel = fixed_colors[4].pixel;
    return 0;
}

int alloc_fixed_colors(Colormap cmap)
{
    return readonly_colormap ? alloc_overlay_colors_truecolor() : alloc_overlay_colors(cmap);
}

void ui_colors_truecolor(colormap_entry* ui) { fill_entries(ui, ui_rgb, 5, nullptr); }

// Fills cells and ui but stores nothing on the server; for a writable colormap the caller has to
// call XStoreColors, as store_ui_colors does.
int alloc_ui_colors(Colormap cmap, unsigned long* cells, colormap_entry* ui)
{
    if (readonly_colormap) {
        ui_colors_truecolor(ui);
        for (int i = 0; i < 5; i++) cells[i] = ui[i].pixel;
        return 0;
    }
    if (!alloc_cells(cmap, cells, 5)) return -1;
    fill_entries(ui, ui_rgb, 5, cells);
    return 0;
}

// Display and colormap go unused, because the pixel follows from the entry alone.
int store_color_truecolor(Display*, Colormap, colormap_entry* entry) { return truecolor_pixel(entry); }

int init_fixed_colors()
{
    if (readonly_colormap) {
        ui_colors_truecolor(ui_colors);
        name_ui_pixels();
        alloc_overlay_colors_truecolor();
        return 0;
    }
    choose_writable_colormap();
    if (visual == default_visual && colormap == default_colormap)
        share_ui_colors();
    else if (store_ui_colors("XStoreColors12\n") < 0)
        return -1;

    if (alloc_overlay_colors(colormap) < 0) {
        report_warning("Can not allocate %d colors - Trying unique colormap.\n", 9);
        // A new colormap is worth trying just when the default one, shared with other clients, was
        // full.
        if (colormap != default_colormap) return -1;
        private_colormap = 1;
        colormap = new_colormap();
        // Pixel values belong to one colormap, so the interface colours are allocated anew in the
        // new one.
        if (store_ui_colors("XStoreColors13\n") < 0) return -1;
        if (alloc_overlay_colors(colormap) < 0) return no_colors("Error: Can not allocate %d colors\n", 9);
    }
    if (debug) trace("XStoreColors14\n");
    XStoreColors(display, colormap, as_xcolors(overlay_colors), 4);
    XStoreColors(display, colormap, as_xcolors(fixed_colors), 5);
    return 0;
}

// Returns how many colours are usable, 0 on failure. With a read-only colormap pixels is left
// untouched.
int init_colormap(Colormap cmap, int n, unsigned long* pixels)
{
    if (debug) trace("In init_colormap ncolors=%d max_ncolors=%d\n", n, max_colors);
    if (readonly_colormap) {
        if (n >= 1 && n <= max_colors) return n;
        report_warning("%d Colors.\n", max_colors);
        return max_colors;
    }
    bool report = n == 0 || n > max_colors;
    int found;
    if (n > max_colors) {
        if (alloc_cells(cmap, pixels, max_colors)) {
            report_warning("%d Colors.\n", max_colors);
            return max_colors;
        }
        found = search_cells(cmap, 32, max_colors);
    } else if (n <= 0) {
        found = search_cells(cmap, 32, max_colors);
    } else {
        if (alloc_cells(cmap, pixels, n)) return n;
        // Starts no higher than n: a request for 20 that failed begins its search at 20, not 32.
        found = search_cells(cmap, n < 32 ? n : 32, n);
    }
    // The search gave its cells back, so another client may have taken some since; this allocation
    // can still fail.
    if (!alloc_cells(cmap, pixels, found)) {
        report_warning("Error: could not allocate %d colors\n", found);
        return 0;
    }
    if (report) report_warning("%d Colors.\n", found);
    return found;
}

void draw_colorscale()
{
    if (debug) trace("In draw_colorscale ncolors=%d\n", ncolors);
    if (!display || !color_window || !image_gc || ncolors < 1) return;
    // Without a font the bar is drawn without its labels.
    if (!colorscale_font) colorscale_font = load_font(display, "*courier-bold-r-*-24-*");
    int n = ncolors > max_colors ? max_colors : ncolors;
    double h = double(colorscale_height) / n;
    // One pixel more than the rounded step closes rounding gaps. For 256 colours h is about 2.19
    // and band 3: tops 4 and 7 lie 3 apart.
    unsigned band = unsigned(std::nearbyint(h)) + 1;
    int previous_top = -1;
    for (int i = 0; i < n; i++) {
        int top = int(std::nearbyint(i * h));
        // With more than 561 colours several round to the same row; the first one is drawn and the
        // others skipped.
        if (top == previous_top) continue;
        previous_top = top;
        // Index n - 1 - i puts the last colour of the table at the top.
        XSetForeground(display, image_gc, color_table[n - 1 - i].pixel);
        XFillRectangle(display, color_window, image_gc, 0, top, colorscale_width, band);
    }
    display_hooks.draw_plot_axes(color_window, image_gc, colorscale_font, colorscale_width,
                                 colorscale_height, contrast_min, contrast_max, log_pixels);
    // The graphics context is shared, so it is left with black and not the last band's colour.
    XSetForeground(display, image_gc, black_pixel);
}

void store_color_table()
{
    // Read-only cells cannot be stored into; the X server would answer with an error.
    if (!display || readonly_colormap || ncolors < 1) return;
    XStoreColors(display, colormap, as_xcolors(color_table), std::min(ncolors, max_colors));
}
