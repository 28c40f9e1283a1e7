/*
 * Defines the window start settings and the snapshot that puts them back.
 */
#include "core/window_start.h"

#include "core/start_values.h"

int standalone_mode = 0;
int no_default_win_pos = 0;
int win_pos_delta_x = 0;
int win_pos_delta_y = 0;
char font_path[256] = "";
int skip_font_path = 0;

namespace {
// A setting left out of this list would survive reset_window_start.
const start_snapshot starts(standalone_mode, no_default_win_pos, win_pos_delta_x, win_pos_delta_y,
                            zero_start(font_path), skip_font_path);
}  // namespace

void reset_window_start()
{
    starts.restore();
}
