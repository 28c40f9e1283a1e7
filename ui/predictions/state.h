// Predictions window state: its widgets, the Spot Info fields that a click
// on the picture fills, and the peak-search numbers its arrows and Find Peaks
// remember. Written only by the window's builder and callbacks and the spot
// actions; read by the windows that show it, the busy indicator and the socket.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget textField_dps_isigma;        // peak search: minimum I/sigma field; null until built
extern Widget textField_dps_nspots;        // peak search: number of spots field; null until built
extern Widget textField_dps_minspacing;    // peak search: minimum spot spacing field; null until built

extern int dps_nspots;        // Max. # of Spots of the last search or arrow press; <= 0 asks for every spot
extern double dps_isigma;     // Min. I/Sigma of the last search or arrow press
extern int dps_minspacing;    // Min. Spot Spacing of the last search or arrow press, pixels

extern Widget showPredtoggleButton;  // the "Show Predictions" toggle; null until built
extern Widget predWindow;         // top widget of the Predictions window
extern Widget ignoreIcetoggleButton;       // "Ignore Ice Rings:" toggle; null until built
extern Widget fastpeaksearchtoggleButton;  // "Fast Peak Search:" toggle; null until built
extern Widget avoidzeropixeltoggleButton;  // "Avoid Zero Pixels:" toggle; null until built
extern Widget spotInfo_bulletinBoard;      // frame of the Spot Info fields; null until built
extern Widget h_textField;                 // Spot Info: Miller index h; null until built
extern Widget k_textField;                 // Spot Info: Miller index k; null until built
extern Widget l_textField;                 // Spot Info: Miller index l; null until built
extern Widget hkl_x_textField;             // Spot Info: X in mm or pixels (spot_xy_pixels); null until built
extern Widget hkl_y_textField;             // Spot Info: Y in mm or pixels (spot_xy_pixels); null until built

// Writes the start values of the Predictions window's state above.
void reset_predictions_window_state();
