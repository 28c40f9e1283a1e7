// Image window state: the beam centre (the coordinate conventions are settings).
#pragma once

extern double beam_x_px;   // beam centre x, image pixels (0-based, to the right)
extern double beam_y_px;   // beam centre y, image pixels (0-based, downwards)
extern double beam_x_mm;   // beam centre in user millimetres, first readout axis
extern double beam_y_mm;   // beam centre in user millimetres, second readout axis
extern int twotheta_axis;  // detector swing axis: 0 horizontal, 1 vertical
