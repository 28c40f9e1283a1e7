#include "ui/image/state.h"

double beam_x_px = -1.0;
double beam_y_px = -1.0;
double beam_x_mm = -9999.0;
double beam_y_mm = -9999.0;
