#include "ui/image/state.h"

double ring_point_x = 0.0;
double ring_point_y = 0.0;
ring_label_metrics flat_ring_metrics = {0, 0, 0};
ring_label_metrics swung_ring_metrics = {0, 0, 0};
