// Image window state read and written by the loading core and the readers:
// the beam centre in image pixels and in the user's millimetres.
#pragma once

extern double beam_x_px;  // beam centre x, image pixels (0-based, to the right); -1 = choose
extern double beam_y_px;  // beam centre y, image pixels (0-based, downwards); -1 = choose
extern double beam_x_mm;  // beam centre in the user's millimetre readout, first axis
extern double beam_y_mm;  // beam centre in the user's millimetre readout, second axis
