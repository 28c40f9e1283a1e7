// The enlargement of a picture by the X server: where a picture is a small
// one enlarged (the frame at a scale above 1, the Magnify region) and the
// server offers RENDER, its own pixels are sent once into a server_frame and
// the server enlarges them with a nearest-neighbour transform that takes
// exactly the pixels the client's enlargement takes, so a small frame on a
// large screen costs its own size, not the window's.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include "display/expand.h"
#include "display/server_frame.h"
#include "display/state.h"

// Whether the server can enlarge: RENDER 0.6 or later (transforms, filters)
// with a direct-colour picture format of the visual. Asked once.
bool server_can_zoom();

// Readies f to enlarge the width x height pixels (display pixels in the
// server's order) through transform t. The pixmap is made without waiting
// for the server: the first composite_frame learns whether it took it. The
// pixels are sent at the next composite unless f holds them already.
bool ready_frame(server_frame& f, const uint8_t* pixels, int width, int height, const zoom_transform& t);

// Composites the w x h part at (src_x, src_y) of f's enlargement at (dst_x,
// dst_y) of drawable, sending the pixels first when they are not sent yet.
// False when the server refused the frame: f is freed, the server's
// enlargement is off, and the caller puts its own pixels.
bool composite_frame(server_frame& f, Drawable drawable, int src_x, int src_y, int dst_x, int dst_y, int w, int h);

// The image window: readies the enlargement of the width x height frame to
// the out_width x out_height picture at scale. True when the server's
// transform is exact for it; false, with nothing readied, when the client's
// enlargement must be put instead.
bool ready_server_zoom(const uint8_t* frame, int width, int height, double scale, int out_width, int out_height);

// Composites the part r of the drawing area (inside the picture) from the
// frame's enlargement, the picture's corner at (xoff, yoff). False when the
// server refused the frame (composite_frame).
bool put_server_zoom(Drawable drawable, const area_rect& r, int xoff, int yoff);
