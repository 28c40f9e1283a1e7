// Image display entries: the picture in the image window.
#pragma once

// On read-only visuals chooses the display scale and prepares main_image's
// display data; does nothing on writable colormaps.
void scale_image_truecolor();

// display_image with the arguments every caller passes: main_image's
// pixel_image, the image window, its drawable and GC, nx, ny, the visual depth
// and the drawing-area size. Keeps X types out of the loading core.
void display_main_image();

// (Re)creates the image window's off-screen pixmap: 1 when there is one, 0
// when the image is drawn straight into the window.
int create_image_pixmap();

// Renews the iconified image window's icon picture from the current image.
void make_icon_pixmap();
