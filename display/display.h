// Image display entries: the picture in the image window.
#pragma once

// On read-only visuals chooses the display scale and prepares main_image's
// display data; does nothing on writable colormaps.
void scale_image_truecolor();

// display_image with the arguments every caller passes: main_image's
// pixel_image, the image window, its drawable and GC, nx, ny, the visual depth
// and the drawing-area size. Keeps X types out of the loading core.
void display_main_image();
