/*
 * Defines the shared variables of the display pipeline with their start values and can put them
 * all back to those values. A snapshot object at the end takes in the variables while the program
 * is being initialised, before other code here has changed them. The reset function frees the one
 * heap buffer held by a plain pointer and then has the snapshot restore everything.
 */
#include "display/state.h"
#include "core/start_values.h"
#include <cstdlib>

// Holds only until choose_visual derives 1, 2 or 4 from the depth of the visual it settled on.
int bytes_per_pixel = 1;
int readonly_colormap = 0;
int swap_pixel_bytes = 0;
uint32_t red_mask = 0;
uint32_t green_mask = 0;
uint32_t blue_mask = 0;
int red_shift = 0;
int green_shift = 0;
int blue_shift = 0;

colormap_entry color_table[max_colors] = {};
unsigned long color_pixels[max_colors] = {};
double ramp_red[max_colors] = {};
double ramp_green[max_colors] = {};
double ramp_blue[max_colors] = {};
double colorstretch[max_colors] = {};
unsigned long overload_pixel = 0;
unsigned long underload_pixel = 0;


histogram magnify_histogram = {};
double plot_hist_offset = 0.0;
double plot_hist_factor = 1.0;
histogram mesh_histogram = {};
// Points at the image's histogram from the start, so a reader has a table to read before a region
// is ever magnified.
int32_t* current_histogram = image_histogram;
int region_min = 0;
int region_max = 0;
histogram hist_thread_tables[max_hist_threads] = {};

// Null at start and again after a reset, so it has to be tested before a call.
void (*show_contrast_fields)(int cmin, int cmax, int exponent_form) = nullptr;

int image_window_width = 1800;
int image_window_height = 1800;
int screen_width = 0;
int screen_height = 0;



float tile_mean[256] = {};
// All zero means stale: the marker entry 136 is row 8, column 8 of the 16 x 16 grid (8 * 16 + 8),
// and its zero makes both tables count as not yet computed.
float tile_sigma[256] = {};
// Pointer and size belong together: null goes with 0 bytes, and a change to one without the other
// would misstate the room in the buffer.
int32_t* z_filter2_buf = nullptr;
int64_t z_filter2_bufsize = 0;

int depth = 0;
int default_depth = 0;
int backing_store = 0;

colormap_entry fixed_colors[5] = {};
colormap_entry overlay_colors[4] = {};
colormap_entry ui_colors[5] = {};
unsigned long black_pixel = 0;
unsigned long white_pixel = 0;
unsigned long red_pixel = 0;
unsigned long green_pixel = 0;
unsigned long yellow_pixel = 0;
unsigned long highlight_pixel = 0;
unsigned long spot_outline_color = 0;
unsigned long spot_outline_color2 = 0;
unsigned long pred_color_overlap = 0;
unsigned long pred_color_too_wide = 0;
unsigned long pred_color_full = 0;
unsigned long pred_color_partial = 0;
unsigned long peach_puff_pixel = 0;
unsigned long papaya_whip_pixel = 0;
unsigned long gray40_pixel = 0;
unsigned long gray65_pixel = 0;
unsigned long select_pixel = 0;

// Zero here and in the height means that no picture has been shown yet; a real picture is at least
// 1 x 1.
int zoom_width = 0;
int zoom_height = 0;
int last_width = 0;
int last_height = 0;
float announced_scale = 0.0f;
int area_placed = 0;
int image_xoff = 0;
int image_yoff = 0;
int image_area_x = 0;
int image_area_y = 0;
int image_in_pixmap = 0;
int pixmap_width = 0;
int pixmap_height = 0;
std::vector<int32_t> expand_columns;
// Empty means that no row holds the picture, so the first drawing covers everything in view.
std::vector<shown_span> shown_rows;
// Width 0 leaves overlay drawing unbounded until a partial redraw sets a rectangle.
area_rect overlay_bounds = {0, 0, 0, 0};
int server_zoom_shown = 0;

// The positions start at -1000, which stands for no line drawn, and the final 0 says that the font
// has not been measured yet.
readout_memory pixel_readout = {{"", "", ""}, {-1000, -1000, -1000}, {-1000, -1000, -1000}, {0, 0, 0}, 0, 0, 0};

namespace {
// Has to stay below the definitions: objects in one source file are initialised in order, so here
// the variables already hold their start values. The arrays passed through zero_start are the ones
// defined above as all zero; pixel_readout goes in as it is because its positions start at -1000.
// A variable added to this file must be listed here too, or a reset leaves it unchanged.
const start_snapshot starts(bytes_per_pixel, readonly_colormap, swap_pixel_bytes, red_mask, green_mask, blue_mask,
                            red_shift, green_shift, blue_shift, zero_start(color_table), zero_start(color_pixels),
                            zero_start(ramp_red), zero_start(ramp_green), zero_start(ramp_blue),
                            zero_start(colorstretch), overload_pixel, underload_pixel, zero_start(magnify_histogram),
                            plot_hist_offset, plot_hist_factor, zero_start(mesh_histogram), current_histogram, region_min,
                            region_max, zero_start(hist_thread_tables), show_contrast_fields, image_window_width,
                            image_window_height, screen_width, screen_height, zero_start(tile_mean),
                            zero_start(tile_sigma), z_filter2_buf, z_filter2_bufsize, depth, default_depth,
                            backing_store, zero_start(fixed_colors), zero_start(overlay_colors), zero_start(ui_colors),
                            black_pixel, white_pixel, red_pixel, green_pixel, yellow_pixel, highlight_pixel,
                            spot_outline_color, spot_outline_color2, pred_color_overlap, pred_color_too_wide,
                            pred_color_full, pred_color_partial, peach_puff_pixel, papaya_whip_pixel, gray40_pixel,
                            gray65_pixel, select_pixel, zoom_width, zoom_height, last_width, last_height,
                            announced_scale, area_placed, image_xoff, image_yoff, image_area_x, image_area_y,
                            image_in_pixmap, pixmap_width, pixmap_height, expand_columns, shown_rows,
                            overlay_bounds, server_zoom_shown, pixel_readout);
}  // namespace

void reset_display_state()
{
    // Must come before the restore, which sets the pointer back to null and would lose the buffer.
    // Freeing null does nothing, so a reset before the filter's first use is fine.
    std::free(z_filter2_buf);
    starts.restore();
}
