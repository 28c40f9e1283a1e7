// Image window state: the beam centre, the ring through a clicked point and
// the ring labels' character metrics (the coordinate conventions are settings).
#pragma once

extern double beam_x_px;   // beam centre x, image pixels (0-based, to the right)
extern double beam_y_px;   // beam centre y, image pixels (0-based, downwards)
extern double beam_x_mm;   // beam centre in user millimetres, first readout axis
extern double beam_y_mm;   // beam centre in user millimetres, second readout axis
extern int twotheta_axis;  // detector swing axis: 0 horizontal, 1 vertical
extern double ring_point_x;  // the point clicked in ring mode 2, image pixels
extern double ring_point_y;  // the point clicked in ring mode 2, image pixels

// Character metrics of the ring-label font, measured on first use.
struct ring_label_metrics {
    int measured;  // 1 once measured
    int cw;        // width of the character '0', pixels
    int ch;        // the font's ascent plus descent, pixels
};
extern ring_label_metrics flat_ring_metrics;   // the circle routine's pair
extern ring_label_metrics swung_ring_metrics;  // the swung routine's pair
