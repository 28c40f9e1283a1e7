// Image window state: the ring through a clicked point and the ring labels'
// character metrics (the beam centre and the coordinate conventions are
// settings, core/settings.h). Written only by the image window.
#pragma once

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
