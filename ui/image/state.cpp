#include "ui/image/state.h"

double beam_x_px = -1.0;
double beam_y_px = -1.0;
double beam_x_mm = 0.0;
double beam_y_mm = 0.0;
int beam_in_pixels = 1;
int scan_origin_px = 1;
int scan_origin_mm = 3;
int fast_scan_px = 1;
int fast_scan_mm = 1;
int twotheta_axis = 1;
