// The arithmetic of the image window's pointer and key commands, without X:
// the typed image position, the pan limits, the visible part of the image and
// the histogram top the contrast keys re-plot with.
#pragma once

// Longest typed position kept, characters (the buffer holds one more for the end).
constexpr int typed_position_limit = 255;

// Adds a typed character to the position buffer (typed_position_limit + 1
// bytes, terminated): a comma counts as a blank; digits, blanks and tabs go
// in while there is room; anything else is left out. 1 when it went in.
int append_typed_char(char* buffer, char c);

// Reads "x y" (or "x,y") from the buffer as two whole numbers. Both are -1
// unless read; a number that does not fit an int makes the entry bad and
// leaves both -1. 1 when both numbers were read.
int parse_typed_position(const char* buffer, int* x, int* y);

// Whether the drawing area of pixmap_w x pixmap_h may move to (x, y) inside a
// window_w x window_h window: at least 10 pixels of it stay inside.
bool pan_position_allowed(int x, int y, int pixmap_w, int pixmap_h, int window_w, int window_h);

// The image pixels shown in the window: ox, oy are the picture's corner in the
// window (image offset plus area position), s the display scale; each bound
// is rounded to the nearest integer.
struct visible_rect {
    int x0, y0, x1, y1;
};
visible_rect visible_image_rect(int ox, int oy, int window_w, int window_h, double s);

// Histogram top of the contrast keys' re-plot: 2 x (contrast_max + offset) x
// factor, truncated and held within 0 .. 65535.
int histogram_plot_top(double contrast_max, double hist_offset, double hist_factor);
