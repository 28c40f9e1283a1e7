/*
 * Gives the image window's pointer, typing and ring-label variables their start values and lists
 * the same variables in one snapshot, through which reset_image_state puts them back together. A
 * variable added here must also join the snapshot's list, or a reset will pass it by.
 */
#include "ui/image/state.h"
#include "core/start_values.h"

double ring_point_x = 0.0;
double ring_point_y = 0.0;
char typed_position[256] = "";
int pan_press_x = 0;
int pan_press_y = 0;
int pan_press_area_x = 0;
int pan_press_area_y = 0;
int panning = 0;
int image_button_down = 0;
int rb_circle_x = 0;
int rb_circle_y = 0;
int rb_radius = 0;
int rb_press_x = 0;
int rb_press_y = 0;
int rb_line_x0 = 0;
int rb_line_y0 = 0;
int rb_line_x1 = 0;
int rb_line_y1 = 0;
int colorbar_press_y = 0;
double stretch_work[max_colors] = {};
int magnify_button_down = 0;
int mag_line_x0 = 0;
int mag_line_y0 = 0;
int mag_line_x1 = 0;
int mag_line_y1 = 0;
int mag_pan_x = 0;
int mag_pan_y = 0;
int mag_zoom_y = 0;
// A measured of 0 marks the pair as not yet measured, so after a reset the label font is measured
// again.
ring_label_metrics flat_ring_metrics = {0, 0, 0};
ring_label_metrics swung_ring_metrics = {0, 0, 0};

namespace {
const start_snapshot starts(ring_point_x, ring_point_y, zero_start(typed_position), pan_press_x, pan_press_y,
                            pan_press_area_x, pan_press_area_y, panning,
                            image_button_down, rb_circle_x, rb_circle_y, rb_radius, rb_press_x, rb_press_y, rb_line_x0,
                            rb_line_y0, rb_line_x1, rb_line_y1, colorbar_press_y, zero_start(stretch_work),
                            magnify_button_down, mag_line_x0, mag_line_y0, mag_line_x1, mag_line_y1, mag_pan_x,
                            mag_pan_y, mag_zoom_y, flat_ring_metrics, swung_ring_metrics);
}  // namespace

void reset_image_state()
{
    starts.restore();
}
