#include "ui/image/state.h"

double beam_x_px = 0.0;
double beam_y_px = 0.0;
double beam_x_mm = 0.0;
double beam_y_mm = 0.0;
int twotheta_axis = 1;
double ring_point_x = 0.0;
double ring_point_y = 0.0;
ring_label_metrics flat_ring_metrics = {0, 0, 0};
ring_label_metrics swung_ring_metrics = {0, 0, 0};
