// What a click on the picture does to the prediction list.
#pragma once
#include "ui/support/text_fields.h"  // Widget

// Looks up, adds or removes the spot nearest image pixel (x, y) when
// predictions are shown and loaded; -1 at once otherwise.
int find_reflection(int x, int y);

// Arm callback of the "Show Predictions" toggle: hides the predictions when
// it is on, shows them when it is off, and redraws.
void showpred_armCb(Widget w, void* client, void* call);
