#include "ui/support/frames.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <vector>

#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/busy_x.h"
#include "ui/support/placement.h"
#include "ui/support/state.h"

namespace {

// _NET_FRAME_EXTENTS, interned when the first shell is watched: the start-up
// has interned it with the toolkit's atoms, so the connection's cache answers.
Atom frame_extents_atom = None;
// The window whose _NET_FRAME_EXTENTS the manager has set and nobody has read
// yet; None once the manager's own extents are known. Reading the property
// is a round trip, so it waits for the first dialog to be placed and is made
// once per run.
Window extents_unread = None;

// A window the manager has put into a frame, until its report of where it
// put it: where the program had asked for the window and its offset in the
// frame.
struct framing {
    Window window;
    int asked_x, asked_y, offset_x, offset_y;
};
std::vector<framing> framings;

// Side widths beyond this are no frame's: a faulty property is not taken;
// nor a frame border beyond border_limit.
constexpr long widest_side = 512;
constexpr int border_limit = 16;

// The larger of each side so far: a manager may frame a dialog and a
// top-level window differently, and a window must fit either frame.
void learn(const frame_extents& f, bool exact)
{
    if (exact && !wm_frame_exact) {
        wm_frame = f;
        wm_frame_exact = true;
        return;
    }
    if (wm_frame_exact && !exact) return;
    wm_frame.left = std::max(wm_frame.left, f.left);
    wm_frame.right = std::max(wm_frame.right, f.right);
    wm_frame.top = std::max(wm_frame.top, f.top);
    wm_frame.bottom = std::max(wm_frame.bottom, f.bottom);
}

// A reparenting manager without the property. A manager puts the frame's
// corner where the window was asked for and reports where the window itself
// came to lie: beyond the window's offset in its frame, the difference holds
// the frame's border (as twm draws it), the same on the left and the top, or
// the manager did not put it where it was asked and the report says nothing.
// The right and bottom sides are taken as wide as the left.
void learn_from_report(const framing& f, int window_x, int window_y)
{
    const int border = window_x - f.asked_x - f.offset_x;
    if (border < 0 || border > border_limit || window_y - f.asked_y - f.offset_y != border) return;
    const int side = f.offset_x + border;
    learn({side, side, f.offset_y + border, side}, false);
}

void read_frame_extents(Display* d, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, frame_extents_atom, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success)
        return;
    if (type == XA_CARDINAL && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        if (std::all_of(v, v + 4, [](long s) { return s >= 0 && s <= widest_side; }))
            learn({int(v[0]), int(v[1]), int(v[2]), int(v[3])}, true);
    }
    if (data) XFree(data);
}

void frame_event(Widget shell, XtPointer, XEvent* event, Boolean*)
{
    const Window own = XtWindow(shell);
    switch (event->type) {
    case ReparentNotify: {
        const XReparentEvent& e = event->xreparent;
        if (e.window != own || e.parent == RootWindowOfScreen(XtScreen(shell))) return;
        // The shell still holds the place asked for: the toolkit takes the
        // manager's report into it only when that comes.
        learn({e.x, e.x, e.y, e.x}, false);
        framings.erase(std::remove_if(framings.begin(), framings.end(),
                                      [own](const framing& f) { return f.window == own; }),
                       framings.end());
        framings.push_back({own, shell->core.x, shell->core.y, e.x, e.y});
        return;
    }
    case ConfigureNotify: {
        // The manager's report of where it put a window it framed.
        const XConfigureEvent& e = event->xconfigure;
        if (!e.send_event || e.window != own) return;
        auto f = std::find_if(framings.begin(), framings.end(), [own](const framing& g) { return g.window == own; });
        if (f == framings.end()) return;
        learn_from_report(*f, e.x + e.border_width, e.y + e.border_width);
        framings.erase(f);
        return;
    }
    case PropertyNotify:
        if (!wm_frame_exact && event->xproperty.atom == frame_extents_atom &&
            event->xproperty.state == PropertyNewValue)
            extents_unread = own;
        return;
    default: return;
    }
}

// Where a realized widget shows on the screen, from the geometry the
// toolkit keeps (no request to the server).
bool box_on_screen(Widget w, window_box* box)
{
    if (!w || !XtIsRealized(w)) return false;
    Position x = 0, y = 0;
    XtTranslateCoords(w, 0, 0, &x, &y);
    *box = {x, y, w->core.width, w->core.height, false};
    return true;
}

// A top whose window may open smaller than its layout: a scrolled dialog
// (its scrolled window follows the top) or a view (it draws to its size).
// A dialog whose layout grows with its children keeps its size.
bool may_shrink(Widget top)
{
    unsigned char policy = XmRESIZE_GROW;
    XtVaGetValues(top, XmNresizePolicy, &policy, nullptr);
    return policy != XmRESIZE_GROW;
}

bool is_open(Widget top)
{
    Widget shell = XtParent(top);
    return XtIsManaged(top) && shell && XtIsShell(shell) && reinterpret_cast<ShellWidget>(shell)->shell.popped_up;
}

// The frames' boxes of the windows opened in the room that are still open,
// the last opened last.
std::vector<window_box> open_in_room()
{
    std::vector<window_box> open;
    for (const cascaded_window& c : cascaded_windows)
        if (is_open(c.top)) open.push_back(c.frame);
    return open;
}

// Makes top the window of the room opened last, its frame at frame.
void opened_last(Widget top, const window_box& frame)
{
    cascaded_windows.erase(std::remove_if(cascaded_windows.begin(), cascaded_windows.end(),
                                          [top](const cascaded_window& c) { return c.top == top; }),
                           cascaded_windows.end());
    cascaded_windows.push_back({top, frame});
}

// A window of the room shown again, where its shell kept it, is the last
// one opened there.
void reopened(Widget top)
{
    for (const cascaded_window& c : cascaded_windows)
        if (c.top == top) return opened_last(top, window_box(c.frame));
}

// Opens a w x h top that found no clear place in the room beside the
// Control window, one step on from the last window still open there, at
// the size it shows at there; false where the screen leaves no such room.
bool open_in_room(Widget top, const dialog_landmarks& marks, int w, int h)
{
    const window_box room = far_side_room(screen_width, screen_height, wm_frame, marks);
    if (room.width <= 0) return false;
    const window_box b =
        cascade_place(screen_width, screen_height, wm_frame, room, open_in_room(), w, h, may_shrink(top));
    if (b.width != w || b.height != h)
        XtVaSetValues(top, XmNx, b.x, XmNy, b.y, XmNwidth, b.width, XmNheight, b.height, nullptr);
    else
        XtVaSetValues(top, XmNx, b.x, XmNy, b.y, nullptr);
    const frame_extents& f = wm_frame;
    opened_last(top, {b.x, b.y, b.width + f.left + f.right, b.height + f.top + f.bottom, false});
    return true;
}

}  // namespace

void watch_frame(Widget shell)
{
    if (frame_extents_atom == None) frame_extents_atom = XInternAtom(XtDisplay(shell), "_NET_FRAME_EXTENTS", False);
    XtAddEventHandler(shell, StructureNotifyMask | PropertyChangeMask, False, frame_event, nullptr);
}

void place_before_showing(Widget top)
{
    // The widget's own place: a dialog's top answers a query of its x and
    // y with its shell's.
    const int px = top->core.x, py = top->core.y;
    if (px == 0 && py == 0) {  // the manager places it, or its shell has taken the place
        reopened(top);
        return;
    }
    if (extents_unread != None) {
        read_frame_extents(XtDisplay(top), extents_unread);
        extents_unread = None;
    }
    dialog_landmarks marks = dialog_plan;
    box_on_screen(landmark_bar, &marks.bar);
    box_on_screen(imageWindow, &marks.picture);
    window_box control{0, 0, 0, 0, false};
    if (box_on_screen(find_shell(landmark_bar), &control))
        marks.controls = {control.x, control.y + marks.bar.height, control.width, control.height - marks.bar.height,
                          false};
    const int w = top->core.width, h = top->core.height;
    int x = px, y = py;
    if (!clear_of_landmarks(screen_width, screen_height, wm_frame, marks, w, h, &x, &y) &&
        open_in_room(top, marks, w, h))
        return;
    keep_frame_on_screen(screen_width, screen_height, wm_frame, w, h, &x, &y);
    if (x != px || y != py) XtVaSetValues(top, XmNx, x, XmNy, y, nullptr);
}
