// Image window state: the beam centre and the user coordinate conventions.
#pragma once

extern double beam_x_px;   // beam centre x, image pixels (0-based, to the right)
extern double beam_y_px;   // beam centre y, image pixels (0-based, downwards)
extern double beam_x_mm;   // beam centre in user millimetres, first readout axis
extern double beam_y_mm;   // beam centre in user millimetres, second readout axis
extern int scan_origin_mm; // millimetre origin: 1 upper left, 2 upper right, 3 lower left, 4 lower right
extern int fast_scan_mm;   // millimetre fast-scan direction: 1 horizontal, else vertical
