// The image window's shell and frame, as the loader sets them.
#pragma once

// Sets the title of the image window's shell.
void set_image_window_title(const char* title);

// Sets the image window's X border width in pixels.
void set_image_window_border(int width);
