// The application set-up, run once after every window exists and the image
// shell is up, before the first load: widgets in line with the options,
// window sizes, event handlers, colours, graphics contexts, fonts, glyph
// tables, the socket server and the OpenGL view.
#pragma once

// May end the process: raw data without a size (status 1), no colour cells
// or no Magnify font (status -1).
void init_app();
