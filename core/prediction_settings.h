// Predictions and spots: shown or not and what a click does. Written from
// outside core by the Predictions window and the socket. Flags hold 0 or 1.
#pragma once

extern int show_predictions_window;  // "-ps": show the Predictions window at start
extern int spot_xy_pixels;           // 1 when spot positions are given in pixels
extern int spot_action;              // what a click on a spot does
extern int preds_shown;              // 1 while predictions are drawn
extern int preds_loaded;             // 1 once a prediction file is loaded

// Writes the start values of every variable above.
void reset_prediction_settings();
