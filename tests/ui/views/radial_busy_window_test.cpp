// A slow radial profile in the real viewer: an 8192 x 8192 frame with a
// bright ring, averaged by radius out to about 4000 pixels with spline
// interpolation at oversampling 8 (set in the Properties window), several
// seconds of work on an idle machine. While the samples are taken the busy
// indicator is up (the watch cursor over the image window, "Working..." in the
// Control window) and the windows still answer exposures; at the end the
// indicator is down and the Line window shows the profile with the ring's
// peak halfway along.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/ui/dialog_tree.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

constexpr int side = 8192;                  // frame side, pixels: shown at scale 1800 / 8192
constexpr double centre = 4096.3;           // the ring's centre, image pixels
constexpr double ring_radius = 2000;        // image pixels
constexpr int press = 900, release = 1780;  // image-window x of the drag along row 900: radius about 4000

void quiet(const std::string& command) { std::system((command + " >/dev/null 2>&1").c_str()); }

bool dark(const capture& c, int x, int y)
{
    const unsigned char* p = c.at(x, y);
    return p[0] < 80 && p[1] < 80 && p[2] < 80;
}

// The picture of the cursor shown where the pointer is.
std::vector<unsigned long> cursor_picture()
{
    std::vector<unsigned long> pixels;
    if (Display* d = XOpenDisplay(nullptr)) {
        if (XFixesCursorImage* c = XFixesGetCursorImage(d)) {
            pixels.assign(c->pixels, c->pixels + c->width * c->height);
            XFree(c);
        }
        XCloseDisplay(d);
    }
    return pixels;
}

// The window's pixels in the rectangle, read by its id: a quick look where a
// whole capture would take seconds on a busy machine.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }
std::vector<unsigned long> grab(const std::string& window, int x, int y, int w, int h)
{
    std::vector<unsigned long> pixels;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return pixels;
    auto handler = XSetErrorHandler(ignore_x_error);  // a window not shown at that moment gives no pixels
    if (XImage* im = XGetImage(d, Window(std::stoul(window)), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap)) {
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++) pixels.push_back(XGetPixel(im, c, r));
        XDestroyImage(im);
    }
    XSync(d, False);
    XSetErrorHandler(handler);
    XCloseDisplay(d);
    return pixels;
}

// The innermost window at (x, y) of the top window, and its rectangle in the
// top window's pixels.
struct inner_window {
    Window id = 0;
    int x = 0, y = 0, w = 0, h = 0;
};
inner_window window_at(Display* d, const std::string& top, int x, int y)
{
    Window base = Window(std::stoul(top)), at = base, child = 0;
    int cx = x, cy = y;
    while (XTranslateCoordinates(d, base, at, x, y, &cx, &cy, &child) && child) at = child;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, at, &a)) return {};
    inner_window found{at, x - cx, y - cy, a.width, a.height};
    return found;
}

// Paints the window black, as another client may.
void paint_over(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return;
    XGCValues v = {};
    v.foreground = BlackPixel(d, DefaultScreen(d));
    GC gc = XCreateGC(d, w, GCForeground, &v);
    XFillRectangle(d, w, gc, 0, 0, unsigned(a.width), unsigned(a.height));
    XFreeGC(d, gc);
    XSync(d, False);
}

// Asks the window's owner to draw it again.
void expose(Display* d, Window w)
{
    XClearArea(d, w, 0, 0, 0, 0, True);
    XSync(d, False);
}

class XRadialProfile : public testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "times a profile of the plain build";
#endif
        image = qelm_run::run_stem("radial") + ".raw";
        // A floor and a bright ring, as unsigned 16-bit values.
        std::vector<uint16_t> row(side);
        std::ofstream out(image, std::ios::binary);
        for (int y = 0; y < side; y++) {
            for (int x = 0; x < side; x++) {
                double r = std::hypot(x - centre, y - centre) - ring_radius;
                row[size_t(x)] = uint16_t(1000 + 20000 * std::exp(-r * r / (2 * 80.0 * 80.0)));
            }
            out.write(reinterpret_cast<const char*>(row.data()), long(row.size() * sizeof row[0]));
        }
        ASSERT_TRUE(out.good());
    }
    void TearDown() override
    {
        v.run.stop();
        if (!image.empty()) std::remove(image.c_str());
    }

    // Edit, "Properties...": Over Sampling "8 ", Interpolation "Spline" and
    // the radial-average Plot Type, then "Close".
    testing::AssertionResult choose_slow_radial_profile()
    {
        std::string properties = find_window("^Qelm Properties$");
        if (control.empty() || properties.empty()) return testing::AssertionFailure() << "no Control or Properties";
        auto viewable = [&] {
            return command_output("xwininfo -id " + properties).find("IsViewable") != std::string::npos;
        };
        for (int attempt = 0; attempt < 4 && !viewable(); attempt++) {
            quiet("xdotool windowfocus " + control);
            quiet("xdotool windowraise " + control + " mousemove --window " + control + " 222 38 click 1");
            pause(300);
            quiet("xdotool key Down Return");
            for (int i = 0; i < 100 && !viewable(); i++) pause(50);
            if (!viewable()) quiet("xdotool key Escape Escape");
        }
        if (!viewable()) return testing::AssertionFailure() << "the Properties window was not shown";
        pause(300);
        std::vector<node> tree = window_tree(properties);
        // The child of parent nearest to (x, y), as the Properties window's own tests find its rows.
        auto near = [&](int parent, int x, int y) {
            int best = -1, distance = 45 * 45 + 1;
            for (size_t k = 0; k < tree.size(); k++) {
                int d = (tree[k].x - x) * (tree[k].x - x) + (tree[k].y - y) * (tree[k].y - y);
                if (tree[k].parent == parent && d < distance) best = int(k), distance = d;
            }
            return best;
        };
        int board = near(-1, 0, 0), line_section = near(board, 30, 84);
        int choices[] = {child_across(tree, near(line_section, 423, 264), 3),   // Over Sampling "8 "
                         child_across(tree, near(line_section, 423, 159), 2),   // Interpolation "Spline"
                         child_across(tree, near(line_section, 423, 474), 3),   // Plot Type: radial average
                         near(board, 480, 1500)};                               // Close
        for (int k : choices) {
            if (k < 0) return testing::AssertionFailure() << "a Properties control was not found";
            const node& n = tree[size_t(k)];
            quiet("xdotool windowraise " + properties + " mousemove " + std::to_string(n.abs_x + n.w / 2) + " " +
                  std::to_string(n.abs_y + n.h / 2) + " click 1");
            pause(300);
        }
        for (int i = 0; i < 100 && viewable(); i++) pause(50);
        if (viewable()) return testing::AssertionFailure() << "the Properties window stayed open";
        return testing::AssertionSuccess();
    }

    viewer v;
    std::string image, control;
};

TEST_F(XRadialProfile, SlowProfileShowsBusyAnswersExposuresAndEndsWithItsPlot)
{
    ASSERT_TRUE(start_viewer(v, {"-ushort", "-nx", std::to_string(side), "-ny", std::to_string(side), image},
                             "^Qelm - .*radial.*raw$"));
    // The ring is shown 2000 x 1800 / 8192 = 439 window pixels below the
    // centre (where the beam-centre cross is), darker than the floor inside it.
    const int ring_y = press + 439, floor_y = press + 200;
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, [&](const capture& c) {
        return c.inside(1799, 1799) && std::abs(c.gray(press, ring_y) - c.gray(press, floor_y)) > 60;
    }, shown));
    control = find_window("^Qelm Control$");
    ASSERT_TRUE(choose_slow_radial_profile());

    // The idle state: the crosshair over the image, the Control window's
    // bottom band (the busy field) as it is.
    const std::string at = "xdotool mousemove --window " + v.window + " ";
    quiet(at + std::to_string(release) + " " + std::to_string(press));
    pause(300);
    const std::vector<unsigned long> crosshair = cursor_picture();
    std::string info = command_output("xwininfo -id " + control);
    const int band_w = int(last_number(info, "Width: ")), band_y = int(last_number(info, "Height: ")) - 90;
    const std::vector<unsigned long> idle_band = grab(control, 0, band_y, band_w, 90);
    ASSERT_FALSE(crosshair.empty());
    ASSERT_FALSE(idle_band.empty());
    auto cursor_busy = [&] { return cursor_picture() != crosshair; };
    auto field_busy = [&] { return grab(control, 0, band_y, band_w, 90) != idle_band; };
    auto busy = [&] { return cursor_busy() && field_busy(); };

    // Button 1 dragged from the centre out along the row: a circle about the
    // press point, averaged by radius when the button goes up. While the
    // indicator is up the windows answer exposures: the Control window's
    // "Edit" menu button (which only the program draws: the image window's
    // picture is the server's, from its background pixmap), painted over and
    // exposed, is drawn again. Where the profile ends before the test has seen
    // that (a fast machine), the drag is made again: how long a profile takes
    // is the machine's, what it shows while it runs is the program's.
    bool answered_while_busy = false;
    for (int attempt = 0; attempt < 4 && !answered_while_busy; attempt++) {
        bool cleared = false;
        for (int i = 0; i < 1200 && !(cleared = !cursor_busy() && !field_busy()); i++) pause(50);
        ASSERT_TRUE(cleared) << "the busy indicator stayed up";
        quiet(at + std::to_string(press) + " " + std::to_string(press) + " mousedown 1");
        quiet(at + std::to_string((press + release) / 2) + " " + std::to_string(press));
        quiet(at + std::to_string(release) + " " + std::to_string(press) + " mouseup 1");
        bool seen_busy = false;
        for (int i = 0; i < 1200 && !(seen_busy = busy()); i++) pause(50);
        ASSERT_TRUE(seen_busy) << "the busy indicator never came up\n" << v.run.err();
        Display* d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        inner_window edit = window_at(d, control, 222, 38);
        ASSERT_NE(edit.id, 0u);
        const std::vector<unsigned long> before = grab(control, edit.x, edit.y, edit.w, edit.h);
        paint_over(d, edit.id);
        bool painted = grab(control, edit.x, edit.y, edit.w, edit.h) != before;
        expose(d, edit.id);
        XCloseDisplay(d);
        ASSERT_TRUE(painted) << "the button could not be painted over";
        bool redrawn = false;
        for (int i = 0; i < 1200 && !(redrawn = grab(control, edit.x, edit.y, edit.w, edit.h) == before); i++) pause(50);
        ASSERT_TRUE(redrawn) << "the menu bar was not drawn again";
        answered_while_busy = busy();
    }
    EXPECT_TRUE(answered_while_busy) << "every profile ended before its exposure was answered";

    // Then the indicator goes, and the Line window shows the profile: a flat
    // floor with the ring's peak halfway along the radius.
    std::string line = find_window("^Qelm Line$");
    ASSERT_FALSE(line.empty());
    viewer plot;
    plot.window = line;
    plot.run.err_path = v.run.err_path;
    capture drawn;
    int peak_x = -1;
    // The curve's highest point between the y labels (left) and the tick
    // marks along the right edge: the axes, drawn before the curve, leave
    // nothing dark in that band.
    auto finished = [&](const capture& c) {
        if (c.width < 1000 || c.height < 400) return false;
        int best = c.height;
        peak_x = -1;
        for (int x = 200; x < c.width - 40; x++)
            for (int y = 40; y < c.height - 40; y++)
                if (dark(c, x, y)) {
                    if (y < best) best = y, peak_x = x;
                    break;
                }
        return peak_x > 0 && best < c.height / 3;
    };
    ASSERT_TRUE(wait_for_picture(plot, finished, drawn, 240));
    EXPECT_NEAR(double(peak_x) / drawn.width, 0.54, 0.06) << save_png(drawn, test_file_name());
    bool cleared = false;
    for (int i = 0; i < 100 && !(cleared = !cursor_busy() && !field_busy()); i++) pause(100);
    EXPECT_TRUE(cleared) << "the busy indicator stayed up";
}

}  // namespace
