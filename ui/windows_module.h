// The windows as the program reaches them: one module holding every window,
// the display's X side and the background estimation, loaded with Motif, Xt,
// X and OpenGL only when the run is window mode, so that no display-less job
// maps a toolkit library.
#pragma once

struct windows_entries {
    // Window mode from the program's start (after the pre-scan): the windows
    // fill core's hooks, then run_window_mode (ui/startup.h) runs.
    int (*run)(int argc, char** argv);
};
