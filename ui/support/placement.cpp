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

int band_top(int delta_y) { return std::max(3, 3 * ((delta_y + 95) / 3)); }

int free_height(int screen_height, int delta_y) { return screen_height - band_top(delta_y) - frame_room; }

window_box fit_dialog(int screen_width, int screen_height, int delta_y, int x, int y, int width, int height, int bar)
{
    window_box b{x, y, width, height, false};
    if (screen_width <= 0 || screen_height <= 0) return b;
    const int free_w = screen_width - 6, free_h = free_height(screen_height, delta_y);
    const bool tall = height > free_h, wide = width > free_w;
    if (tall || wide) {
        b.scrolled = true;
        b.width = std::min(width + (tall ? bar : 0), free_w);
        b.height = std::min(height + (wide ? bar : 0), free_h);
        if (tall) b.y = band_top(delta_y);
    }
    keep_on_screen(screen_width, screen_height, b.width, b.height, &b.x, &b.y);
    return b;
}

window_box fit_view(int screen_width, int screen_height, int delta_y, int x, int y, int width, int height)
{
    window_box b{x, y, width, height, false};
    if (screen_width <= 0 || screen_height <= 0) return b;
    b.width = std::min(width, screen_width - 6);
    const int free_h = free_height(screen_height, delta_y);
    if (height > free_h) b.height = free_h, b.y = band_top(delta_y);
    keep_on_screen(screen_width, screen_height, b.width, b.height, &b.x, &b.y);
    return b;
}

void beside_control(int screen_width, const window_box& control, int gap, int margin, int least, int* x,
                    int* width)
{
    const int right = control.x + control.width + gap;
    if (*x >= right) return;
    *x = (right + 2) / 3 * 3;
    *width = std::max(least, std::min(*width, screen_width - *x - margin));
}
