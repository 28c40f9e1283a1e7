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

// The band of the screen a window larger than the screen is fitted into: its
// top edge at the Control window's height below a title bar (3 x ((delta_y +
// 95) / 3), at least 3), its bottom frame_room pixels above the screen's
// bottom edge, room a window manager's title bar and borders take (a twm
// frame adds 27 rows).
constexpr int frame_room = 36;
int band_top(int delta_y);
// Rows of the band: the tallest window shown whole on a screen screen_height high.
int free_height(int screen_height, int delta_y);

// The place and size a window is shown at.
struct window_box {
    int x, y, width, height;
    bool scrolled;  // its layout is shown through a scrolled window
};

// A dialog laid out at width x height with its default place x, y. Where that
// size fits the free width (the screen less 3 pixels each side) and the free
// height, the dialog keeps it and is kept on the screen (keep_on_screen):
// nothing changes on the screen the layout was made for. Where it does not,
// the layout is shown through a scrolled window of the size that fits: a
// vertical scroll bar bar pixels wide beside a layout taller than the band,
// which then starts at the band's top; a horizontal one under a layout wider
// than the screen. A screen size of 0 or less (not known) changes nothing.
window_box fit_dialog(int screen_width, int screen_height, int delta_y, int x, int y, int width, int height,
                      int bar);

// A view window (a drawing that follows its window's size) shrunk to the
// free width and height where it is larger, then kept on the screen.
window_box fit_view(int screen_width, int screen_height, int delta_y, int x, int y, int width, int height);

// Where the image window starts beside the Control window's box control
// when its own place *x would put it under that window: its left edge moves
// to gap pixels right of the box (a multiple of 3), and its *width shrinks,
// never below least, so that it ends margin pixels short of the screen's
// right edge. Where it leaves the Control window free, nothing changes.
void beside_control(int screen_width, const window_box& control, int gap, int margin, int least, int* x,
                    int* width);
