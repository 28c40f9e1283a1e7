// Display pipeline state: the chosen visual, the colour cells, the histogram
// binning and the image window's drawing state. Plain values only; the X
// objects (connection, visual, windows, pixmaps, fonts) live in display/xstate.h.
// Written from outside the display: show_contrast_fields by the Control
// window's builder, screen_width and screen_height by start-up, the image
// window's size by its resize callback.
#pragma once
#include <cstdint>
#include <vector>

#include "core/image.h"

// One colour cell, laid out as the X colour-cell record.
struct colormap_entry {
    unsigned long pixel;  // display pixel value (allocated cell, or computed from the masks)
    uint16_t red;         // intensity 0..65535
    uint16_t green;       // intensity 0..65535
    uint16_t blue;        // intensity 0..65535
    uint8_t flags;        // valid channels; always 7 (red, green, blue)
    uint8_t pad;          // the record's pad byte
};

static_assert(sizeof(colormap_entry) == 16, "same layout as the X colour-cell record");

constexpr int max_colors = 1024;      // capacity of the image colour table
constexpr int max_hist_threads = 16;  // most threads a parallel histogram region uses

// --- visual ---
extern int bytes_per_pixel;       // bytes per display pixel of the chosen visual: 1, 2 or 4
extern int readonly_colormap;     // 1 on TrueColor/StaticColor/StaticGray: colours are computed, not stored
extern int swap_pixel_bytes;      // 1 when the X server's byte order differs from the host's
extern uint32_t red_mask;         // the visual's red channel mask (0 on PseudoColor and gray visuals)
extern uint32_t green_mask;       // the visual's green channel mask
extern uint32_t blue_mask;        // the visual's blue channel mask
extern int red_shift;             // trailing zero bits of red_mask
extern int green_shift;           // trailing zero bits of green_mask
extern int blue_shift;            // trailing zero bits of blue_mask

// --- colours ---
extern colormap_entry color_table[max_colors];  // image colours, entry 0 = lowest values
extern unsigned long color_pixels[max_colors];  // read-write cells for the table, in allocation order
extern double ramp_red[max_colors];    // table's red as last built (after inversion), 16-bit units
extern double ramp_green[max_colors];  // table's green as last built, 16-bit units
extern double ramp_blue[max_colors];   // table's blue as last built, 16-bit units
extern double colorstretch[max_colors];  // colour-bar stretch map; identity 0..ncolors-1 after a reset
extern unsigned long overload_pixel;   // pixel of values at or above ovf_value (highlight colour)
extern unsigned long underload_pixel;  // pixel of values below unf_value

// --- current image's values (set by the statistics pass after each load) ---

// --- histograms ---
extern histogram magnify_histogram;  // the magnified region's histogram (Line window plot)
extern double plot_hist_offset;   // binning of magnify_histogram: offset
extern double plot_hist_factor;   // binning of magnify_histogram: factor
extern histogram mesh_histogram;  // rectangle counted by region_histogram (3-D base level, contrast keys)
extern int32_t* current_histogram;  // the histogram the Line window shows (image or magnified region)
extern int region_min;            // smallest value of the rectangle last counted by region_histogram
extern int region_max;            // largest value of the rectangle last counted by region_histogram
extern histogram hist_thread_tables[max_hist_threads];  // per-thread tables of the parallel counts

// --- Control window fields ---
// Shows the contrast limits in the Control window's fields, as integers or, when
// exponent_form is 1, in "%1.1e" form. Null (nothing shown) until the window exists.
extern void (*show_contrast_fields)(int cmin, int cmax, int exponent_form);

// --- image window ---
extern int image_window_width;    // image drawing area width in pixels
extern int image_window_height;   // image drawing area height in pixels
extern int screen_width;          // width of the X screen, pixels; set by start-up before the windows are built
extern int screen_height;         // height of the X screen, pixels; set by start-up before the windows are built

// Display settings that the option parser gives their start values.

// Weak-data display.

// Zoom-out filter state. Noise statistics of a 16 x 16 grid of image tiles,
// index tile_row * 16 + tile_column, for the weak-data smoothing;
// tile_sigma[tile_stale_index] == 0 marks both tables stale.
constexpr int tile_stale_index = 136;
extern float tile_mean[256];       // mean of each tile's accepted values, counts
extern float tile_sigma[256];      // standard deviation of each tile's accepted values, counts (>= 0.3 once computed)
extern int32_t* z_filter2_buf;     // z_filter2's scratch values; grows, never freed
extern int64_t z_filter2_bufsize;  // bytes z_filter2_buf holds

// --- visual (chosen once at start-up by select_visual) ---
extern int depth;             // depth of the chosen visual, bits
extern int default_depth;     // the screen's root depth, bits
extern int backing_store;     // 1 when the screen offers backing store (and "-nobs" is not given)

// --- colour cells ---

extern colormap_entry fixed_colors[5];    // black, white, red, green, highlight
extern colormap_entry overlay_colors[4];  // red, green, blue, orange (predictions and spot outlines)
extern colormap_entry ui_colors[5];       // Peach Puff, Papaya Whip, Gray40, Gray65, #729fff
extern unsigned long black_pixel;          // fixed black
extern unsigned long white_pixel;          // fixed white
extern unsigned long red_pixel;            // fixed red
extern unsigned long green_pixel;          // fixed green
extern unsigned long yellow_pixel;         // the highlight cell (yellow at start)
extern unsigned long highlight_pixel;      // the highlight cell on read-write visuals; unset on read-only ones
extern unsigned long spot_outline_color;   // overlay green: spot outlines
extern unsigned long spot_outline_color2;  // overlay red: second spot outline
extern unsigned long pred_color_overlap;   // overlay red: overlapping predictions
extern unsigned long pred_color_too_wide;  // overlay green: too-wide predictions
extern unsigned long pred_color_full;      // overlay blue: fully recorded predictions
extern unsigned long pred_color_partial;   // overlay orange: partial predictions
extern unsigned long peach_puff_pixel;     // interface "Peach Puff"
extern unsigned long papaya_whip_pixel;    // interface "Papaya Whip"
extern unsigned long gray40_pixel;         // interface "Gray40"
extern unsigned long gray65_pixel;         // interface "Gray65"
extern unsigned long select_pixel;         // interface "#729fff"

// --- the picture in the image window (display_image and friends) ---
// A rectangle of the image drawing area, pixels; width or height <= 0 = empty.
struct area_rect {
    int x, y;           // top-left corner
    int width, height;  // size
};
// The columns [from, to) of one drawing-area row that hold the current
// picture with its overlays; from >= to = none of it.
struct shown_span {
    int from, to;
};
extern int zoom_width;         // width of the current picture, display pixels (>= 1)
extern int zoom_height;        // height of the current picture, display pixels (>= 1)
extern int last_width;         // image width at the previous display_image
extern int last_height;        // image height at the previous display_image
extern float announced_scale;  // the auto-fit scale last reported with "Scale factor: %1.2f"
extern int area_placed;        // 1 once the drawing area has been centred (read in automatic-loading mode)
extern int image_xoff;         // picture's left edge inside the image drawing area, pixels
extern int image_yoff;         // picture's top edge inside the image drawing area, pixels
extern int image_area_x;       // drawing area's left edge inside the image window, pixels
extern int image_area_y;       // drawing area's top edge inside the image window, pixels
extern int image_in_pixmap;    // 1 while the picture is drawn into the background pixmap
extern int pixmap_width;       // drawing area (and pixmap) width: the window's, or the shown picture's + 2 when wider, <= 32767
extern int pixmap_height;      // drawing area (and pixmap) height: the window's, or the shown picture's + 2 when taller, <= 32767
extern std::vector<int32_t> expand_columns;  // source column of each display column of an enlargement
// Per drawing-area row, the part that holds the current picture (the
// pixmap holds only what has been in view since it was drawn); rows beyond
// the vector hold nothing.
extern std::vector<shown_span> shown_rows;
// While picture and overlays are redrawn into one part of the area: that part
// (overlay drawing stays inside it); width 0 = no such bound.
extern area_rect overlay_bounds;
extern int server_zoom_shown;  // 1 while the picture is the server's enlargement of the frame (frame_pixmap)

// --- pointer readout (kept between calls) ---
constexpr int readout_text_size = 128;  // bytes of each remembered readout line
struct readout_memory {
    char text[3][readout_text_size];  // the I, Mm and Pixel lines as last drawn
    int x[3];                         // left edge of each line in drawing-area pixels; -1000 = none
    int y[3];                         // top edge of each line; -1000 = none
    int ref_width[3];                 // widths of the three reference texts in the image font, pixels
    int ascent;                       // image font ascent, pixels
    int descent;                      // image font descent, pixels
    int measured;                     // 1 once the widths and the font metrics are taken
};
extern readout_memory pixel_readout;  // the readout's remembered texts and positions

// Writes the start values of the display state above (frees the zoom filter buffer).
void reset_display_state();
