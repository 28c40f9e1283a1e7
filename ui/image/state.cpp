#include "ui/image/state.h"

double beam_x_px = 0.0;
double beam_y_px = 0.0;
double beam_x_mm = 0.0;
double beam_y_mm = 0.0;
int twotheta_axis = 1;
