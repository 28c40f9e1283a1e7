// The Magnify window's OpenGL 3-D view: set-up entries.
#pragma once

// Prepares the OpenGL context of the Magnify window when use_gl is set; turns
// use_gl off when the display has no GLX extension.
void init_gl();

// Puts the 3-D view back to its start orientation.
void reset_trackball();
