// Image display entries with their X arguments.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// Builds the picture of the width x height image at the current display scale
// (the auto-fit scale when auto_scale is on), wraps it in an X image, puts it
// into drawable centred in the area_width x area_height drawing area, centres
// the area in the window when needed, and draws the border, rings, beam-centre
// cross and predictions on top. Nothing when a size or the window is 0.
void display_image(uint8_t* pixels, Window window, Drawable drawable, GC gc, int width, int height, int depth,
                   int area_width, int area_height);

// Puts the cached X image again and redraws the overlays, without re-mapping
// or re-scaling. Uses only the window, drawable, GC and area size; the image
// size comes from image_nx and image_ny. Nothing without a cached X image.
void redisplay(uint8_t* pixels, Window window, Drawable drawable, GC gc, int width, int height, int depth,
               int area_width, int area_height);

// Picture and overlays again inside each of the count boxes of the drawing
// area alone (the image drawable, its GC clipped to the box meanwhile).
void redisplay_parts(const XRectangle* boxes, int count);

// X error handler installed only while the image pixmap is created: says that
// the pixmap failed and drops back to drawing into the window. Returns 1.
int BadImagePixmap(Display* d, XErrorEvent* error);
