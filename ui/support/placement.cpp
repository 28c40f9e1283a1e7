#include "ui/support/placement.h"

#include <algorithm>
#include <cstdlib>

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

void keep_frame_on_screen(int screen_width, int screen_height, const frame_extents& frame, int width, int height,
                          int* x, int* y)
{
    keep_on_screen(screen_width, screen_height, width + frame.left + frame.right, height + frame.top + frame.bottom, x,
                   y);
}

int band_top(int delta_y) { return std::max(3, 3 * ((delta_y + 95) / 3)); }

int free_height(int screen_height, int delta_y) { return screen_height - band_top(delta_y) - frame_room; }

namespace {

// The size a width x height layout shows at within free_w columns and rows
// rows: its own where it fits, else through a scrolled window of the size
// that fits, with room for a vertical scroll bar bar pixels wide beside a
// layout taller than rows and a horizontal one under a layout wider than free_w.
window_box fitted_layout(int free_w, int rows, int width, int height, int bar)
{
    window_box b{0, 0, width, height, false};
    const bool tall = height > rows, wide = width > free_w;
    if (tall || wide) {
        b.scrolled = true;
        b.width = std::min(width + (tall ? bar : 0), free_w);
        b.height = std::min(height + (wide ? bar : 0), rows);
    }
    return b;
}

// A layout shown through a scrolled window however large the room, so that
// the window may be made smaller later: where it fits, the scrolled window
// is its size with the clip window's frame round it, and shows no bars.
window_box scrolled_layout(int free_w, int rows, int width, int height, int bar)
{
    const int frame = scroll_frame_room;
    const bool tall = height + frame > rows, wide = width + frame > free_w;
    return {0, 0, std::min(width + (tall ? bar : frame), free_w), std::min(height + (wide ? bar : frame), rows), true};
}

// A view (a drawing that follows its window's size) shrunk to free_w x rows.
window_box shrunk_view(int free_w, int rows, int width, int height)
{
    return {0, 0, std::min(width, free_w), std::min(height, rows), false};
}

// fit_dialog and fit_view within the rows top .. top + rows of the screen.
window_box fit_into_band(int screen_width, int screen_height, int top, int rows, int x, int y, int width, int height,
                         int bar)
{
    if (screen_width <= 0 || screen_height <= 0) return {x, y, width, height, false};
    window_box b = fitted_layout(screen_width - 6, rows, width, height, bar);
    b.x = x, b.y = height > rows ? top : y;
    keep_on_screen(screen_width, screen_height, b.width, b.height, &b.x, &b.y);
    return b;
}

window_box shrink_into_band(int screen_width, int screen_height, int top, int rows, int x, int y, int width,
                            int height)
{
    if (screen_width <= 0 || screen_height <= 0) return {x, y, width, height, false};
    window_box b = shrunk_view(screen_width - 6, rows, width, height);
    b.x = x, b.y = height > rows ? top : y;
    keep_on_screen(screen_width, screen_height, b.width, b.height, &b.x, &b.y);
    return b;
}

}  // namespace

window_box fit_dialog(int screen_width, int screen_height, int delta_y, int x, int y, int width, int height, int bar)
{
    return fit_into_band(screen_width, screen_height, band_top(delta_y), free_height(screen_height, delta_y), x, y,
                         width, height, bar);
}

window_box fit_view(int screen_width, int screen_height, int delta_y, int x, int y, int width, int height)
{
    return shrink_into_band(screen_width, screen_height, band_top(delta_y), free_height(screen_height, delta_y), x, y,
                            width, height);
}

void beside_control(int screen_width, const window_box& control, int gap, int margin, int least, int* x,
                    int* width)
{
    const int right = control.x + control.width + gap;
    if (*x >= right) return;
    *x = (right + 2) / 3 * 3;
    *width = std::max(least, std::min(*width, screen_width - *x - margin));
}

dialog_landmarks landmarks_of(const window_box& control, const window_box& image, int bar_height, int laid_out_side)
{
    dialog_landmarks m;
    m.small = control.scrolled || image.width < laid_out_side || image.height < laid_out_side;
    m.bar = {control.x, control.y, control.width, bar_height, false};
    m.controls = {control.x, control.y + bar_height, control.width, control.height - bar_height, false};
    m.picture = image;
    return m;
}

namespace {

// An empty box (the controls on a small screen) overlaps nothing.
bool overlaps(const window_box& a, const window_box& b)
{
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The top-left corner of the menu bar's Control window frame and the row
// just below the bar, where a dialog that finds no clear place opens.
void below_bar(const frame_extents& frame, const dialog_landmarks& marks, int* x, int* y)
{
    *x = marks.bar.x - frame.left;
    *y = marks.bar.y + marks.bar.height;
}

}  // namespace

bool clear_of_landmarks(int screen_width, int screen_height, const frame_extents& frame,
                        const dialog_landmarks& marks, int width, int height, int* x, int* y)
{
    if (screen_width <= 0 || screen_height <= 0) return true;
    // The dialog with its frame, at a corner x, y.
    const int w = width + frame.left + frame.right, h = height + frame.top + frame.bottom;
    const window_box& p = marks.picture;
    const window_box& bar = marks.bar;
    // The whole Control window with its frame, where its controls are kept
    // clear: on a screen that holds the layout.
    window_box c = marks.small ? window_box{0, 0, 0, 0, false} : marks.controls;
    if (c.width > 0) {
        const int top = bar.y - frame.top;
        c = {c.x - frame.left, top, c.width + frame.left + frame.right, c.y + c.height + frame.bottom - top, false};
    }
    // A corner at 0 would leave a dialog's shell at its own place.
    auto clear = [&](int cx, int cy) {
        window_box b{cx, cy, w, h, false};
        return cx > 0 && cy > 0 && cx + w <= screen_width && cy + h <= screen_height && !overlaps(b, bar) &&
               !overlaps(b, c) && !overlaps(b, p);
    };
    if (clear(*x, *y)) return true;
    // Corners along the edges of the screen and of the landmarks.
    const int xs[] = {*x, 3, screen_width - w, bar.x + bar.width, p.x + p.width, p.x - w, bar.x - w, c.x - w,
                      c.x + c.width};
    const int ys[] = {*y, 3, screen_height - h, bar.y + bar.height, p.y + p.height, p.y - h, bar.y - h,
                      c.y + c.height};
    long best = -1;
    int best_x = 0, best_y = 0;
    for (int cx : xs)
        for (int cy : ys) {
            long d = long(std::abs(cx - *x)) + std::abs(cy - *y);
            if (clear(cx, cy) && (best < 0 || d < best)) best = d, best_x = cx, best_y = cy;
        }
    if (best >= 0) {
        *x = best_x, *y = best_y;
        return true;
    }
    below_bar(frame, marks, x, y);
    return false;
}

namespace {

// The rows below the menu bar a dialog there may take: the Control window's
// title bar may lower the bar and the dialog's own may lower the dialog.
int rows_below_bar(int screen_height, const dialog_landmarks& marks)
{
    return screen_height - (marks.bar.y + marks.bar.height) - 2 * frame_room;
}

// A window fitted into the far-side room with a frame's room to spare, at
// the room's top right corner.
window_box at_room_corner(const window_box& room, window_box fitted)
{
    fitted.x = room.x + room.width - frame_side_room - fitted.width;
    fitted.y = room.y;
    return fitted;
}

}  // namespace

window_box far_side_room(int screen_width, int screen_height, const frame_extents& frame,
                         const dialog_landmarks& marks)
{
    window_box room{0, 0, 0, 0, false};
    if (screen_width <= 0 || screen_height <= 0) return room;
    room.x = marks.bar.x + marks.bar.width + frame.right + 3;
    room.y = std::max(0, marks.bar.y - frame.top);
    room.width = screen_width - room.x;
    room.height = screen_height - room.y;
    if (room.width < least_room || room.height <= 0) room.width = 0;
    return room;
}

window_box place_dialog(int screen_width, int screen_height, int delta_y, const dialog_landmarks& marks, int x, int y,
                        int width, int height, int bar)
{
    window_box b = fit_dialog(screen_width, screen_height, delta_y, x, y, width, height, bar);
    if (clear_of_landmarks(screen_width, screen_height, frame_extents{}, marks, b.width, b.height, &b.x, &b.y)) return b;
    const window_box room = far_side_room(screen_width, screen_height, frame_extents{}, marks);
    // On a small screen windows cascade down the room and shrink as they go:
    // a scrolled layout may; on a screen that holds the layout, the room
    // holds every dialog whole and it keeps its own.
    const int room_w = room.width - frame_side_room, room_h = room.height - frame_room;
    if (room.width > 0)
        return at_room_corner(room, marks.small ? scrolled_layout(room_w, room_h, width, height, bar)
                                                : fitted_layout(room_w, room_h, width, height, bar));
    return fit_into_band(screen_width, screen_height, b.y, rows_below_bar(screen_height, marks), b.x, b.y, width, height,
                         bar);
}

window_box place_view(int screen_width, int screen_height, int delta_y, const dialog_landmarks& marks, int x, int y,
                      int width, int height)
{
    window_box b = fit_view(screen_width, screen_height, delta_y, x, y, width, height);
    if (clear_of_landmarks(screen_width, screen_height, frame_extents{}, marks, b.width, b.height, &b.x, &b.y)) return b;
    const window_box room = far_side_room(screen_width, screen_height, frame_extents{}, marks);
    if (room.width > 0)
        return at_room_corner(room, shrunk_view(room.width - frame_side_room, room.height - frame_room, width, height));
    return shrink_into_band(screen_width, screen_height, b.y, rows_below_bar(screen_height, marks), b.x, b.y, width,
                            height);
}

window_box cascade_place(int screen_width, int screen_height, const frame_extents& frame, const window_box& room,
                         const std::vector<window_box>& open, int width, int height, bool shrinks)
{
    const int sides = frame.left + frame.right, ends = frame.top + frame.bottom;
    // The window with its frame's corner at cx, cy, kept whole on the
    // screen. One that may shrink is moved left within the room as far as
    // its width needs and narrowed only to the room's width; its bottom is
    // raised to the room's.
    auto at = [&](int cx, int cy) {
        window_box b{cx, cy, width, height, false};
        if (shrinks) {
            b.width = std::max(std::min(width, room.width - sides), std::min(width, least_side));
            b.x = std::max(room.x, std::min(cx, room.x + room.width - sides - b.width));
            b.height = std::max(std::min(height, room.y + room.height - cy - ends), std::min(height, least_side));
        }
        keep_frame_on_screen(screen_width, screen_height, frame, b.width, b.height, &b.x, &b.y);
        return b;
    };
    if (open.empty()) return at(room.x + room.width - sides - width, room.y);
    auto shares = [&](const window_box& b) {
        return std::any_of(open.begin(), open.end(), [&](const window_box& o) {
            return std::abs(b.x - o.x) < cascade_step && std::abs(b.y - o.y) < cascade_step;
        });
    };
    const window_box& last = open.back();
    const window_box next = at(last.x + cascade_step, last.y + cascade_step);
    if (!shares(next)) return next;
    const window_box back = at(last.x - cascade_step, last.y + cascade_step);
    return shares(back) ? next : back;
}
