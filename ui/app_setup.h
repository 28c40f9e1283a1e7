// The application set-up, run once after every window exists and the image
// shell is up, before the first load: widgets in line with the options,
// window sizes, event handlers, colours, graphics contexts, fonts, glyph
// tables, the socket server and the OpenGL view.
#pragma once

// 0 once set up; otherwise the status the run ends with, after saying why:
// 1 for raw data without a size, -1 when colour cells, memory, a font or a
// glyph table cannot be had.
int init_app();

// Whether raw data was asked for without its width or height (the set-up ends then).
bool raw_size_missing();
