// The busy indicator: "Working..." in the Control window and a watch cursor
// over the program's windows while a long operation runs. These work on the
// Control window's busy field; the X forms are in ui/support/busy_x.h.
#pragma once

// Shows the indicator and flushes the display.
void show_busy();

// Clears the indicator and restores the normal cursors.
void clear_busy();