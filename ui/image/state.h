// Image-window state shared with the loaders: the beam centre and the user's
// coordinate conventions.
#pragma once

extern double beam_x_px;   // beam centre x, image pixels (0-based, to the right); -1 = none
extern double beam_y_px;   // beam centre y, image pixels (0-based, downwards); -1 = none
extern double beam_x_mm;   // beam centre x in the user's millimetre convention
extern double beam_y_mm;   // beam centre y in the user's millimetre convention
extern int beam_in_pixels; // 1 when the Settings window shows the centre in pixels
extern int scan_origin_px; // pixel readout origin: 1 UL, 2 UR, 3 LL, 4 LR (upper/lower left/right)
extern int scan_origin_mm; // millimetre readout origin, same codes
extern int fast_scan_px;   // pixel readout fast direction: 1 horizontal, else vertical
extern int fast_scan_mm;   // millimetre readout fast direction: 1 horizontal, else vertical
extern int twotheta_axis;  // detector swing axis: 0 horizontal, 1 vertical
