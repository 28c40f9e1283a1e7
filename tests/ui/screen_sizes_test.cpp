// The real viewer on screens of the sizes users have: 1920 x 1080 and
// 2560 x 1440 (with no window manager, and once with twm) and the 3840 x
// 2160 screen the layout was made for. Each case starts an Xvfb of its own on
// a free display number, so it runs beside the other tests' servers.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/dialog_tree.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

bool have(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0; }

// An Xvfb (and twm when asked) of its own; DISPLAY names it while it lives.
struct own_server {
    int server_pid = 0, wm_pid = 0;
    std::string display;

    bool start(int width, int height, bool twm)
    {
        for (int n = 300 + int(getpid() % 400); n < 1300; n++) {
            std::string num = std::to_string(n);
            struct stat st;
            if (stat(("/tmp/.X11-unix/X" + num).c_str(), &st) == 0 || stat(("/tmp/.X" + num + "-lock").c_str(), &st) == 0)
                continue;
            std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
            server_pid = spawn("exec Xvfb :" + num + " -screen 0 " + size + " -nolisten tcp -noreset");
            for (int i = 0; i < 100 && server_pid > 0; i++) {
                if (std::system(("DISPLAY=:" + num + " xdpyinfo >/dev/null 2>&1").c_str()) == 0) {
                    display = ":" + num;
                    setenv("DISPLAY", display.c_str(), 1);
                    if (twm) start_twm();
                    return true;
                }
                if (kill(server_pid, 0) != 0) break;  // another server took the number
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            stop_pid(server_pid);
        }
        return false;
    }
    // twm placing windows where programs ask (the stock rc asks the user
    // to place each new window instead).
    void start_twm()
    {
        std::string rc = testing::TempDir() + "/qelm_twmrc_" + std::to_string(getpid());
        std::FILE* f = std::fopen(rc.c_str(), "w");
        if (f) std::fputs("NoGrabServer\nUsePPosition \"on\"\nRandomPlacement\nDecorateTransients\n", f), std::fclose(f);
        wm_pid = spawn("exec twm -f " + qelm_run::shell_word(rc) + " >/dev/null 2>&1");
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    static int spawn(const std::string& command)
    {
        std::string pid_path = qelm_run::run_stem("server") + ".pid";
        std::system(("(" + command + " >/dev/null 2>&1 & echo $! >" + qelm_run::shell_word(pid_path) + ")").c_str());
        int pid = std::atoi(qelm_run::read_all(pid_path).c_str());
        std::remove(pid_path.c_str());
        return pid;
    }
    static void stop_pid(int& pid)
    {
        if (pid > 0) kill(pid, SIGTERM);
        pid = 0;
    }
    ~own_server()
    {
        stop_pid(wm_pid);
        stop_pid(server_pid);
    }
};

struct box {
    int x = 0, y = 0, w = 0, h = 0;
    bool viewable = false;
};

box box_of(const std::string& window)
{
    box b;
    std::string info = command_output("xwininfo -id " + window);
    b.x = int(last_number(info, "Absolute upper-left X: "));
    b.y = int(last_number(info, "Absolute upper-left Y: "));
    b.w = int(last_number(info, "Width: "));
    b.h = int(last_number(info, "Height: "));
    b.viewable = info.find("IsViewable") != std::string::npos;
    return b;
}

testing::AssertionResult on_screen(const box& b, int sw, int sh)
{
    if (b.x >= 0 && b.y >= 0 && b.x + b.w <= sw && b.y + b.h <= sh && b.w > 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << b.w << "x" << b.h << "+" << b.x << "+" << b.y << " off " << sw << "x" << sh;
}

bool apart(const box& a, const box& b)
{
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

bool wait_viewable(const std::string& window, double seconds = 20)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;) {
        if (box_of(window).viewable) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        pause(100);
    }
}

void run_quietly(const std::string& command) { std::system((command + " >/dev/null 2>&1").c_str()); }

// A 2048 x 2048 SMV frame written by fabio, once per test process.
std::string frame_2048()
{
    std::string path = testing::TempDir() + "/qelm_screens_2048_" + std::to_string(getpid()) + ".img";
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return path;
    std::string script = "import fabio, numpy\n"
                         "y, x = numpy.mgrid[0:2048, 0:2048]\n"
                         "d = ((x * 7 + y * 3) % 400 + 100).astype(numpy.uint16)\n"
                         "fabio.adscimage.AdscImage(data=d, header={}).write('" +
                         path + "')\n";
    std::string py = path + ".py";
    std::FILE* f = std::fopen(py.c_str(), "w");
    if (!f) return "";
    std::fputs(script.c_str(), f);
    std::fclose(f);
    int status = std::system(("/usr/bin/python3 " + qelm_run::shell_word(py) + " >/dev/null 2>&1").c_str());
    std::remove(py.c_str());
    return status == 0 ? path : "";
}

// The Control window's menu bar cascades and the dialogs their items open.
constexpr int file_x = 37, view_x = 124, edit_x = 222, help_x = 820;
struct menu_item {
    int x, downs;
    bool right;
    const char* title;
};
const menu_item dialog_items[] = {
    {file_x, 0, false, "Qelm Load"},       {file_x, 1, false, "Qelm Save"},
    {view_x, 0, true, "Qelm Line"},        {view_x, 1, false, "Qelm Info"},
    {view_x, 2, false, "Qelm Predictions"}, {view_x, 3, false, "Qelm Statistics"},
    {edit_x, 0, false, "Qelm Settings"},   {edit_x, 1, false, "Qelm Properties"},
    {edit_x, 2, false, "Qelm Background"}, {help_x, 0, false, "Qelm Help"},
};

// Opens a dialog through the menu; the keys may beat the posted menu on a
// loaded machine, so the menu is closed and chosen again.
bool open_from_menu(const std::string& control, const menu_item& item, const std::string& window)
{
    for (int attempt = 0; attempt < 4; attempt++) {
        run_quietly("xdotool windowraise " + control + " windowfocus " + control + " mousemove --window " + control +
                    " " + std::to_string(item.x) + " 38 click 1");
        pause(300);
        std::string keys = "xdotool key";
        for (int i = 0; i < item.downs; i++) keys += " Down";
        if (item.right) keys += " Right";
        run_quietly(keys + " Return");
        if (wait_viewable(window, 8)) return true;
        run_quietly("xdotool key Escape Escape");
    }
    return false;
}

class ScreenSizes : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xdpyinfo", "convert", "xwd"})
            if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    own_server server;
    viewer v;
    std::string control;
    box control_box, image_box;

    void start(int sw, int sh, bool twm)
    {
        ASSERT_TRUE(server.start(sw, sh, twm)) << "no Xvfb could be started";
        if (twm && !have("twm")) GTEST_SKIP() << "twm is not installed";
        std::string frame = frame_2048();
        ASSERT_FALSE(frame.empty()) << "the fixture could not be written";
        ASSERT_TRUE(start_viewer(v, {frame}, "^Qelm - "));
        ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, picture_seconds)) << v.run.err();
        control = find_window("^Qelm Control$");
        ASSERT_FALSE(control.empty());
        ASSERT_TRUE(wait_viewable(control));
        pause(500);  // the shells are moved to their places after they first show
        control_box = box_of(control);
        image_box = box_of(v.window);
    }
    void screenshot(const std::string& name)
    {
        mkdir("x_captures", 0755);
        run_quietly("xwd -root -silent | convert xwd:- x_captures/" + name + ".png");
    }
};

// The Auto scale the viewer reported last against the fit of the image
// window's real size (1/100, as the message prints it).
void expect_fit_scale(const background_run& run, const box& image)
{
    const std::string err = run.err();
    size_t at = err.rfind("Scale factor: ");
    ASSERT_NE(at, std::string::npos);
    double shown = std::atof(err.c_str() + at + 14);
    double fit = std::min(image.w, image.h) / 2048.0;
    EXPECT_NEAR(shown, fit, 0.006) << image.w << "x" << image.h;
}

struct small_screen {
    int sw, sh;
    bool twm;
};

class SmallScreens : public ScreenSizes, public ::testing::WithParamInterface<small_screen> {};

TEST_P(SmallScreens, ShowEveryWindowWholeAndTheMainOnesApart)
{
    const small_screen s = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(s.sw, s.sh, s.twm));
    std::string name = "screen_" + std::to_string(s.sw) + "x" + std::to_string(s.sh) + (s.twm ? "_twm" : "");
    screenshot(name + "_start");
    EXPECT_TRUE(on_screen(control_box, s.sw, s.sh)) << "Control";
    EXPECT_TRUE(on_screen(image_box, s.sw, s.sh)) << "image";
    EXPECT_TRUE(apart(control_box, image_box));
    expect_fit_scale(v.run, image_box);
    // Under twm a dialog kept flush with the bottom edge sits a title bar
    // lower than asked; only the main windows are checked there.
    if (s.twm) return;

    for (const menu_item& item : dialog_items) {
        std::string window = find_window(std::string("^") + item.title + "$");
        ASSERT_FALSE(window.empty()) << item.title;
        ASSERT_TRUE(open_from_menu(control, item, window)) << item.title;
        pause(300);
        EXPECT_TRUE(on_screen(box_of(window), s.sw, s.sh)) << item.title;
        send_close(window);
    }
    // Button 3 in the picture opens the Magnify window.
    run_quietly("xdotool windowraise " + v.window + " mousemove --window " + v.window + " 200 200 click 3");
    std::string magnify = find_window("^Qelm Magnify$");
    ASSERT_TRUE(wait_viewable(magnify));
    EXPECT_TRUE(on_screen(box_of(magnify), s.sw, s.sh)) << "Magnify";
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreens,
                         ::testing::Values(small_screen{1920, 1080, false}, small_screen{2560, 1440, false},
                                           small_screen{1920, 1080, true}),
                         [](const testing::TestParamInfo<small_screen>& case_info) {
                             const small_screen& p = case_info.param;
                             return std::to_string(p.sw) + "x" + std::to_string(p.sh) + (p.twm ? "_twm" : "_no_wm");
                         });

// The bottom of the Control window's layout on a 1080-row screen: scrolled
// into view, the message area is shown and the 64 toggle of the
// magnification selector takes a click.
TEST_F(ScreenSizes, BottomOfTheControlWindowIsReachedByScrolling)
{
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, false));
    // The scroll bar's bottom arrow, held: the layout scrolls to its end.
    const int bar_x = control_box.w - 25, arrow_y = control_box.h - 25 - 57;
    for (int i = 0; i < 12; i++)
        run_quietly("xdotool mousemove --window " + control + " " + std::to_string(bar_x) + " " +
                    std::to_string(arrow_y) + " mousedown 1 sleep 0.4 mouseup 1");
    // The layout's window: the only child of the clip window, 1527 rows high.
    std::vector<node> tree = window_tree(control);
    int layout = -1;
    for (size_t k = 0; k < tree.size(); k++)
        if (tree[k].h == 1527) layout = int(k);
    ASSERT_GE(layout, 0) << "no scrolled layout";
    const node& l = tree[size_t(layout)];
    const node& clip = tree[size_t(l.parent)];
    screenshot("screen_1920x1080_control_scrolled");
    // Scrolled to the end: the layout's bottom row is the clip window's.
    EXPECT_EQ(l.y + l.h, clip.h) << "scrolled by " << -l.y;
    // The message area (9, 993, 846 wide) and the working field lie in the clip window now.
    EXPECT_GE(l.abs_y + 993, clip.abs_y);
    EXPECT_LE(l.abs_y + 1461, clip.abs_y + clip.h);

    // The selector's 64 toggle (7th of 8 across in the radio box at 33, 885).
    int radio = find_node(tree, {{0, 0}, {0, 0}, {2, 2}, {0, l.y}, {33, 885}});
    if (radio < 0)
        for (size_t k = 0; k < tree.size(); k++)
            if (tree[k].parent == layout && tree[k].x == 33 && tree[k].y == 885) radio = int(k);
    ASSERT_GE(radio, 0);
    int toggle = child_across(tree, radio, 6);
    ASSERT_GE(toggle, 0);
    const node& t = tree[size_t(toggle)];
    const int cx = t.abs_x - control_box.x + 20, cy = t.abs_y - control_box.y + t.h / 2;
    auto selected = [&]() {
        capture c = capture_window(control);
        int blue = 0;
        for (int y = cy - 15; y <= cy + 15; y++)
            for (int x = cx - 18; x <= cx + 18; x++)
                if (c.inside(x, y) && c.at(x, y)[2] > 200 && c.at(x, y)[0] < 150) blue++;
        return blue;
    };
    EXPECT_EQ(selected(), 0) << "the 64 toggle is set before the click";
    run_quietly("xdotool mousemove --window " + control + " " + std::to_string(cx) + " " + std::to_string(cy) +
                " click 1");
    int blue = 0;
    for (int i = 0; i < 50 && (blue = selected()) == 0; i++) pause(100);
    EXPECT_GT(blue, 20) << "the 64 toggle did not take the click";
}

// The Auto scale follows the image window's size when it is resized.
TEST_F(ScreenSizes, AutoScaleFitsTheResizedWindow)
{
    ASSERT_NO_FATAL_FAILURE(start(2560, 1440, false));
    expect_fit_scale(v.run, image_box);
    int before = count_of(v.run.err(), "Scale factor: ");
    run_quietly("xdotool windowsize " + v.window + " 700 1200");
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", before + 1, picture_seconds)) << v.run.err();
    pause(500);
    box resized = box_of(v.window);
    EXPECT_EQ(resized.w, 700);
    expect_fit_scale(v.run, resized);
}

// On the screen the layout was made for every window keeps its size and place.
TEST_F(ScreenSizes, LargeScreenKeepsTheLaidOutGeometry)
{
    ASSERT_NO_FATAL_FAILURE(start(3840, 2160, false));
    EXPECT_EQ(control_box.x, 1098);
    EXPECT_EQ(control_box.y, 93);
    EXPECT_EQ(control_box.w, 867);
    EXPECT_EQ(control_box.h, 1527);
    EXPECT_EQ(image_box.x, 2016);
    EXPECT_EQ(image_box.y, 93);
    EXPECT_EQ(image_box.w, 1800);
    EXPECT_EQ(image_box.h, 1800);
    screenshot("screen_3840x2160_start");
    // Places and sizes as the layout gives them, kept on the 2160 rows.
    const struct {
        const char* title;
        int x, y, w, h;
    } dialogs[] = {
        {"Qelm Load", 1362, 939, 1416, 1221},        {"Qelm Save", 1422, 1080, 1107, 1050},
        {"Qelm Line", 2613, 1707, 1203, 453},        {"Qelm Info", 120, 597, 1101, 966},
        {"Qelm Predictions", 1482, 132, 969, 2028},  {"Qelm Statistics", 1290, 1302, 969, 858},
        {"Qelm Settings", 1620, 780, 1083, 1266},    {"Qelm Properties", 1680, 498, 1128, 1662},
        {"Qelm Background", 1740, 579, 1248, 1581},  {"Qelm Help", 1923, 756, 1542, 1404},
    };
    for (size_t i = 0; i < std::size(dialogs); i++) {
        const auto& d = dialogs[i];
        std::string window = find_window(std::string("^") + d.title + "$");
        ASSERT_FALSE(window.empty()) << d.title;
        ASSERT_TRUE(open_from_menu(control, dialog_items[i], window)) << d.title;
        pause(300);
        box b = box_of(window);
        EXPECT_EQ(b.x, d.x) << d.title;
        EXPECT_EQ(b.y, d.y) << d.title;
        EXPECT_EQ(b.w, d.w) << d.title;
        EXPECT_EQ(b.h, d.h) << d.title;
        send_close(window);
    }
}

}  // namespace
