// The Control window of the running viewer on the X server of $DISPLAY: its
// place on screens of several widths, resizing and the window manager's
// close, the colour scheme, inversion and slider on writable and read-only
// visuals (read back from the colour bar), the contrast fields and the colour
// bar's popup menu, and the menus that open every other window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/run_qelm.h"
#include "tests/ui/posted_menus.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace qelm_run;
using namespace xviewer;

std::string sample_path() { return std::string(QELM_SOURCE_DIR) + "/samples/sample.img"; }

struct geometry {
    int x = -1, y = -1, width = 0, height = 0;
    bool viewable = false;
};

geometry window_geometry(const std::string& window)
{
    geometry g;
    std::istringstream in(command_output("xwininfo -id " + window));
    std::string line;
    auto value = [&](const char* key, int* out) {
        size_t at = line.find(key);
        if (at != std::string::npos) *out = std::atoi(line.c_str() + at + std::string(key).size());
    };
    while (std::getline(in, line)) {
        value("Absolute upper-left X:", &g.x);
        value("Absolute upper-left Y:", &g.y);
        value("Width:", &g.width);
        value("Height:", &g.height);
        if (line.find("Map State: IsViewable") != std::string::npos) g.viewable = true;
    }
    return g;
}

int screen_width()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    int w = WidthOfScreen(DefaultScreenOfDisplay(d));
    XCloseDisplay(d);
    return w;
}

int screen_depth()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    int depth = DefaultDepth(d, DefaultScreen(d));
    XCloseDisplay(d);
    return depth;
}

// Raised first: the image window may cover it.
void xdotool(const std::string& window, const std::string& actions)
{
    std::string command = "xdotool windowraise " + window + " mousemove --window " + window + " " + actions;
    std::system((command + " >/dev/null 2>&1").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}
void click(const std::string& window, int x, int y, int button = 1)
{
    xdotool(window, std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}
// Replaces a text field's contents and presses Enter.
void type_into(const std::string& window, int x, int y, const std::string& text)
{
    // Without a window manager the keyboard focus goes where it is put.
    std::system(("xdotool windowfocus " + window + " >/dev/null 2>&1").c_str());
    click(window, x, y);
    std::system("xdotool key End key --repeat 16 BackSpace >/dev/null 2>&1");
    if (!text.empty()) std::system(("xdotool type -- " + shell_word(text) + " >/dev/null 2>&1").c_str());
    std::system("xdotool key Return >/dev/null 2>&1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Where the controls sit in the Control window.
constexpr int heat_x = 120, heat_y = 377, gray_y = 317, rainbow_y = 437;
constexpr int invert_x = 100, invert_y = 535;
constexpr int bar_x = 450, bar_top = 270, bar_middle = 540, bar_bottom = 810;
constexpr int cmax_x = 700, cmax_y = 290, cmin_y = 790;
constexpr int slider_x = 667, slider_y = 541;
constexpr int file_x = 37, view_x = 124, edit_x = 222, help_x = 820;  // the menu bar's cascades

// The error stream written since mark.
std::string err_since(const background_run& run, size_t mark) { return run.err().substr(mark); }

bool becomes_viewable(const std::string& window, bool viewable, double seconds = 10)
{
    for (int i = 0; i < int(seconds * 20); i++) {
        if (window_geometry(window).viewable == viewable) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class XControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }
    // The viewer with its Control window found.
    testing::AssertionResult start(viewer& v, std::vector<std::string> args, std::string& control,
                                   const std::string& prefix = "")
    {
        testing::AssertionResult started = start_viewer(v, args, "^Qelm - ", prefix);
        if (!started) return started;
        control = find_window("^Qelm Control$");
        if (control.empty()) return testing::AssertionFailure() << "no Control window\n" << v.run.err();
        return testing::AssertionSuccess();
    }
};

TEST_F(XControl, PlacedByTheScreenWidth)
{
    const int w = screen_width();
    const struct {
        int screen;  // width the position is computed for, through -win_pos_delta_x
        std::vector<std::string> extra;
        int x, y;
    } cases[] = {
        {3840, {}, 1098, 93}, {1920, {}, 3, 93},  // -822 would be out of sight
        {2742, {}, 1131, 93},  {3840, {"-win_pos_delta_y", "5"}, 1098, 99},
        {3840, {"-win_pos_delta_y", "-95"}, 1098, 177}, {3840, {"-no_default_win_pos"}, 1131, 177},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-win_pos_delta_x", std::to_string(c.screen - w)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        background_run run;
        start_qelm(run, args);
        std::string control = find_window("^Qelm Control$");
        ASSERT_FALSE(control.empty()) << run.err();
        // The shell shows at its resource position first and is moved to the
        // computed one after; a window found at once may not have moved yet.
        geometry g;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(start_seconds);;
             std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
            g = window_geometry(control);
            if ((g.x == c.x && g.y == c.y) || std::chrono::steady_clock::now() >= end) break;
        }
        EXPECT_EQ(g.x, c.x) << c.screen;
        EXPECT_EQ(g.y, c.y) << c.screen;
        EXPECT_EQ(g.width, 867);
        EXPECT_EQ(g.height, 1527);
        // The next case must not find this run's window.
        run.stop();
        ASSERT_TRUE(wait_no_window("^Qelm Control$"));
    }
}

TEST_F(XControl, ResizedTheMessageAreaFollowsAndClosingOnlyHides)
{
    viewer v;
    std::string control;
    ASSERT_TRUE(start(v, {"-no_default_win_pos", sample_path()}, control));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
    std::system(("xdotool windowsize " + control + " 1002 1701 >/dev/null 2>&1").c_str());
    // The message area (white) reaches to 12 pixels from the right edge less
    // its scroll bar, and to 66 pixels above the bottom.
    auto grown = [](const capture& c) {
        if (c.width != 1002 || c.height != 1701) return false;
        const unsigned char* inside = c.at(1002 - 12 - 51 - 20, 1701 - 66 - 20);
        const unsigned char* below = c.at(1002 - 12 - 51 - 20, 1701 - 66 + 20);
        return inside[0] > 250 && inside[1] > 250 && inside[2] > 250 && !(below[2] > 250);
    };
    capture shown;
    viewer control_view;
    control_view.window = control;
    control_view.run.err_path = v.run.err_path;
    EXPECT_TRUE(wait_for_picture(control_view, grown, shown));

    send_close(control);
    EXPECT_TRUE(becomes_viewable(control, false));
    EXPECT_EQ(v.run.exit_status(0.5), -1000) << v.run.err();  // still running
}


// The Control window as a viewer whose window is the Control window.
struct control_capture {
    viewer v;
    explicit control_capture(const std::string& window, const background_run& run)
    {
        v.window = window;
        v.run.err_path = run.err_path;
    }
};

bool dark(const unsigned char* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; }
bool light(const unsigned char* p) { return p[0] > 215 && p[1] > 215 && p[2] > 215; }
bool reddish(const unsigned char* p) { return p[0] > p[2] + 100 && p[0] > 100; }

TEST_F(XControl, SchemeInversionAndSliderOnTheVisualsOwnPath)
{
    const bool writable = screen_depth() == 8;
    viewer v;
    std::string control;
    ASSERT_TRUE(start(v, {"-no_default_win_pos", "-debug", sample_path()}, control));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
    control_capture bar(control, v.run);
    capture shown;

    size_t mark = v.run.err().size();
    click(control, heat_x, heat_y);
    auto heat = [](const capture& c) {
        return dark(c.at(bar_x, bar_bottom)) && light(c.at(bar_x, bar_top)) && reddish(c.at(bar_x, bar_middle));
    };
    ASSERT_TRUE(wait_for_picture(bar.v, heat, shown));
    std::string err = err_since(v.run, mark);
    if (writable) {
        EXPECT_NE(err.find("XStoreColors2\n"), std::string::npos) << err;
        EXPECT_NE(err.find("XStoreColors5\n"), std::string::npos) << err;
        EXPECT_EQ(err.find("Called redraw_image."), std::string::npos) << err;
    } else {
        EXPECT_NE(err.find("RD5\n"), std::string::npos) << err;
        EXPECT_NE(err.find("Called redraw_image."), std::string::npos) << err;
    }

    // Pressed and released outside the toggle: the ramp turns all the same.
    mark = v.run.err().size();
    xdotool(control, std::to_string(invert_x) + " " + std::to_string(invert_y) + " mousedown 1");
    xdotool(control, "700 1300 mouseup 1");
    auto inverted = [](const capture& c) { return light(c.at(bar_x, bar_bottom)) && dark(c.at(bar_x, bar_top)); };
    ASSERT_TRUE(wait_for_picture(bar.v, inverted, shown));
    err = err_since(v.run, mark);
    EXPECT_NE(err.find(writable ? "XStoreColors7\n" : "RD6\n"), std::string::npos) << err;

    mark = v.run.err().size();
    xdotool(control, std::to_string(slider_x) + " " + std::to_string(slider_y) + " mousedown 1");
    xdotool(control, std::to_string(slider_x) + " " + std::to_string(slider_y - 120) + " mouseup 1");
    ASSERT_TRUE(wait_for_err(v.run, writable ? "XStoreColors1\n" : "RD1 Calling redraw_image\n", 1, start_seconds));
    err = err_since(v.run, mark);
    if (writable) {
        EXPECT_EQ(err.find("Called redraw_image."), std::string::npos) << err;
    }
    EXPECT_EQ(v.run.exit_status(0.1), -1000) << v.run.err();
}

// A 512 x 64 ramp of values 100 + x (2-byte raw) in a viewer without a window manager.
std::string write_ramp(const char* name, int first)
{
    std::string path = qelm_run::run_stem(name);  // its own file: the depth runs run the same test
    std::ofstream out(path, std::ios::binary);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 512; x++) {
            uint16_t v = uint16_t(first + x);
            out.write(reinterpret_cast<const char*>(&v), 2);
        }
    return path;
}

TEST_F(XControl, TypedLimitsRedrawAndStrangeNumbersKeepItRunning)
{
    std::string ramp = write_ramp("qelm_ramp.raw", 100);
    viewer v;
    std::string control;
    ASSERT_TRUE(start(v, {"-no_default_win_pos", "-ushort", "-nx", "512", "-ny", "64", ramp}, control));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
    // Gray: the last colour is black. Column x of the ramp holds 100 + x.
    const double scale = 1800.0 / 512;
    auto column = [&](const capture& c, int x) { return c.gray(int((x + 0.5) * scale), 900); };
    type_into(control, cmax_x, cmax_y, "200");
    auto limited = [&](const capture& c) {
        return c.inside(1799, 1799) && column(c, 110) < 20 && column(c, 400) < 20 && column(c, 50) > 40;
    };
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, limited, shown));
    // A field holding no number is refused: the maximum in force stays in the
    // picture and comes back into the field.
    auto field_ink = [&]() {
        const capture c = capture_window(control);
        int dark = 0;
        for (int y = cmax_y - 26; y < cmax_y + 26 && y < c.height; y++)
            for (int x = cmax_x - 94; x < cmax_x + 120 && x < c.width; x++) dark += c.gray(x, y) < 100;
        return dark;
    };
    const int ink_of_200 = field_ink();
    EXPECT_GT(ink_of_200, 100);
    int refusals = 0;
    // Nor is a number no image value can be, which once flattened the picture.
    // The pointer waits in the screen's corner, off the picture, while it is read.
    const screen_size screen = default_screen_size();
    const std::string corner = "xdotool mousemove " + std::to_string(screen.width - 2) + " " +
                               std::to_string(screen.height - 2) + " >/dev/null 2>&1";
    std::system(corner.c_str());
    const capture at_200 = settled_picture(v);
    for (const char* text : {"", "abc", "nan", "inf", "1e999", "-1e30", "99999999999"}) {
        type_into(control, cmax_x, cmax_y, text);
        const std::string said = std::string("Contrast maximum \"") + text +
                                 "\" refused: a number from -2147483648 to 2147483647. It stays 200.";
        EXPECT_TRUE(wait_for_err(v.run, said, 1, 30)) << v.run.err();
        EXPECT_TRUE(wait_for_err(v.run, " refused: a number from -2147483648 to 2147483647.", ++refusals, 30));
        std::system(corner.c_str());
        EXPECT_TRUE(same_picture(settled_picture(v), at_200)) << text << ": " << save_png(capture_window(v.window), test_file_name());
        // The field is drawn again after the message is out: wait for it.
        int ink = field_ink();
        for (int i = 0; i < 150 && std::abs(ink - ink_of_200) > ink_of_200 / 4; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ink = field_ink();
        }
        EXPECT_NEAR(ink, ink_of_200, ink_of_200 / 4) << "the field shows 200 again after \"" << text << "\"";
    }
    // The same in the minimum's field.
    for (const char* text : {"-inf", "-1e999", "1e30"}) {
        type_into(control, cmax_x, cmin_y, text);
        EXPECT_TRUE(wait_for_err(v.run, std::string("Contrast minimum \"") + text + "\" refused", 1, 30)) << v.run.err();
        std::system(corner.c_str());
        EXPECT_TRUE(same_picture(settled_picture(v), at_200)) << text;
    }
    // A minimum above the maximum stays as typed; the picture and the bar survive it.
    type_into(control, cmax_x, cmax_y, "200");
    type_into(control, cmax_x, cmin_y, "500");
    EXPECT_EQ(v.run.exit_status(0.3), -1000) << v.run.err();
    shown = capture_window(v.window);
    EXPECT_FALSE(shown.empty());
    std::remove(ramp.c_str());
}


// Posts the menu of the cascade at x on the menu bar and chooses an item by
// the keyboard: downs steps from the first item, right opens its submenu.
void choose(const std::string& control, int x, int downs, bool right = false)
{
    std::system(("xdotool windowfocus " + control + " >/dev/null 2>&1").c_str());
    click(control, x, 38);
    std::string keys = "xdotool key";
    for (int i = 0; i < downs; i++) keys += " Down";
    if (right) keys += " Right";
    std::system((keys + " Return >/dev/null 2>&1").c_str());
}

// Chooses the item until window shows: on a loaded machine the keys can
// arrive before the menu is posted and go nowhere; the menu is then closed
// and chosen again.
bool choose_until_shown(const std::string& control, int x, int downs, bool right, const std::string& window)
{
    for (int attempt = 0; attempt < 4; attempt++) {
        choose(control, x, downs, right);
        if (becomes_viewable(window, true)) return true;
        std::system("xdotool key Escape Escape >/dev/null 2>&1");
    }
    return false;
}

TEST_F(XControl, EveryMenuItemShowsItsWindowOnce)
{
    viewer v;
    std::string control;
    ASSERT_TRUE(start(v, {"-no_default_win_pos", sample_path()}, control));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
    const struct {
        int x, downs;
        bool right;
        const char* window;
    } items[] = {
        {file_x, 0, false, "Qelm Load"},         {file_x, 1, false, "Qelm Save"},  {view_x, 0, true, "Qelm Line"},
        {view_x, 1, false, "Qelm Info"}, {view_x, 2, false, "Qelm Predictions"}, {view_x, 3, false, "Qelm Statistics"},
        {edit_x, 0, false, "Qelm Settings"},     {edit_x, 1, false, "Qelm Properties"}, {edit_x, 2, false, "Qelm Background"},
    };
    for (const auto& item : items) {
        std::string name = std::string("^") + item.window + "$";
        std::string window = find_window(name);
        ASSERT_FALSE(window.empty()) << item.window;
        ASSERT_FALSE(window_geometry(window).viewable) << item.window;
        for (int twice = 0; twice < 2; twice++) {
            EXPECT_TRUE(choose_until_shown(control, item.x, item.downs, item.right, window)) << item.window;
        }
        EXPECT_EQ(command_output("xdotool search --name " + shell_word(name) + " | wc -l"), "1") << item.window;
    }
    // Each of the thirteen help topics shows the Help window, closed before the next.
    std::string help = find_window("^Qelm Help$");
    ASSERT_FALSE(help.empty());
    for (int topic = 0; topic < 13; topic++) {
        EXPECT_TRUE(choose_until_shown(control, help_x, topic, false, help)) << topic;
        send_close(help);
        EXPECT_TRUE(becomes_viewable(help, false)) << topic;
    }
    EXPECT_EQ(v.run.exit_status(0.1), -1000);
    int status = -1000;
    for (int attempt = 0; attempt < 4 && status == -1000; attempt++) {
        choose(control, file_x, 2);  // Exit...
        status = v.run.exit_status(15);
        if (status == -1000) std::system("xdotool key Escape Escape >/dev/null 2>&1");
    }
    EXPECT_EQ(status, 1) << v.run.err();
}


// A 64 x 64 image (4-byte raw) of 100 with an overloaded square in the
// middle and an underloaded frame 8 pixels wide.
std::string write_loads(const char* name)
{
    std::string path = qelm_run::run_stem(name);  // its own file: the depth runs run the same test
    std::ofstream out(path, std::ios::binary);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            bool frame = x < 8 || y < 8 || x >= 56 || y >= 56, square = x >= 24 && x < 40 && y >= 24 && y < 40;
            int32_t v = frame ? -5 : square ? 70000 : 100;
            out.write(reinterpret_cast<const char*>(&v), 4);
        }
    return path;
}

enum class hue { red, green, blue, yellow };
bool is(const unsigned char* p, hue h)
{
    bool r = p[0] > 200, g = p[1] > 200, b = p[2] > 200, r0 = p[0] < 60, g0 = p[1] < 60, b0 = p[2] < 60;
    switch (h) {
    case hue::red: return r && g0 && b0;
    case hue::green: return r0 && g && b0;
    case hue::blue: return r0 && g0 && b;
    case hue::yellow: return r && g && b0;
    }
    return false;
}

TEST_F(XControl, OverloadsAndUnderloadsInTheSchemesOwnColours)
{
    std::string image = write_loads("qelm_loads.raw");
    const double scale = 1800.0 / 64;
    auto shows = [&](hue square, hue frame) {
        return [=](const capture& c) {
            return c.inside(1799, 1799) && is(c.at(int(32 * scale), int(32 * scale)), square) &&
                   is(c.at(int(3 * scale), int(32 * scale)), frame);
        };
    };
    const struct {
        const char* scheme;
        int toggle_y;
        hue square, frame;
    } schemes[] = {{"heat", heat_y, hue::blue, hue::green},
                   {"rainbow", rainbow_y, hue::green, hue::yellow},
                   {"gray", gray_y, hue::yellow, hue::red}};
    // Each scheme from the start; from Heat, each of them pressed in turn.
    for (const auto& start_scheme : schemes) {
        viewer v;
        std::string control;
        ASSERT_TRUE(start(v,
                          {"-no_default_win_pos", "-no_qelm_beam_center", "-show_underload", "-colors",
                           start_scheme.scheme, "-int", "-nx", "64", "-ny", "64", image},
                          control));
        capture shown;
        EXPECT_TRUE(wait_for_picture(v, shows(start_scheme.square, start_scheme.frame), shown, 20))
            << start_scheme.scheme;
        if (start_scheme.toggle_y != heat_y) continue;
        for (const auto& pressed : {schemes[1], schemes[2], schemes[0]}) {
            click(control, heat_x, pressed.toggle_y);
            EXPECT_TRUE(wait_for_picture(v, shows(pressed.square, pressed.frame), shown, 20)) << pressed.scheme;
        }
    }
    std::remove(image.c_str());
}


TEST_F(XControl, DisplayScaleSelector)
{
    // A 1024 x 1024 ramp of values x (2-byte raw): white at the left, dark at the right.
    std::string ramp = qelm_run::run_stem("ramp1024");
    {
        std::vector<uint16_t> row(1024);
        for (int x = 0; x < 1024; x++) row[size_t(x)] = uint16_t(x);
        std::ofstream out(ramp, std::ios::binary);
        for (int y = 0; y < 1024; y++) out.write(reinterpret_cast<const char*>(row.data()), 2048);
    }
    constexpr int scale_y = 168;
    const struct {
        int x;
        int width;  // of the picture; 1800 fills the window
    } toggles[] = {{136, 256}, {278, 512}, {430, 1024}, {566, 1800}};
    viewer v;
    std::string control;
    ASSERT_TRUE(start(v, {"-no_default_win_pos", "-no_qelm_beam_center", "-ushort", "-nx", "1024", "-ny", "1024", ramp},
                      control));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
    for (const auto& t : toggles) {
        click(control, t.x, scale_y);
        // Centred: the dark right edge of the picture at 900 + width / 2.
        int edge = 900 + t.width / 2;
        auto scaled = [&](const capture& c) {
            if (!c.inside(1799, 1799)) return false;
            bool inside = c.gray(edge - 6, 900) < 140;
            bool outside = edge + 6 >= 1800 || c.gray(edge + 6, 900) > 200;
            return inside && outside;
        };
        capture shown;
        EXPECT_TRUE(wait_for_picture(v, scaled, shown, 20)) << t.width;
    }
    std::remove(ramp.c_str());

    // Before any image every toggle only sets the scale.
    viewer empty;
    ASSERT_TRUE(start(empty, {"-no_default_win_pos"}, control));
    for (const auto& t : toggles) click(control, t.x, scale_y);
    EXPECT_EQ(empty.run.exit_status(0.3), -1000) << empty.run.err();
}

bool menu_posted_within(double seconds)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        if (!posted_menus().empty()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

// Posts the colour bar's popup with Button 3 and clicks its item at index
// until the Control window shows ready: on a loaded machine a click can come
// before the menu is up; a menu left posted is closed before the next try.
template <class Ready>
testing::AssertionResult choose_popup_item(const std::string& control, const background_run& run, size_t index,
                                           Ready ready)
{
    control_capture window(control, run);
    capture shown;
    for (int attempt = 0; attempt < 4; attempt++) {
        click(control, bar_x, bar_middle, 3);
        if (!menu_posted_within(10)) continue;
        std::vector<Window> items = menu_items(posted_menus().front());
        if (items.size() != 2) return testing::AssertionFailure() << items.size() << " items in the popup";
        std::system(("xdotool mousemove --window " + std::to_string(items[index]) + " 60 25 click 1 >/dev/null 2>&1")
                        .c_str());
        if (wait_for_picture(window.v, ready, shown, 10)) return testing::AssertionSuccess();
        if (!posted_menus().empty()) std::system("xdotool key Escape >/dev/null 2>&1");
    }
    return testing::AssertionFailure() << "the popup's item " << index << " never took effect\n" << run.err();
}

// The usual width in pixels of the text strokes in the contrast field at
// field_y (0 when it is empty): wider in the bold interface font than in the
// medium one. The one-pixel text cursor does not count.
int stroke_width(const capture& c, int field_y)
{
    std::vector<int> runs(64);
    for (int y = field_y - 25; y < field_y + 25; y++) {
        int run = 0;
        for (int x = cmax_x - 94; x < cmax_x + 120; x++) {
            bool ink = c.inside(x, y) && dark(c.at(x, y));
            if (ink) run++;
            if ((!ink || x + 1 == cmax_x + 120) && run) {
                if (run >= 2 && run < 64) runs[size_t(run)]++;
                run = 0;
            }
        }
    }
    int usual = 0;
    for (int width = 2; width < 64; width++)
        if (runs[size_t(width)] > runs[size_t(usual)]) usual = width;
    return usual;
}

TEST_F(XControl, OnlyButtonThreePostsThePopupAndFixedLimitsOutlastTheNextImage)
{
    std::string first = write_ramp("qelm_autoload_low.raw", 100), second = write_ramp("qelm_autoload_high.raw", 2000);
    std::string status = qelm_run::run_stem("qelm_status");
    auto announce = [&](int counter, const std::string& path) {
        std::ofstream(status) << counter << " " << path << "\n";
    };
    announce(1, first);
    viewer v;
    std::string control;
    ASSERT_TRUE(start(v, {"-no_default_win_pos", "-autoload", "-ushort", "-nx", "512", "-ny", "64"}, control,
                      "XFORMSTATUSFILE=" + shell_word(status)));
    // Gray: the first colour is white, the last black. Column x of an image holds first + x.
    const double scale = 1800.0 / 512;
    auto column = [&](const capture& c, int x) { return c.gray(int((x + 0.5) * scale), 900); };
    auto own_limits = [&](const capture& c) {
        return c.inside(1799, 1799) && column(c, 30) > column(c, 480) + 100;
    };
    auto past_the_maximum = [&](const capture& c) {
        return c.inside(1799, 1799) && column(c, 30) < 20 && column(c, 480) < 20;
    };
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, own_limits, shown));
    const int medium = stroke_width(capture_window(control), cmax_y);
    ASSERT_GT(medium, 0);
    auto both_fields = [&](auto test) {
        return [=](const capture& c) { return test(stroke_width(c, cmax_y)) && test(stroke_width(c, cmin_y)); };
    };
    auto bold = both_fields([=](int stroke) { return stroke > medium; });
    auto not_bold = both_fields([=](int stroke) { return stroke == medium; });

    for (int button : {1, 2}) click(control, bar_x, bar_middle, button);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(posted_menus().empty()) << "posted by another button";

    ASSERT_TRUE(choose_popup_item(control, v.run, 0, bold));  // "Fix Contrast "
    announce(2, second);
    ASSERT_TRUE(wait_for_err(v.run, "Auto Loading: ", 2, start_seconds)) << v.run.err();
    // Every value of the new image lies above the first image's maximum.
    EXPECT_TRUE(wait_for_picture(v, past_the_maximum, shown));
    EXPECT_TRUE(bold(capture_window(control)));

    ASSERT_TRUE(choose_popup_item(control, v.run, 1, not_bold));  // "Auto "
    announce(3, second);
    ASSERT_TRUE(wait_for_err(v.run, "Auto Loading: ", 3, start_seconds)) << v.run.err();
    EXPECT_TRUE(wait_for_picture(v, own_limits, shown));
    for (const std::string& path : {first, second, status}) std::remove(path.c_str());
}

TEST_F(XControl, AutoloadGreysLoadOnlyWhileItFollowsAStatusFile)
{
    std::string status = qelm_run::run_stem("qelm_status");
    std::ofstream(status) << "0 nothing_yet.img\n";
    const struct {
        std::string environment;
        const char* first_item;  // the window the File menu's first choosable item shows
        const char* notice;      // written once the first load has looked for the status file
    } cases[] = {{"-u XFORMSTATUSFILE", "Qelm Load", "XFORMSTATUSFILE not set"},
                 {"XFORMSTATUSFILE=" + shell_word(status), "Qelm Save", ""}};
    for (const auto& c : cases) {
        background_run run;  // no image is loaded, so the image window keeps its first title
        start_qelm(run, {"-no_default_win_pos", "-autoload", sample_path()}, c.environment);
        std::string control = find_window("^Qelm Control$");
        ASSERT_FALSE(control.empty()) << run.err();
        if (*c.notice) {
            ASSERT_TRUE(wait_for_err(run, c.notice, 1, start_seconds)) << run.err();
        }
        std::string load = find_window("^Qelm Load$"), shown = find_window(std::string("^") + c.first_item + "$");
        ASSERT_FALSE(load.empty());
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(choose_until_shown(control, file_x, 0, false, shown)) << c.environment;
        if (shown != load) {
            EXPECT_FALSE(window_geometry(load).viewable) << c.environment;
        }
    }
    std::remove(status.c_str());
}

TEST_F(XControl, ValuesGreysTheMagnificationRow)
{
    viewer v;
    std::string control;
    ASSERT_TRUE(start(v, {"-no_default_win_pos", sample_path()}, control));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
    constexpr int mode_x = 120, mode_3d_y = 690, pixels_y = 750, values_y = 810;
    // The magnification radio box, inside its frame.
    constexpr int row_x = 36, row_y = 888, row_w = 786, row_h = 84;
    auto row = [&](const capture& c) {
        std::vector<unsigned char> pixels;
        for (int y = row_y; y < row_y + row_h; y++)
            pixels.insert(pixels.end(), c.at(row_x, y), c.at(row_x + row_w, y));
        return pixels;
    };
    auto ink = [&](const capture& c) {
        int n = 0;
        for (int y = row_y; y < row_y + row_h; y++)
            for (int x = row_x; x < row_x + row_w; x++) n += dark(c.at(x, y));
        return n;
    };
    control_capture window(control, v.run);
    const capture usable = capture_window(control);
    ASSERT_TRUE(usable.inside(row_x + row_w, row_y + row_h));
    const int usable_ink = ink(usable);
    // Greyed labels are stippled: much of their black is gone.
    capture shown;
    for (int y : {values_y, pixels_y, values_y, mode_3d_y}) {
        click(control, mode_x, y);
        bool greyed = y == values_y;
        EXPECT_TRUE(wait_for_picture(
            window.v, [&](const capture& c) { return greyed ? ink(c) < usable_ink * 9 / 10 : row(c) == row(usable); },
            shown, 20))
            << y;
    }
}

}  // namespace
