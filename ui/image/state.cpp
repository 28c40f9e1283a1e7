#include "ui/image/state.h"
#include "core/start_values.h"

double ring_point_x = 0.0;
double ring_point_y = 0.0;
char typed_position[256] = "";
int pan_press_x = 0;
int pan_press_y = 0;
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
ring_label_metrics flat_ring_metrics = {0, 0, 0};
ring_label_metrics swung_ring_metrics = {0, 0, 0};

void reset_image_state()
{
    ring_point_x = 0.0;
    ring_point_y = 0.0;
    reset_value(typed_position);
    pan_press_x = 0;
    pan_press_y = 0;
    panning = 0;
    image_button_down = 0;
    rb_circle_x = 0;
    rb_circle_y = 0;
    rb_radius = 0;
    rb_press_x = 0;
    rb_press_y = 0;
    rb_line_x0 = 0;
    rb_line_y0 = 0;
    rb_line_x1 = 0;
    rb_line_y1 = 0;
    colorbar_press_y = 0;
    reset_value(stretch_work);
    magnify_button_down = 0;
    mag_line_x0 = 0;
    mag_line_y0 = 0;
    mag_line_x1 = 0;
    mag_line_y1 = 0;
    mag_pan_x = 0;
    mag_pan_y = 0;
    mag_zoom_y = 0;
    flat_ring_metrics = ring_label_metrics{0, 0, 0};
    swung_ring_metrics = ring_label_metrics{0, 0, 0};
}
