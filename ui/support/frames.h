// A window manager's frames round the program's windows, learnt from the
// events their shells get, and the place a dialog opens at, checked against
// the frame and (on a small screen) against the Control window's menu bar,
// the picture and the windows open beside them just before it first shows.
// The arithmetic is placement.h's.
#pragma once
#include <X11/Intrinsic.h>

// Follows the manager's frame round shell's window into wm_frame: the
// offset at which the manager reparents it with the border width of its
// synthetic ConfigureNotify, or the manager's own _NET_FRAME_EXTENTS, read
// once in a run, when the first dialog is placed after the manager set it.
// Nothing is asked of the server otherwise.
void watch_frame(Widget shell);

// Called for a dialog's top widget (or a view's board) just before it is
// managed: while the place its builder gave it is still waiting (its x, y
// not yet taken by the shell), moves that place clear of the landmarks on a
// small screen and keeps the window, with the frame now known, on the
// screen. A window that finds no clear place opens in the room beside the
// Control window, one step on from the last window still open there
// (cascade_place), made smaller where its layout scrolls or it is a view.
// A window of that room shown again is the last one opened there.
void place_before_showing(Widget top);
