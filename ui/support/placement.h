// Where windows open: the default place from a dialog's two constants, the
// shift that keeps a window (and a window manager's frame round it) on a
// screen smaller than the one the places were laid out for, and, on such a
// screen, the places that keep the Control window's menu bar and the picture
// in sight, or else its controls, windows cascading over the picture's far
// side. Plain arithmetic, no toolkit.
#pragma once
#include <vector>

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

// The room a window manager's frame adds round a window, pixels: 0 on every
// side without a manager, and until its frame is known.
struct frame_extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// keep_on_screen for a window whose frame's top-left corner goes at *x, *y
// (where a manager puts the frame of a window asked for there): the window
// and its frame are kept on the screen together.
void keep_frame_on_screen(int screen_width, int screen_height, const frame_extents& frame, int width, int height,
                          int* x, int* y);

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

// What a dialog keeps in sight: the Control window's menu bar (the way to
// every window), its controls and the picture. Boxes on the screen, without
// frames.
struct dialog_landmarks {
    bool small = false;  // the screen cannot hold the Control and image windows as laid out
    window_box bar;      // the Control window's menu bar
    window_box controls; // the Control window below its bar, kept clear where the screen is not small
    window_box picture;  // the image window
};

// The landmarks of a screen on which the Control window shows at control
// (its menu bar bar_height rows across its top) and the image window at
// image; small where either window is not shown at its laid-out size. On a
// small screen the Control window fills the screen's height, no place is
// clear of its controls, and only the bar and the picture are kept clear:
// a dialog that covers them opens in the room beside them.
dialog_landmarks landmarks_of(const window_box& control, const window_box& image, int bar_height, int laid_out_side);

// Moves the place *x, *y (the frame's top-left corner) of a width x height
// dialog that covers a landmark, with its frame, to the place on the screen
// nearest to it that covers none; where there is none, to just below the
// menu bar at the Control window's left edge (frame to frame), and returns
// false. A place that covers none stays; true then.
bool clear_of_landmarks(int screen_width, int screen_height, const frame_extents& frame,
                        const dialog_landmarks& marks, int width, int height, int* x, int* y);

// The room a window that finds no clear place on a small screen opens in:
// beside the Control window on the picture's side, from just right of the
// Control window's frame to the screen's right edge and from the frame's
// top to the screen's bottom, frames included. There it covers the
// picture's far side and none of the Control window's controls. Width 0
// where the Control window leaves fewer than least_room columns.
constexpr int least_room = 300;
window_box far_side_room(int screen_width, int screen_height, const frame_extents& frame,
                         const dialog_landmarks& marks);

// The room a scrolled window's clip window takes round its layout: its
// 2-pixel frame on both sides and a little to spare.
constexpr int scroll_frame_room = 6;

// Columns a manager's frame may add beside a window: a window is fitted
// into the room before its frame is known with that many to spare (and
// frame_room rows).
constexpr int frame_side_room = 12;

// fit_dialog and fit_view: a window whose fitted place covers a landmark
// moves clear of them where it can; else it opens at the top right corner
// of the far-side room, fitted into it with frame room to spare: on a small
// screen a dialog through a scrolled window even where it fits, so that it
// may shrink as windows cascade there, a view shrunk. Where there is no such room it
// opens below the menu bar, fitted into the rows left there with room for
// two frames' title bars (the Control window's above the bar and its own),
// frame_room each.
window_box place_dialog(int screen_width, int screen_height, int delta_y, const dialog_landmarks& marks, int x, int y,
                        int width, int height, int bar);
window_box place_view(int screen_width, int screen_height, int delta_y, const dialog_landmarks& marks, int x, int y,
                      int width, int height);

// How far a window opened in the room stands from the last one still open,
// right and down: a title bar's height, so each one's title bar stays in sight.
constexpr int cascade_step = frame_room;
// A window that may shrink is never made smaller than this, each way.
constexpr int least_side = 300;

// Where a width x height window that finds no clear place opens in room, and
// the size it shows at: the box of its frame's top-left corner and its own
// size. open holds the frames' boxes of the windows opened there that are
// still open, the last opened last. With none open it takes the room's top
// right corner; else it stands one cascade_step right of and below the last
// one, moved left as far as it must to end at the room's right edge. A
// window that may shrink (a scrolled layout, a view) is narrowed only where
// the room is narrower than it and ends at the room's bottom; one that may
// not is kept whole on the screen, and where that leaves it within a step
// of an open one's corner it stands one step left of and below the last one
// instead.
window_box cascade_place(int screen_width, int screen_height, const frame_extents& frame, const window_box& room,
                         const std::vector<window_box>& open, int width, int height, bool shrinks);

// Where the image window starts beside the Control window's box control
// when its own place *x would put it under that window: its left edge moves
// to gap pixels right of the box (a multiple of 3), and its *width shrinks,
// never below least, so that it ends margin pixels short of the screen's
// right edge. Where it leaves the Control window free, nothing changes.
void beside_control(int screen_width, const window_box& control, int gap, int margin, int least, int* x,
                    int* width);
