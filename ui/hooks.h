// The windows' side of what core and the display pipeline reach up for: the
// fields, redraws and windows a load in window mode updates, the message area
// and the busy indicator.
#pragma once

// Fills core's hook table (core/hooks.h) and the display's (display/hooks.h)
// with the windows' routines. main calls it once, before anything runs.
void install_window_hooks();
