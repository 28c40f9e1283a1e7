// The image window's shell and frame, as the loader sets them. The window's
// builder and its handlers, which need the X types, are in ui/image/image_window_x.h.
#pragma once

// Sets the title and the icon name of the image window's shell; nothing
// before the shell exists.
void set_image_window_title(const char* title);

// Sets the X border width of the image drawing area, pixels; nothing before
// the area exists.
void set_image_window_border(int width);
