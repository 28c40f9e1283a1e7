// Which parts of the image drawing area hold the current picture. The area's
// pixmap is the window's background, so the server shows whatever the pixmap
// holds where the area comes into view; only what is in view is drawn, and the
// rest when a pan brings it into view. Pure computation on shown_rows.
#pragma once
#include <vector>

#include "display/state.h"

// The overlap of a and b; empty (width or height 0) when they do not meet.
area_rect intersect_rects(const area_rect& a, const area_rect& b);

// The part of the area_width x area_height drawing area that a window of
// window_width x window_height shows with the area's corner at (area_x, area_y).
area_rect area_in_view(int area_x, int area_y, int area_width, int area_height, int window_width, int window_height);

// Nothing of the area holds the picture (a new picture, a new pixmap).
void forget_shown_area();

// Appends to parts the rectangles of r that do not hold the picture, runs of
// rows with the same missing columns merged.
void unshown_parts(const area_rect& r, std::vector<area_rect>& parts);

// r now holds the picture. A row keeps what it held besides only where that
// joins r (a row's shown part is one run of columns).
void mark_shown(const area_rect& r);
