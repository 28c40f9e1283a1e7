// The enlargement of the picture by the X server: where the picture is the
// frame enlarged (scale above 1) and the server offers RENDER, the frame's own
// pixels are sent once and the server enlarges them with a nearest-neighbour
// transform that takes exactly the pixels the client's enlargement takes, so a
// small frame on a large screen costs its own size, not the window's.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include "display/state.h"

// Whether the server can enlarge: RENDER 0.6 or later (transforms, filters)
// with a direct-colour picture format of the visual. Asked once.
bool server_can_zoom();

// Readies the enlargement of the width x height frame (display pixels in the
// server's order) to the out_width x out_height picture at scale. True when
// the server's transform is exact for it; the frame is then sent at the next
// put unless the server holds these pixels already. False, with nothing
// readied, when the client's enlargement must be put instead.
bool ready_server_zoom(const uint8_t* frame, int width, int height, double scale, int out_width, int out_height);

// Composites the part r of the drawing area (inside the picture) from the
// enlargement, the picture's corner at (xoff, yoff); sends the frame first
// when it is not sent yet.
void put_server_zoom(Drawable drawable, const area_rect& r, int xoff, int yoff);
