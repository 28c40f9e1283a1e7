// The ends of a run that the user chooses: Exit (or the window manager's
// close of the image window), the image window going away, the socket's
// "exit" command, and "-exit" once the first picture is shown. Errors never end
// the run here: they return their status up to the job, and main returns it.
#pragma once

constexpr int exit_failed_load = 1;  // "-exit" status when the first image could not be shown

// Flushes both output streams and ends the process with status.
[[noreturn]] void quit(int status);

// With "-exit", ends the run with status once the first load is over (its
// picture shown, or nothing to show); without it, does nothing.
void quit_if_exit_after_display(int status);
