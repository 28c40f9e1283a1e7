#include "core/geometry.h"

double detector_distance = 100.0;
double xray_wavelength = 1.5418;
double pixelsize = 0.0707;
double detector_twotheta = 0.0;
double beam_x_px = 0.0;
double beam_y_px = 0.0;
double beam_x_mm = 0.0;
double beam_y_mm = 0.0;
int twotheta_axis = 1;
double twopi = 6.283185307179586;

void reset_geometry()
{
    detector_distance = 100.0;
    xray_wavelength = 1.5418;
    pixelsize = 0.0707;
    detector_twotheta = 0.0;
    beam_x_px = 0.0;
    beam_y_px = 0.0;
    beam_x_mm = 0.0;
    beam_y_mm = 0.0;
    twotheta_axis = 1;
    twopi = 6.283185307179586;
}
