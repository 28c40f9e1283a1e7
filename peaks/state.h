// Prediction state shared with the loader (the prediction file name is the
// option setting pred_filename, core/settings.h).
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern int loading_next_pred;  // 1 while the loader loads the next image's prediction file (the show state is kept)
extern Widget textField_dps_isigma;        // peak search: minimum I/sigma field; null until built
extern Widget textField_dps_nspots;        // peak search: number of spots field; null until built
extern Widget textField_dps_minspacing;    // peak search: minimum spot spacing field; null until built
