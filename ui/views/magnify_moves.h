// Pointer-driven moves of the Magnify region, paced by the X link: a move is
// drawn at once when the server has taken the last one's drawing, else kept
// (the newest replacing an older one) until the server's word comes, so that
// over a slow link the window follows the pointer within a round trip or two
// instead of running through every motion the link has still to carry.
#pragma once
#include <X11/Intrinsic.h>

// A move asked for by the pointer (the image window's Button 3 drag and
// Control motion: a window position; the Magnify window's Button 2 drag:
// -3000 with whole cells from the anchor), with draw_magnify's arguments. The
// label timer starts again at every call, drawn or kept.
void move_magnify(int x, int y, int dx, int dy);

// Draws a kept move now: everything else that draws or reads the region
// comes after the moves asked before it.
void flush_magnify_move();

// PropertyNotify handler of the Magnify drawing area: the server has taken
// the last move's drawing (its marker property changed); a kept move is drawn.
void magnify_move_taken(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
