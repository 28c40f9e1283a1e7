// The prediction overlay drawn with Xlib into the image window and the
// Magnify window (pred_list, of kind pred_type).
#pragma once

// Draws all predictions (-1) or item index of pred_list into the image window
// and the Magnify window.
void draw_predictions(int index);

// Draws prediction item index of pred_list into image_drawable; -1 draws all.
void draw_predictions_image(int index);

// Draws prediction item index (-1: all) into the Magnify window's picture
// when it is shown.
void draw_predictions_magnify(int index);

// A socket spot list (pred_type 6) in the image window and the Magnify window.
void draw_spot_list_image();
void draw_spot_list_magnify();
