// Window mode: the X toolkit, the windows, the first load and the main loop.
#pragma once

// Runs the program with its windows; returns the exit status when it cannot.
int run_window_mode(int argc, char** argv);
