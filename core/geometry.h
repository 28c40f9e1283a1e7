// The experiment's geometry and the beam centre. Only the program start gives
// their start values (the parser's start leaves them); the option parser, the
// readers, the Settings window and the image window's beam-centre commands
// write them.
#pragma once

extern double detector_distance; // crystal-to-detector distance, mm ("-distance")
extern double xray_wavelength; // wavelength, Angstrom ("-wavelength")
extern double pixelsize;   // pixel size, mm ("-pixelsize")
extern double detector_twotheta; // detector swing angle, degrees ("-twotheta")
extern double beam_x_px;   // beam centre x, image pixels (0-based, to the right)
extern double beam_y_px;   // beam centre y, image pixels (0-based, downwards)
extern double beam_x_mm;   // beam centre in user millimetres, first readout axis
extern double beam_y_mm;   // beam centre in user millimetres, second readout axis
extern int twotheta_axis;  // detector swing axis: 0 horizontal, 1 vertical

// Start values of the header geometry: what an image whose header gives none shows.
constexpr double start_distance = 100.0;    // mm
constexpr double start_wavelength = 1.5418;  // Angstrom (Cu K-alpha)
constexpr double start_pixelsize = 0.0707;   // mm

constexpr double twopi = 6.283185307179586;  // 2 pi, for degrees and radians

// Writes the start values of every variable above (twopi is a constant).
void reset_geometry();
