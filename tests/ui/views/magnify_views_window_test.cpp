// The Magnify window's views in the real viewer: the wheel and Button 2 drags
// of the Pixels view, the value labels at high magnification, the Values
// view, the 3-D view with OpenGL (where the server has GLX) and with X
// lines (turned, reset with "r", inverted), a resized window, and the
// magnify box in the image window.
#include <gtest/gtest.h>
// gtest before the X headers (their macros clash with it).
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

constexpr int side = 360;         // image side: the 1800-pixel window shows it at scale 5
constexpr int mode_x = 120;       // the Control window's Magnify mode toggles
constexpr int mode_3d_y = 690, values_y = 810;

struct box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool found() const { return right >= 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double cx() const { return (left + right) / 2.0; }
    double cy() const { return (top + bottom) / 2.0; }
    void add(int x, int y) { left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y); }
};

bool same(const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, 3) == 0; }
bool reddish(const unsigned char* p) { return p[0] > 180 && p[1] < 90 && p[2] < 90; }
bool white(const unsigned char* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }
bool black(const unsigned char* p) { return p[0] < 16 && p[1] < 16 && p[2] < 16; }

// The pixels of c that differ from its corner's colour.
box unlike_corner(const capture& c)
{
    box b;
    const unsigned char* bg = c.at(2, 2);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            if (!same(c.at(x, y), bg)) b.add(x, y);
    return b;
}

int count_if_pixels(const capture& c, int x0, int y0, int x1, int y1, bool (*pred)(const unsigned char*))
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(c.height, y1); y++)
        for (int x = std::max(0, x0); x < std::min(c.width, x1); x++) n += pred(c.at(x, y));
    return n;
}

// Whether the server offers GLX (at depth 24 only, when at_depth_24).
bool server_has_glx(bool at_depth_24)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    int op = 0, ev = 0, er = 0;
    bool has = XQueryExtension(d, "GLX", &op, &ev, &er) && (!at_depth_24 || DefaultDepth(d, DefaultScreen(d)) == 24);
    XCloseDisplay(d);
    return has;
}

void xdotool(const std::string& actions)
{
    std::system(("xdotool " + actions + " >/dev/null 2>&1").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

class XMagnifyViews : public ::testing::Test {
protected:
    viewer v;
    viewer mag;  // the Magnify window, captured by its id
    std::string image, control;
    box marker;  // the image's bright block in the image window

    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        image = qelm_run::run_stem("magviews") + ".raw";
    }
    void TearDown() override
    {
        v.run.stop();
        std::remove(image.c_str());
    }
    // A background of 100 with value at the (2 half + 1)-square block about (x, y).
    void write_image(int x, int y, int half, uint16_t value, int s = side)
    {
        std::vector<uint16_t> data(size_t(s) * s, 100);
        for (int j = y - half; j <= y + half; j++)
            for (int i = x - half; i <= x + half; i++) data[size_t(j) * s + i] = value;
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), long(data.size() * sizeof(uint16_t)));
    }
    // Starts the viewer and finds the block in its image window (or, with
    // find_marker false, keeps the block found by an earlier run of the same image).
    void start(std::vector<std::string> extra = {}, int s = side, bool find_marker = true)
    {
        // The beam-centre cross goes to a corner, out of the way of the block.
        std::vector<std::string> args = {"-no_default_win_pos", "-beam_center_pixels", "20", "20", "-ushort",
                                         "-nx", std::to_string(s), "-ny", std::to_string(s)};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(image);
        ASSERT_TRUE(start_viewer(v, args, "^Qelm - .*magviews.*raw$"));
        control = find_window("^Qelm Control$");
        ASSERT_FALSE(control.empty());
        if (!find_marker) {
            ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
            return;
        }
        capture shown;
        ASSERT_TRUE(wait_for_picture(
            v,
            [&](const capture& c) {
                if (c.width < 1400 || c.height < 1400) return false;
                const unsigned char* bg = c.at(1300, 1300);
                marker = box{};
                for (int y = 300; y < 1500; y++)
                    for (int x = 300; x < 1500; x++)
                        if (!same(c.at(x, y), bg)) marker.add(x, y);
                return marker.found() && marker.width() < 100;
            },
            shown));
    }
    void image_click(int x, int y, int button)
    {
        xdotool("mousemove --window " + v.window + " " + std::to_string(x) + " " + std::to_string(y) + " click " +
                std::to_string(button));
    }
    // Button 3 at (dx, dy) window pixels from the block's centre opens the Magnify window there.
    void open_magnify(int dx = 0, int dy = 0)
    {
        image_click(int(marker.cx()) + dx, int(marker.cy()) + dy, 3);
        mag.window = find_window("^Qelm Magnify$");
        ASSERT_FALSE(mag.window.empty()) << v.run.err();
        mag.run.err_path = v.run.err_path;
    }
    void in_magnify(const std::string& actions) { xdotool("mousemove --window " + mag.window + " " + actions); }
    void control_click(int x, int y)
    {
        xdotool("windowraise " + control + " mousemove --window " + control + " " + std::to_string(x) + " " +
                std::to_string(y) + " click 1");
    }
    testing::AssertionResult wait(const std::function<bool(const capture&)>& ready, capture& shown)
    {
        return wait_for_picture(mag, ready, shown);
    }
    // Waits for the block (the pixels unlike the corner) of the given size; returns it.
    box block_of(int w, int h)
    {
        box b;
        capture shown;
        EXPECT_TRUE(wait([&](const capture& c) { b = unlike_corner(c); return b.found() && b.width() == w && b.height() == h; }, shown))
            << w << "x" << h;
        return b;
    }
};

TEST_F(XMagnifyViews, Button2DragsMoveTheBlockByWholeCellsAndTheWheelKeepsItUnderThePointer)
{
    write_image(170, 200, 0, 60000);
    ASSERT_NO_FATAL_FAILURE(start());
    // Five image pixels right and three down of the block: it shows off centre.
    ASSERT_NO_FATAL_FAILURE(open_magnify(25, 15));
    box b = block_of(8, 8);
    EXPECT_NEAR(b.cx(), 480 - 40, 5);
    EXPECT_NEAR(b.cy(), 480 - 24, 5);
    const struct {
        int drag;   // window pixels to the right
        int moved;  // how far the block goes
    } drags[] = {{40, 40}, {3, 0}, {-40, -40}};
    for (const auto& d : drags) {
        const int x = int(b.cx()), y = int(b.cy());
        in_magnify(std::to_string(x) + " " + std::to_string(y) + " mousedown 2");
        in_magnify(std::to_string(x + d.drag) + " " + std::to_string(y) + " mouseup 2");
        box now;
        capture shown;
        EXPECT_TRUE(wait([&](const capture& c) { now = unlike_corner(c); return now.found() && now.width() == 8 && std::abs(now.cx() - (b.cx() + d.moved)) < 1; }, shown))
            << "drag " << d.drag << ": block at " << now.cx();
        b = now;
    }
    // The wheel over the block doubles the magnification about it.
    const int px = int(b.cx()) + 2, py = int(b.cy()) + 2;
    in_magnify(std::to_string(px) + " " + std::to_string(py) + " click 4");
    box big = block_of(16, 16);
    EXPECT_TRUE(px >= big.left && px <= big.right && py >= big.top && py <= big.bottom)
        << px << "," << py << " not in " << big.left << "," << big.top << " .. " << big.right << "," << big.bottom;
    // And back: the 8-pixel block comes back under the pointer.
    in_magnify(std::to_string(px) + " " + std::to_string(py) + " click 5");
    box small = block_of(8, 8);
    EXPECT_TRUE(px >= small.left && px <= small.right && py >= small.top && py <= small.bottom)
        << px << "," << py << " not in " << small.left << "," << small.top << " .. " << small.right << ","
        << small.bottom;
}

TEST_F(XMagnifyViews, CellsCarryTheirValuesFromMagnification32)
{
    write_image(170, 200, 0, 60000);
    ASSERT_NO_FATAL_FAILURE(start({"-colors", "gray"}));
    ASSERT_NO_FATAL_FAILURE(open_magnify());
    block_of(8, 8);
    auto labelled_cells = [](const capture& c) {
        // At magnification 32 in a 960-pixel window the cells start 16 pixels left of the edge.
        int n = 0;
        for (int j = 2; j < 28; j += 5)
            for (int i = 2; i < 28; i += 5) n += count_if_pixels(c, 32 * i - 16, 32 * j - 16, 32 * i + 16, 32 * j + 16, reddish) > 4;
        return n;
    };
    capture shown;
    in_magnify("480 480 click 4");
    ASSERT_TRUE(wait([&](const capture& c) { return unlike_corner(c).width() == 16; }, shown));
    EXPECT_EQ(labelled_cells(shown), 0) << "labels at magnification 16";
    in_magnify("480 480 click 4");
    EXPECT_TRUE(wait([&](const capture& c) { return labelled_cells(c) == 36; }, shown)) << "no labels at 32 after the wheel";
    // A press in the image window labels at once; a drag labels when it stops.
    image_click(int(marker.cx()) + 10, int(marker.cy()), 3);
    EXPECT_TRUE(wait([&](const capture& c) { return labelled_cells(c) == 36; }, shown));
    in_magnify("480 480 mousedown 2");
    in_magnify("300 480 mouseup 2");
    EXPECT_TRUE(wait([&](const capture& c) { return labelled_cells(c) == 36; }, shown)) << "no labels after the drag";
}

TEST_F(XMagnifyViews, ValuesViewPrintsTheNumbersOnWhite)
{
    write_image(170, 200, 0, 60000);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(open_magnify());
    block_of(8, 8);
    control_click(mode_x, values_y);
    capture shown;
    EXPECT_TRUE(wait(
        [&](const capture& c) {
            const int all = c.width * c.height, ink = count_if_pixels(c, 0, 0, c.width, c.height, black);
            int rows_with_ink = 0;
            for (int y = 0; y < c.height; y += 8) rows_with_ink += count_if_pixels(c, 0, y, c.width, y + 1, black) > 0;
            return count_if_pixels(c, 0, 0, c.width, c.height, white) > all * 7 / 10 && ink > 1000 && rows_with_ink > 20;
        },
        shown));
}

TEST_F(XMagnifyViews, OpenGlPlateauTopIsFourThirdsOfItsPixelsBlock)
{
    if (!server_has_glx(true)) GTEST_SKIP() << "no GLX at depth 24 on this server";
    write_image(170, 200, 4, 1000);
    ASSERT_NO_FATAL_FAILURE(start({"-gl"}));
    ASSERT_NO_FATAL_FAILURE(open_magnify());
    block_of(72, 72);
    control_click(mode_x, mode_3d_y);
    // Seen straight down, the top one unit nearer than the background: 4/3 as large.
    box top = block_of(96, 96);
    EXPECT_NEAR(top.cx(), 480, 6);
    EXPECT_NEAR(top.cy(), 480, 6);
}

// The first OpenGL frame is drawn for the window it is drawn into: after a
// turn, "r" gives exactly the first picture again.
TEST_F(XMagnifyViews, OpenGlFirstFrameIsTheFrameAfterR)
{
    if (!server_has_glx(true)) GTEST_SKIP() << "no GLX at depth 24 on this server";
    write_image(170, 200, 4, 1000);
    ASSERT_NO_FATAL_FAILURE(start({"-gl"}));
    ASSERT_NO_FATAL_FAILURE(open_magnify());
    block_of(72, 72);
    control_click(mode_x, mode_3d_y);
    block_of(96, 96);
    capture first;
    ASSERT_TRUE(wait([&](const capture& c) { return c.width > 0; }, first));
    in_magnify("480 480 mousedown 1");
    in_magnify("640 560 mouseup 1");
    capture turned;
    ASSERT_TRUE(wait([&](const capture& c) { return c.width == first.width && c.rgb != first.rgb; }, turned));
    in_magnify("480 480 key r");
    capture back;
    EXPECT_TRUE(wait([&](const capture& c) { return c.rgb == first.rgb; }, back));
}

TEST_F(XMagnifyViews, XLinesMeshTurnsWithButton1AndComesBackWithR)
{
    // Without GLX "-gl" falls back to the X-lines mesh; with it the X mesh is the default view.
    const bool glx = server_has_glx(false);
    const struct {
        bool inverted;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        write_image(170, 200, 4, 60000);
        std::vector<std::string> args;
        if (!glx) args.push_back("-gl");
        if (c.inverted) args.push_back("-invert_colors");
        // The inverted picture is not searched again: the block lies where the first run found it.
        ASSERT_NO_FATAL_FAILURE(start(args, side, !c.inverted));
        ASSERT_NO_FATAL_FAILURE(open_magnify());
        control_click(mode_x, mode_3d_y);
        bool (*background)(const unsigned char*) = c.inverted ? white : black;
        bool (*lines)(const unsigned char*) = c.inverted ? black : white;
        capture first;
        ASSERT_TRUE(wait(
            [&](const capture& s) {
                const int all = s.width * s.height;
                const int bg = count_if_pixels(s, 0, 0, s.width, s.height, background);
                const int ln = count_if_pixels(s, 0, 0, s.width, s.height, lines);
                return bg > all / 2 && ln > 5000 && bg + ln == all;
            },
            first))
            << "inverted " << c.inverted;
        in_magnify("480 480 mousedown 1");
        in_magnify("640 560 mouseup 1");
        capture turned;
        EXPECT_TRUE(wait([&](const capture& s) { return s.width == first.width && s.rgb != first.rgb; }, turned));
        in_magnify("480 480 key r");
        capture back;
        EXPECT_TRUE(wait([&](const capture& s) { return s.rgb == first.rgb; }, back)) << "inverted " << c.inverted;
        v.run.stop();
        ASSERT_TRUE(wait_no_window("^Qelm Magnify$"));
    }
}

TEST_F(XMagnifyViews, ResizedWindowIsRefilledAboutTheSamePixel)
{
    write_image(170, 200, 0, 60000);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(open_magnify());
    block_of(8, 8);
    xdotool("windowsize " + mag.window + " 1200 720");
    box b;
    capture shown;
    EXPECT_TRUE(wait(
        [&](const capture& c) {
            b = unlike_corner(c);
            return c.width == 1200 && c.height == 720 && b.width() == 8 && b.height() == 8;
        },
        shown));
    EXPECT_NEAR(b.cx(), 600, 5);
    EXPECT_NEAR(b.cy(), 360, 5);
}

TEST_F(XMagnifyViews, TheImageWindowShowsTheRegionAsARedBox)
{
    write_image(170, 200, 0, 60000);
    ASSERT_NO_FATAL_FAILURE(start());
    control_click(430, 168);  // scale 100%
    capture shown;
    box spot;
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            // The 360-pixel picture is centred in the window now.
            const int cx = c.width / 2, cy = c.height / 2;
            const unsigned char* bg = c.at(cx + 100, cy + 100);
            spot = box{};
            for (int y = cy - 150; y < cy + 150; y++)
                for (int x = cx - 150; x < cx + 150; x++)
                    if (!same(c.at(x, y), bg)) spot.add(x, y);
            return spot.found() && spot.width() == 1 && spot.height() == 1;
        },
        shown));
    marker = spot;
    ASSERT_NO_FATAL_FAILURE(open_magnify());
    // The box is drawn on the window itself: the Magnify window must not cover it when it is read.
    xdotool("windowmove " + mag.window + " 1900 0");
    image_click(int(spot.cx()), int(spot.cy()), 3);
    box red;
    EXPECT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            red = box{};  // about the spot: the beam-centre cross is red too
            for (int y = spot.top - 100; y < spot.top + 100; y++)
                for (int x = spot.left - 100; x < spot.left + 100; x++)
                    if (c.inside(x, y) && reddish(c.at(x, y))) red.add(x, y);
            return red.found() && std::abs(red.width() - 121) <= 3 && std::abs(red.height() - 121) <= 3;
        },
        shown))
        << red.width() << "x" << red.height();
    EXPECT_NEAR(red.cx(), spot.cx(), 3);
    EXPECT_NEAR(red.cy(), spot.cy(), 3);
}

}  // namespace
