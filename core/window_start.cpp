#include "core/window_start.h"

int standalone_mode = 0;
int no_default_win_pos = 0;
int win_pos_delta_x = 0;
int win_pos_delta_y = 0;
char font_path[256] = "";
int skip_font_path = 0;

void reset_window_start()
{
    standalone_mode = 0;
    no_default_win_pos = 0;
    win_pos_delta_x = 0;
    win_pos_delta_y = 0;
    font_path[0] = '\0';
    skip_font_path = 0;
}
