#include "ui/support/placement.h"

#include <algorithm>

void dialog_position(int screen_width, int delta_x, int delta_y, int a, int b, int* x, int* y)
{
    *x = 3 * ((screen_width + delta_x - a) / 3);
    *y = 3 * ((delta_y + b) / 3);
}

namespace {

// The start of a span of length size, moved into 0..limit when it sticks
// out. A moved start is at least 3: a dialog's top widget at 0 leaves its
// shell at the shell's own place.
int kept_within(int start, int size, int limit)
{
    if (limit <= 0 || (start >= 0 && start <= limit - size)) return start;
    int moved = std::min(start, limit - size);
    return moved < 3 ? 3 : moved;
}

}  // namespace

void keep_on_screen(int screen_width, int screen_height, int width, int height, int* x, int* y)
{
    *x = kept_within(*x, width, screen_width);
    *y = kept_within(*y, height, screen_height);
}
