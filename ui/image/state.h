// Image window state: the ring through a clicked point and the ring labels'
// character metrics (the beam centre and the coordinate conventions are
// settings, core/geometry.h and core/geometry_rules.h). Written only by the image window.
#pragma once
#include "display/state.h"  // max_colors

extern double ring_point_x;  // the point clicked in ring mode 2, image pixels
extern double ring_point_y;  // the point clicked in ring mode 2, image pixels

// Pointer and key commands of the image area.
extern char typed_position[256];  // digits and blanks typed over the picture (at most 255, terminated)
extern int pan_press_x;           // screen x of the last Button 1-3 press (the pan's anchor)
extern int pan_press_y;           // screen y of the last Button 1-3 press
extern int pan_press_area_x;      // image_area_x at that press
extern int pan_press_area_y;      // image_area_y at that press
extern int panning;               // 1 from the first pan step until its release; blocks the wheel
extern int image_button_down;     // 1 from a press in the image area until the next release there
extern int rb_circle_x;           // circle tool centre, image-window pixels
extern int rb_circle_y;
extern int rb_radius;             // circle tool radius, image-window pixels
extern int rb_press_x;            // where Button 1 went down for a circle tool
extern int rb_press_y;
extern int rb_line_x0;            // line tool start (the press), image-window pixels
extern int rb_line_y0;
extern int rb_line_x1;            // line tool end (the pointer)
extern int rb_line_y1;
extern int colorbar_press_y;      // where Button 2 or a wheel step went down on the colour bar, pixels
extern double stretch_work[max_colors];  // colour-bar stretch being dragged: ramp position per colour index

// Pointer commands of the Magnify area.
extern int magnify_button_down;   // 1 from a press in the Magnify area (outside the 3-D view) until its release
extern int mag_line_x0;           // Magnify line tool start (the press), Magnify-window pixels
extern int mag_line_y0;
extern int mag_line_x1;           // Magnify line tool end (the pointer)
extern int mag_line_y1;
extern int mag_pan_x;             // Button 2 anchor in the Magnify area, Magnify-window pixels
extern int mag_pan_y;
extern int mag_zoom_y;            // y of the previous Button 3 step in the 3-D view

// Character metrics of the ring-label font, measured on first use.
struct ring_label_metrics {
    int measured;  // 1 once measured
    int cw;        // width of the character '0', pixels
    int ch;        // the font's ascent plus descent, pixels
};
extern ring_label_metrics flat_ring_metrics;   // the circle routine's pair
extern ring_label_metrics swung_ring_metrics;  // the swung routine's pair

// Writes the start values of the image window's state above.
void reset_image_state();
