/*
 * Holds the current geometry and a snapshot of its start values, taken after the variables are
 * defined. Resetting overwrites whatever a header, an option or a window has set.
 */
#include "core/geometry.h"

#include "core/start_values.h"

double detector_distance = start_distance;
double xray_wavelength = start_wavelength;
double pixelsize = start_pixelsize;
double detector_twotheta = 0.0;
double beam_x_px = 0.0;
double beam_y_px = 0.0;
double beam_x_mm = 0.0;
double beam_y_mm = 0.0;
int twotheta_axis = 1;

namespace {
const start_snapshot starts(detector_distance, xray_wavelength, pixelsize, detector_twotheta, beam_x_px, beam_y_px,
                            beam_x_mm, beam_y_mm, twotheta_axis);
}  // namespace

void reset_geometry()
{
    starts.restore();
}
