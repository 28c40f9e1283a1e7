// Support of the tests that talk to the X server of $DISPLAY: a connection per
// test (or the one toolkit connection of the process), the visual and colours
// chosen as start-up chooses them, windows to draw into and read back, and the
// display pipeline's state put back between tests. Without a display the tests skip.
#pragma once
// gtest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/options.h"
#include "core/window_start.h"
#include "display/colors_x.h"
#include "display/glyphs.h"
#include "display/ramps.h"
#include "display/state.h"
#include "display/visual_x.h"
#include "display/xstate.h"
#include "peaks/state.h"
#include "ui/background/state.h"
#include "ui/control/state.h"
#include "ui/load/state.h"
#include "ui/predictions/state.h"
#include "ui/properties/state.h"
#include "ui/save/state.h"
#include "ui/settings/state.h"
#include "ui/views/state.h"

namespace xtest {

// A server with no clients left resets and refuses connections for a moment.
inline Display* open_display()
{
    if (!std::getenv("DISPLAY")) return nullptr;
    for (int attempt = 0; attempt < 50; attempt++) {
        if (Display* d = XOpenDisplay(nullptr)) return d;
        usleep(100000);
    }
    return nullptr;
}

// The toolkit connection of the process, made at first use and kept.
struct toolkit {
    XtAppContext app = nullptr;
    Display* d = nullptr;
};
inline toolkit& shared_toolkit()
{
    static toolkit tk = [] {
        toolkit t;
        if (!std::getenv("DISPLAY")) return t;
        XtToolkitInitialize();
        t.app = XtCreateApplicationContext();
        int argc = 0;
        for (int attempt = 0; attempt < 50 && !t.d; attempt++) {
            t.d = XtOpenDisplay(t.app, nullptr, "qelm_tests", "Qelm", nullptr, 0, &argc, nullptr);
            if (!t.d) usleep(100000);
        }
        return t;
    }();
    return tk;
}

// Everything of the display pipeline back at its start, the connection forgotten.
inline void forget_display_state()
{
    if (image_ximage) {
        image_ximage->data = nullptr;
        XDestroyImage(image_ximage);
    }
    if (icon_ximage) {
        icon_ximage->data = nullptr;
        XDestroyImage(icon_ximage);
    }
    reset_display_xstate();
    reset_display_state();
    reset_display_settings();
    controlWindow = nullptr;
    magnifyWindow = nullptr;
    lineWindow = predWindow = fc_dialog = propertyWindow = settingWindow = saveWindow = backgroundWindow = nullptr;
}

// Base of the X tests: settings at their start values, a connection of its
// own (or the toolkit's), the visual chosen as start-up does.
class session : public ::testing::Test {
protected:
    Display* d = nullptr;
    bool own_connection = true;
    int cells_allocated = 0;  // colour cells fill_color_table took, given back at the end

    void SetUp() override
    {
        set_start_values("qelm");
        standalone_mode = 0;
        forget_display_state();
        d = open_display();
        if (!d) GTEST_SKIP() << "no X display";
        start(d);
    }
    // Uses the toolkit connection instead of a connection of its own.
    void use_toolkit()
    {
        if (d && own_connection) XCloseDisplay(d);
        own_connection = false;
        d = shared_toolkit().d;
        forget_display_state();
        if (!d) GTEST_SKIP() << "no X display";
        start(d);
    }
    void start(Display* connection)
    {
        display = connection;
        screen_number = DefaultScreen(connection);
        testing::internal::CaptureStderr();
        int chosen = choose_visual(connection);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(chosen, 0);
    }
    void TearDown() override
    {
        // The toolkit connection outlives the test: its colour cells go back,
        // or a later test on a small colormap finds none left.
        if (d && !own_connection && cells_allocated > 0) XFreeColors(d, colormap, color_pixels, cells_allocated, 0);
        cells_allocated = 0;
        Display* connection = d;
        forget_display_state();
        if (connection && own_connection) XCloseDisplay(connection);
        else if (connection) XSync(connection, True);
        set_start_values("qelm");
    }

    bool writable() const { return readonly_colormap == 0; }

    // Dispatches the toolkit's events until done() holds; false after rounds of 10 ms.
    template <class Done>
    bool pump(Done done, int rounds = 300)
    {
        XtAppContext app = shared_toolkit().app;
        for (int i = 0; i < rounds; i++) {
            XSync(d, False);
            while (XtAppPending(app) & XtIMXEvent) XtAppProcessEvent(app, XtIMXEvent);
            if (done()) return true;
            usleep(10000);
        }
        return done();
    }
    bool viewable(Window w)
    {
        XWindowAttributes a;
        return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    }

    // A mapped window of the chosen visual, w x h at (x, y) in parent (the root when 0).
    Window make_window(int w, int h, Window parent = 0, int x = 0, int y = 0)
    {
        XSetWindowAttributes a = {};
        a.colormap = colormap;
        a.border_pixel = 0;
        a.background_pixel = 0;
        a.override_redirect = True;
        a.event_mask = ExposureMask | StructureNotifyMask;
        Window p = parent ? parent : RootWindow(d, screen_number);
        Window win = XCreateWindow(d, p, x, y, unsigned(w), unsigned(h), 0, depth, InputOutput, visual,
                                   CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect | CWEventMask, &a);
        XMapRaised(d, win);
        XSync(d, False);
        return win;
    }

    // Pixel values of the w x h rectangle at (x, y) of drawable.
    std::vector<unsigned long> read_back(Drawable drawable, int x, int y, int w, int h)
    {
        XSync(d, False);
        std::vector<unsigned long> px(size_t(w) * h, ~0UL);
        XImage* image = XGetImage(d, drawable, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!image) return px;
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++) px[size_t(r) * w + c] = XGetPixel(image, c, r);
        XDestroyImage(image);
        return px;
    }
    unsigned long pixel_at(Drawable drawable, int x, int y) { return read_back(drawable, x, y, 1, 1)[0]; }

    // ncolors distinct colours in color_table: allocated cells on writable
    // visuals, a gray ramp with computed pixels on read-only ones.
    void fill_color_table(int count)
    {
        ncolors = count;
        if (writable()) {
            testing::internal::CaptureStderr();
            int got = init_colormap(colormap, count, color_pixels);
            testing::internal::GetCapturedStderr();
            cells_allocated = std::max(got, 0);
            ASSERT_EQ(got, count);
        }
        for (int i = 0; i < count; i++) {
            colormap_entry& e = color_table[i];
            e.red = e.green = e.blue = uint16_t(i * 65535 / (count - 1 > 0 ? count - 1 : 1));
            e.flags = 7;
            if (writable())
                e.pixel = color_pixels[i];
            else
                truecolor_pixel(&e);
        }
    }
};

}  // namespace xtest
