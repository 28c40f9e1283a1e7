// The windows' side of a prediction or spot file load: the picture redrawn
// under and over the new list, the Show Predictions toggle, and the Settings
// fields a DENZO trailer changes.
#pragma once

// Fills the prediction entries of core's hook table (core/hooks.h).
void install_prediction_hooks();
