#include "ui/image/state.h"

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
