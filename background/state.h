// Background estimation state shared with the loading core.
#pragma once

extern int bg_applying;  // 1 while the Background window applies a correction (the log transform is skipped)
