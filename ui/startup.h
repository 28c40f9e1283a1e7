// Window mode: the X toolkit, the windows, the first load and the main loop.
#pragma once

// Runs the program with its windows: the toolkit takes its own options, then
// the parse reads the rest. Returns the exit status when the run cannot go on
// (no display, a faulty command line, a failed set-up); otherwise the main
// loop runs until the user ends the run.
int run_window_mode(int argc, char** argv);

// Where the image window's shell starts and its size, pixels (x and y are 0
// when the position is left to the window manager).
struct image_shell_place {
    int x = 0, y = 0, width = 1800, height = 1800;
};
image_shell_place image_shell_geometry(int screen_w, int screen_h, int delta_x, int delta_y, bool default_pos);
