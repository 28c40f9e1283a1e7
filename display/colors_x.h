// Colour cells: the fixed, overlay and interface colours, the image colour
// cells on writable visuals, and the Control window's colour bar.
#pragma once
#include <X11/Xlib.h>

#include "display/colors.h"
#include "display/state.h"

// Start-up colour set-up, right after the visual choice: colormap, interface,
// fixed and overlay colours. 0, or -1 after saying why when the colours cannot
// be had (the run ends with that status).
int init_fixed_colors();

// The fixed and overlay colours by the visual's kind. 0, or -1 when cells are missing.
int alloc_fixed_colors(Colormap cmap);

// Fixed and overlay colours in nine read-write cells of cmap, after a probe of
// 13 cells. 0, or -1 when cells are missing (nothing is stored into the cells).
int alloc_overlay_colors(Colormap cmap);

// The same colours with pixels computed from the visual's masks. Returns 0.
int alloc_overlay_colors_truecolor();

// Five read-write cells of cmap for the interface colours into cells and ui
// (colours and flags set; nothing stored). On read-only visuals computes the
// pixels instead. 0, or -1 when the cells cannot be had.
int alloc_ui_colors(Colormap cmap, unsigned long* cells, colormap_entry* ui);

// The five interface colours with pixels computed from the visual's masks.
void ui_colors_truecolor(colormap_entry* ui);

// Read-only visuals' replacement for storing a colour into a cell: sets the
// entry's pixel from its colour. Returns 1.
int store_color_truecolor(Display* d, Colormap cmap, colormap_entry* entry);

// Allocates read-write cells for the image colour table: count of them, or as
// many as can be had when count is 0 or the cells run out (a bisection with 2 at
// least). Pixels go to pixels in allocation order. Returns the cells obtained;
// 0 after "Error: could not allocate %d colors" when not even 2 can be had.
// On read-only visuals nothing is allocated and 1..1024 is returned.
int init_colormap(Colormap cmap, int count, unsigned long* pixels);


// Stores the ncolors cells of color_table into the colormap (writable visuals only).
void store_color_table();
