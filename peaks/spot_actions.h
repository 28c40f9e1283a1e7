// What a click on the picture does to the prediction list.
#pragma once
#include "peaks/predictions.h"
#include "ui/support/text_fields.h"  // Widget

// Looks up (spot_action 3), removes (2) or adds (1) a spot at image pixel
// (x, y) while predictions are shown, loaded and not empty; -1 at once
// otherwise. Returns the index of the spot shown, removed or added, -1 when
// nothing was done, and the unchanged count when the list cannot grow.
int find_reflection(int x, int y);

// The item of list nearest (x, y) (the earliest among equally near ones) and
// its distance in pixels; -1 when the list is empty.
int nearest_spot(const prediction_list& list, double x, double y, double* distance);

// Grows a full list's item array by 1024 items; capacity changes only with
// the array. False when the array cannot grow (the list is unchanged).
bool make_room_for_one(prediction_list& list);

// Arm callback of the "Show Predictions" toggle: hides the predictions when
// it is on, shows them when it is off, and redraws.
void showpred_armCb(Widget w, void* client, void* call);
