// Prediction and peak-search state: the one prediction list and its kind, the
// records of the last peak search, the ice-ring flags, the circle tables and
// the search switches. (The prediction file name and the shown/loaded flags
// are settings: core/settings.h.)
#pragma once
#include <cstdint>

#include "peaks/circle_tables.h"
#include "peaks/peak_records.h"
#include "peaks/predictions.h"
#include "ui/support/text_fields.h"  // Widget

// The three switches of a peak search.
struct peak_search_switches {
    int fast;               // 1 tile search, 0 thorough search
    int avoid_zero_pixels;  // 1 rejects spots near dead (<= minval) areas
    int ignore_ice_rings;   // 1 rejects spots on ice rings
};

constexpr int ice_ring_table_size = 8193;  // one flag per whole-pixel radius 0..8192

extern prediction_list pred_list;  // the spots drawn over the image; refilled by every loader
extern int pred_type;              // kind of pred_list: 1 ".qel", 2 DPS peaks, 3 DENZO, 5 genfile, 6 socket; 0 none yet
extern int loading_next_pred;  // 1 while the loader loads the next image's prediction file (the show state is kept)

extern peak_record* peak_list;  // records of the last peak search; valid until the next search frees it
extern int peak_count;          // records in use in peak_list
extern int peak_capacity;       // records allocated in peak_list
extern int ignore_ice_rings;    // the Ignore Ice Rings switch of the last search
extern uint16_t ice_ring_radii[ice_ring_table_size];  // 1 = radius (pixels from the beam) lies on an ice ring
extern circle_point* qelm_circle[circle_table_radii];  // points of the circle of radius r about the origin
extern int qelm_ncircle[circle_table_radii];            // point count of qelm_circle[r]; 0 until built
// The Predictions window's Fast Peak Search, Avoid Zero Pixels and Ignore Ice
// Rings toggles, kept here by that window (on, on, off until it exists).
extern peak_search_switches window_search_switches;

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
