// The rubber bands, the magnify box and the beam-centre cross drawn over a
// picture and taken away again, by both mechanisms (X requests erased from the
// background pixmap, and point lists repainted from the picture), on the
// server's own visual: the window must read back as it was. The profile
// tools' handlers are driven with pointer events as the toolkit hands them on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/raw_layout.h"
#include "display/cursors.h"
#include "display/display.h"
#include "display/picture_buffers.h"
#include "tests/display/x_support.h"
#include "ui/image/coords.h"
#include "ui/image/overlays.h"
#include "ui/image/state.h"
#include "ui/input/image_commands.h"
#include "ui/views/state.h"

namespace {

// Each test puts a small picture into real windows, draws overlays over it and compares
// whole-window readbacks from before and after. show_picture sets the viewer's global image state,
// buffers and drawing context, and close_window frees what it made and clears the handles, so the
// two must alternate: a second show_picture would overwrite handles still in use. The outlines are
// drawn by calling the overlay routines directly. The circle tools are driven through the press,
// motion and release handlers with events built here, so no pointer is needed.
class XOverlays : public xtest::session {
protected:
    Window top = 0;  // the image window; image_win is its child, the drawing area
    static constexpr int window_w = 300, window_h = 200, image_w = 160, image_h = 120;

    void SetUp() override
    {
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be looked for here before the display is used.
        session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        init_fixed_colors();
        fill_color_table(32);  // the 8-bit colormap is shared with the other tests' cells
        // Far outside the 160 x 120 picture, so the beam centre falls on none of its pixels.
        beam_x_px = beam_y_px = -1000;
    }
    void TearDown() override
    {
        // Needs the connection d, so it runs before the session is torn down.
        close_window();
        session::TearDown();
    }
    // Runs at the end of each pass and again from TearDown, also after a show_picture that stopped
    // half way; the checks and the zeroed handles make the repeat harmless. Destroying top takes
    // its child image_win with it.
    void close_window()
    {
        if (d && image_pixmap) XFreePixmap(d, image_pixmap);
        if (d && top) XDestroyWindow(d, top);
        if (d && image_gc) XFreeGC(d, image_gc);
        image_pixmap = 0;
        image_gc = nullptr;
        top = 0;
        pixmap_width = pixmap_height = 0;
    }

    // A picture of many colours in a window, as start-up and the first load leave it.
    void show_picture(int without_pixmap)
    {
        nopixmap = without_pixmap;
        last_width = last_height = 0;
        auto_scale = 0;
        scale_factor = 1.0;
        image_window_width = window_w;
        image_window_height = window_h;
        top = make_window(window_w, window_h);
        image_win = make_window(window_w, window_h, top);
        image_gc = make_dashed_gc(d, image_win);
        image_nx = image_w;
        image_ny = image_h;
        // The cast comes before the product, so the product is made in 64 bits. A failed ASSERT
        // here leaves only show_picture, which is why the tests look at HasFatalFailure after
        // calling it.
        ASSERT_EQ(alloc_idata(int64_t(image_nx) * image_ny), 1);
        // Multiples of 100 from 0 to 6300, the same span as the contrast range below. Pixel (10,
        // 5) gives (70 + 65) % 64 = 7, so 700. Direct neighbours always differ, so a background
        // restored from a shifted place shows up.
        for (int y = 0; y < image_ny; y++)
            for (int x = 0; x < image_nx; x++) main_image.Idata[size_t(y) * image_nx + x] = ((x * 7 + y * 13) % 64) * 100;
        main_image.total_pixels_x = image_nx;
        main_image.total_pixels_y = image_ny;
        contrast_min = 0;
        contrast_max = 6300;
        data_min = 0;
        data_max = 6300;
        ASSERT_EQ(alloc_zoom_buffers(image_nx, image_ny, 0), 1);
        if (!create_image_pixmap()) image_drawable = image_win;
        image_loaded = 1;
        // Makes sure the pass really runs the mechanism it is named for.
        ASSERT_EQ(image_in_pixmap, 1 - without_pixmap);
        redraw_image();
        // Waits until the server has carried out the drawing; False leaves queued events in place.
        XSync(d, False);
    }

    // Takes in the whole 300 x 200 window, so a trace left in the margin beside the picture counts
    // too.
    std::vector<unsigned long> shown() { return read_back(top, 0, 0, window_w, window_h); }

    // Goes by the length of a, so b must be at least as long; both come from shown(), which reads
    // the same rectangle each time.
    static int differing(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
        return n;
    }

    XEvent button(int type, unsigned button_number, int x, int y, unsigned state)
    {
        XEvent e = {};
        e.xbutton.type = type;
        e.xbutton.display = d;
        e.xbutton.window = image_win;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = button_number;
        e.xbutton.state = state;
        return e;
    }
    XEvent motion(int x, int y, unsigned state)
    {
        XEvent e = {};
        e.xmotion.type = MotionNotify;
        e.xmotion.display = d;
        e.xmotion.window = image_win;
        e.xmotion.x = x;
        e.xmotion.y = y;
        e.xmotion.state = state;
        return e;
    }
    void press(int x, int y, unsigned state = 0)
    {
        XEvent e = button(ButtonPress, 1, x, y, state);
        i_buttonpress_win_func(nullptr, nullptr, &e, nullptr);
    }
    void drag(int x, int y)
    {
        XEvent e = motion(x, y, Button1Mask);
        i_button1_motion_func(nullptr, nullptr, &e, nullptr);
    }
    void release(int x, int y)
    {
        // X reports the buttons as they were just before the event, so Button 1 still counts as
        // down in its own release.
        XEvent e = button(ButtonRelease, 1, x, y, Button1Mask);
        i_buttonrelease_win_func(nullptr, nullptr, &e, nullptr);
    }
};

// One overlay at a fixed place: draw(1) puts it up and draw(0) must take the same shape away.
struct outline_case {
    const char* what;
    void (*draw)(int on);
};

// The lambdas capture nothing and read image_win and image_gc when called, so one table serves the
// windows of both passes. The shapes that cross an edge test clipping: the circle of radius 50
// about (20, 15) reaches to x = -30 and y = -35, and the large box has its top edge at 2600 - 5000
// / 2 = 100, inside the window, with its other edges outside.
const outline_case outlines[] = {
    {"circle, width 1", [](int on) {
         draw_circle_overlay(image_win, image_gc, 150, 100, 30, 1, on ? 5 : 4, on, nullptr, 0, 0);
     }},
    {"circle, width 5, over the window's corner",
     [](int on) { draw_circle_overlay(image_win, image_gc, 20, 15, 50, 5, on ? 5 : 4, on, nullptr, 0, 0); }},
    {"line, width 1", [](int on) {
         draw_line_overlay(image_win, image_gc, 10, 10, 280, 190, 1, on, nullptr, 0, 0, on ? 5 : 4);
     }},
    {"line, width 5", [](int on) {
         draw_line_overlay(image_win, image_gc, 30, 150, 250, 40, 5, on, nullptr, 0, 0, on ? 5 : 4);
     }},
    {"line, width 5, along the top edge", [](int on) {
         draw_line_overlay(image_win, image_gc, 0, 0, 200, 0, 5, on, nullptr, 0, 0, on ? 5 : 4);
     }},
    {"box", [](int on) { draw_box_overlay(image_win, image_gc, 150, 100, 81, 61, on, nullptr, 0, 0); }},
    {"box larger than the screen, its top edge across the window",
     [](int on) { draw_box_overlay(image_win, image_gc, 150, 2600, 6000, 5000, on, nullptr, 0, 0); }},
    {"box across the picture's edge",
     [](int on) { draw_box_overlay(image_win, image_gc, 70, 40, 60, 40, on, nullptr, 0, 0); }},
    {"cross", [](int on) { draw_cross_overlay(image_drawable, image_gc, 120, 90, on); }},
};

TEST_F(XOverlays, DrawThenEraseLeavesTheWindowAsItWas)
{
    for (int without_pixmap : {0, 1}) {
        SCOPED_TRACE(without_pixmap ? "-nopixmap" : "pixmap");
        show_picture(without_pixmap);
        if (HasFatalFailure()) return;
        for (const outline_case& c : outlines) {
            SCOPED_TRACE(c.what);
            // Taken afresh for each outline, so a leftover is blamed on the one that made it.
            std::vector<unsigned long> before = shown();
            c.draw(1);
            std::vector<unsigned long> drawn = shown();
            // Without this, an overlay that drew nothing would pass the erase check below.
            EXPECT_GT(differing(before, drawn), 20);
            c.draw(0);
            EXPECT_EQ(differing(before, shown()), 0);
        }
        close_window();
    }
}

// Every circle tool follows the pointer as its mode says; the next press
// takes the circle away. In ring mode 2 a press takes the ring's point and
// draws no rubber band.
TEST_F(XOverlays, CircleModesAndRingPointFromPointerEvents)
{
    // From the same drag, mode 0 ends with the centre at the pointer, while modes 1 and 3 keep it
    // at the press.
    const struct {
        int mode;
        int cx, cy;  // centre after the drag from (100, 100) to (130, 60)
    } modes[] = {{0, 130, 60}, {1, 100, 100}, {3, 100, 100}};
    for (int without_pixmap : {0, 1}) {
        SCOPED_TRACE(without_pixmap ? "-nopixmap" : "pixmap");
        show_picture(without_pixmap);
        if (HasFatalFailure()) return;
        for (const auto& m : modes) {
            SCOPED_TRACE(m.mode);
            rb_mode = m.mode;
            ring_mode = 0;
            std::vector<unsigned long> before = shown();
            press(100, 100);
            drag(120, 80);
            // The second motion has to replace the outline of the first, whose radius was about
            // 28; a remnant would show in the comparison after the next press.
            drag(130, 60);
            EXPECT_EQ(rb_circle_x, m.cx);
            EXPECT_EQ(rb_circle_y, m.cy);
            EXPECT_EQ(rb_radius, 50);  // |(30, -40)|
            EXPECT_GT(differing(before, shown()), 20);
            testing::internal::CaptureStdout();
            release(130, 60);
            std::string printed = testing::internal::GetCapturedStdout();
            int px = 0, py = 0;
            // The printed centre is in picture pixels, while rb_circle_x and rb_circle_y are in
            // window pixels. At scale 1 the radius is 50 in both.
            screen_to_pixel(m.cx, m.cy, &px, &py);
            EXPECT_EQ(printed, "Center: " + std::to_string(px) + " " + std::to_string(py) + " Radius: 50.0\n");
            EXPECT_EQ(plot_source, 2);
            testing::internal::CaptureStdout();
            press(200, 150);  // the next gesture erases the circle
            release(200, 150);
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(differing(before, shown()), 0);
        }
        rb_mode = 4;
        ring_mode = 2;
        std::vector<unsigned long> before = shown();
        press(140, 90);
        drag(180, 120);
        // The ring's point is the press position with its fraction kept, and the drag to (180,
        // 120) must not move it.
        double ex = 0, ey = 0;
        screen_to_pixel_exact(140, 90, &ex, &ey);
        EXPECT_EQ(ring_point_x, ex);
        EXPECT_EQ(ring_point_y, ey);
        release(180, 120);
        EXPECT_EQ(differing(before, shown()), 0);
        ring_mode = 0;
        close_window();
    }
}

}  // namespace
