#include "ui/views/magnify_moves.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "display/xstate.h"
#include "ui/support/server_answers.h"
#include "ui/views/magnify_state.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/views.h"

namespace {

// The property whose change, after a move's drawing, the server reports
// once it has taken everything before it (interned with the toolkit's
// atoms at start-up, so asking for it costs no round trip).
Atom move_marker()
{
    return display ? XInternAtom(display, magnify_move_marker_name, False) : None;
}

void draw_move(int x, int y, int dx, int dy)
{
    draw_magnify(x, y, dx, dy, 0);
    if (plot_source == 1) plot_magnify_histogram();
    const Atom marker = move_marker();
    if (!magnify_win || marker == None) return;
    const long serial = 1;
    XChangeProperty(display, magnify_win, marker, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&serial), 1);
    XFlush(display);
    mag_move_in_flight = 1;
}

}  // namespace

void move_magnify(int x, int y, int dx, int dy)
{
    remove_mag_timeout();
    add_mag_timeout();
    // A move of the other kind does not replace a kept one: both are drawn.
    if (mag_move_kept && (x == -3000) != (mag_kept_x == -3000)) flush_magnify_move();
    if (mag_move_in_flight) {
        mag_move_kept = 1;
        mag_kept_x = x, mag_kept_y = y, mag_kept_dx = dx, mag_kept_dy = dy;
        return;
    }
    draw_move(x, y, dx, dy);
}

void flush_magnify_move()
{
    if (!mag_move_kept) return;
    mag_move_kept = 0;
    draw_move(mag_kept_x, mag_kept_y, mag_kept_dx, mag_kept_dy);
}

void magnify_move_taken(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != PropertyNotify || event->xproperty.atom != move_marker()) return;
    mag_move_in_flight = 0;
    flush_magnify_move();
}
