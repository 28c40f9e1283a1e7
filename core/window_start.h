// Settings the command line's prescan (core/start.h) takes before the options
// are parsed: the display-less mode that picks the job, the placement of the
// windows and the font path. The parser's start leaves them as the prescan set
// them; reset_window_start gives the program's start values. Flags hold 0 or 1.
#pragma once

extern int standalone_mode;     // 1 in the display-less jobs: messages go to stderr only
extern int no_default_win_pos;  // "-no_default_win_pos": the image window gets no position
extern int win_pos_delta_x;     // "-win_pos_delta_x": shift of default window x positions, pixels
extern int win_pos_delta_y;     // "-win_pos_delta_y": shift of default window y positions, pixels
extern char font_path[256];     // "-fp": font directory put in front of the X font path; empty = none
extern int skip_font_path;      // "-nofp" or "-display": leave the X server's font path alone

// Writes the start values of every variable above.
void reset_window_start();
