// Image display entries: the picture in the image window, with the arguments
// every caller passes (main_image's pixel_image, image_win, image_drawable,
// image_gc, nx, ny, depth and the drawing-area size). No X types here, so the
// loading core can call them; the full forms are in display/display_x.h.
#pragma once

// On read-only visuals chooses the display scale (auto fit) and prepares
// main_image's display data for it: the whole image mapped at scale 1 and
// above, else the values shrunk or smoothed into scaled_idata. Nothing on
// writable colormaps or without an image size.
void scale_image_truecolor();

// display_image with the arguments every caller passes.
void display_main_image();

// redisplay with the arguments every caller passes.
void redisplay_main_image();

// Before the drawing area moves to (area_x, area_y) in the image window (a
// pan): draws, picture and overlays, the parts that come into view and were
// not drawn yet, so that the server shows them from the pixmap.
void show_area_at(int area_x, int area_y);

// Before the picture is read back from the pixmap (a save): draws every part
// of it not drawn yet (only what has been in view is).
void show_whole_picture();

// After a change of the value-to-colour mapping: re-maps the data, rebuilds
// and shows the picture, redraws the Magnify window when it is shown and
// always the colour bar.
void redraw_image();

// Sizes the image drawing area (and its background pixmap) for the picture of
// the current image at the scale it is shown, and the window: never larger
// than what is shown, at least the window. 1 while pictures go through image_pixmap, 0 when they must
// go straight into the window (image_drawable is then image_win).
int create_image_pixmap();
