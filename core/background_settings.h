// Background estimation: the mode, and whether a correction is being applied.
// Written from outside core only by the Background window.
#pragma once

extern int bg_mode;      // background estimation mode
extern int bg_applying;  // 1 while the Background window applies a correction (the log transform is skipped)

// Writes the start values of every variable above.
void reset_background_settings();
