// Prediction and peak-search state: the one prediction list and its kind, the
// records of the last peak search, the ice-ring flags, the circle tables and
// the search switches. (The prediction file name and the shown/loaded flags
// are settings: core/file_names.h, core/prediction_settings.h.)
#pragma once
#include <cstdint>

#include "peaks/circle_tables.h"
#include "peaks/peak_records.h"
#include "peaks/predictions.h"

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

// Writes the start values of the state above, freeing the prediction list's
// items and spot shape and the peak records (the circle tables point into a
// static pool and are only forgotten).
void reset_peaks_state();
