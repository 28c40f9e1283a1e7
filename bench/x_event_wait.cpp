// How long the viewer leaves an X event waiting: opens the Magnify window
// with a right click in the image window and closes it as a window manager
// does, over and over, and times each from the event sent to the window
// mapped or unmapped. bench/socket_bench.py runs it while a client drives
// the socket.
//
//   bench_x_event_wait IMAGE_SHELL_WINDOW   (reads stdin; a line or its end stops it)
//
// Prints one line: "probes N answered M longest_ms L median_ms D unanswered_ms U"
// (U: how long the last event had waited when it was stopped, 0 when answered).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

Display* dpy = nullptr;
Window magnify = 0;  // the Magnify shell, once seen
std::vector<double> waits_ms;
bool stopped = false;

double ms_since(clock_type::time_point t) { return std::chrono::duration<double, std::milli>(clock_type::now() - t).count(); }

// The deepest window at the middle of the shell, and the point in its coordinates.
Window window_at_middle(Window shell, int* x, int* y)
{
    XWindowAttributes a;
    XGetWindowAttributes(dpy, shell, &a);
    Window at = shell;
    int cx = a.width / 2, cy = a.height / 2;
    for (;;) {
        Window child = 0, unused = 0;
        int tx = 0, ty = 0;
        // The child of at that holds the point, then the point in its coordinates.
        if (!XTranslateCoordinates(dpy, at, at, cx, cy, &tx, &ty, &child) || !child) break;
        XTranslateCoordinates(dpy, at, child, cx, cy, &tx, &ty, &unused);
        at = child;
        cx = tx;
        cy = ty;
    }
    *x = cx;
    *y = cy;
    return at;
}

void send_button(Window target, int x, int y, int type)
{
    XEvent e = {};
    e.xbutton.type = type;
    e.xbutton.window = target;
    e.xbutton.root = DefaultRootWindow(dpy);
    e.xbutton.time = CurrentTime;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button3;
    e.xbutton.state = type == ButtonRelease ? Button3Mask : 0;
    e.xbutton.same_screen = True;
    XSendEvent(dpy, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
}

void send_close(Window w)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
}

bool is_magnify(Window w)
{
    if (magnify) return w == magnify;
    char* name = nullptr;
    bool found = XFetchName(dpy, w, &name) && name && std::strcmp(name, "Qelm Magnify") == 0;
    if (name) XFree(name);
    if (found) magnify = w;
    return found;
}

// Waits for the Magnify shell to be mapped (or unmapped); false when stdin
// said stop first.
bool wait_for(int type)
{
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {0, POLLIN, 0}};
    for (;;) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == type && type == MapNotify && is_magnify(e.xmap.window)) return true;
            if (e.type == type && type == UnmapNotify && is_magnify(e.xunmap.window)) return true;
        }
        poll(fds, 2, -1);
        if (fds[1].revents) return false;
    }
}

// Sleeps ms unless stdin says stop.
bool rest(int ms)
{
    pollfd in = {0, POLLIN, 0};
    return poll(&in, 1, ms) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !(dpy = XOpenDisplay(nullptr))) {
        std::fprintf(stderr, "usage: bench_x_event_wait IMAGE_SHELL_WINDOW (with $DISPLAY)\n");
        return 2;
    }
    const Window shell = Window(std::strtoul(argv[1], nullptr, 0));
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    int x = 0, y = 0;
    const Window target = window_at_middle(shell, &x, &y);
    int probes = 0;
    double unanswered = 0;
    while (!stopped) {
        for (int type : {MapNotify, UnmapNotify}) {
            probes++;
            const auto sent = clock_type::now();
            if (type == MapNotify) {
                send_button(target, x, y, ButtonPress);
                send_button(target, x, y, ButtonRelease);
            } else {
                send_close(magnify);
            }
            XFlush(dpy);
            if (!wait_for(type)) {
                unanswered = ms_since(sent);
                stopped = true;
                break;
            }
            waits_ms.push_back(ms_since(sent));
        }
        if (!stopped && !rest(50)) stopped = true;
    }
    std::vector<double> sorted = waits_ms;
    std::sort(sorted.begin(), sorted.end());
    const double longest = std::max(sorted.empty() ? 0.0 : sorted.back(), unanswered);
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    std::printf("probes %d answered %zu longest_ms %.1f median_ms %.1f unanswered_ms %.1f\n", probes, sorted.size(),
                longest, median, unanswered);
    XCloseDisplay(dpy);
    return 0;
}
