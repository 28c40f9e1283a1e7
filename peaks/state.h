// Prediction state shared with the loader (the prediction file name is the
// option setting pred_filename, core/settings.h).
#pragma once

extern int loading_next_pred;  // 1 while the loader loads the next image's prediction file (the show state is kept)
