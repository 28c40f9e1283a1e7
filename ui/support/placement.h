// Where dialogs open: the default place from a dialog's two constants and
// the shift that keeps a window on a screen smaller than the one the places
// were laid out for. Plain arithmetic, no toolkit.
#pragma once

// A dialog's default place from its two constants a and b: x = 3 x ((screen
// width + delta_x - a) / 3), y = 3 x ((delta_y + b) / 3), truncating toward 0.
void dialog_position(int screen_width, int delta_x, int delta_y, int a, int b, int* x, int* y);

// Moves a width x height window at *x, *y just far enough to lie on the
// screen: the default places were laid out for a 3840-pixel-wide screen and
// put some dialogs wholly out of sight on smaller ones. A moved edge stops at
// 3, not 0 (0 keeps the shell's own place); a window larger than the screen
// keeps its top-left corner on it; a screen size of 0 or less (not known)
// moves nothing.
void keep_on_screen(int screen_width, int screen_height, int width, int height, int* x, int* y);
