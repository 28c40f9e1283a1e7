// The real viewer on screens of the sizes users have: 1920 x 1080 and
// 2560 x 1440, and the 3840 x 2160 screen the layout was made for, each with
// no window manager and under twm (the views on the smallest and the
// dialogs on the largest also under openbox). Each case
// starts an Xvfb of its own on a free display number, so it runs beside the
// other tests' servers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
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
#include "tests/ui/own_server.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

void run_quietly(const std::string& command) { std::system((command + " >/dev/null 2>&1").c_str()); }

bool have(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0; }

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

// The window with the window manager's frame round it: its ancestor that is
// a child of the root, border included (the window itself without a manager).
box frame_of(const std::string& window)
{
    std::string w = window;
    for (int depth = 0; depth < 8; depth++) {
        std::string tree = command_output("xwininfo -tree -id " + w);
        size_t root = tree.find("Root window id: "), parent = tree.find("Parent window id: ");
        if (root == std::string::npos || parent == std::string::npos) break;
        std::string root_id = tree.substr(root + 16, tree.find(' ', root + 16) - root - 16);
        std::string parent_id = tree.substr(parent + 18, tree.find(' ', parent + 18) - parent - 18);
        if (parent_id == root_id) break;
        w = parent_id;
    }
    box b = box_of(w);
    const int border = int(last_number(command_output("xwininfo -id " + w), "Border width: "));
    b.w += 2 * border, b.h += 2 * border;
    return b;
}

// The pop-up windows shown (menu panes: mapped, override-redirect, without
// a name), by id.
std::vector<std::pair<std::string, box>> popups_shown()
{
    std::vector<std::pair<std::string, box>> shown;
    std::istringstream in(command_output("xwininfo -root -children"));
    for (std::string line; std::getline(in, line);) {
        size_t id = line.find("0x");
        if (id == std::string::npos || line.find("(has no name)") == std::string::npos) continue;
        std::string window = line.substr(id, line.find(' ', id) - id);
        std::string info = command_output("xwininfo -id " + window);
        if (info.find("IsViewable") == std::string::npos ||
            info.find("Override Redirect State: yes") == std::string::npos)
            continue;
        shown.push_back({window, box_of(window)});
    }
    return shown;
}

// The pop-ups shown now that were not in before, once at least count of
// them show (as long as a loaded machine may take); fewer after the wait.
using popup_list = std::vector<std::pair<std::string, box>>;
popup_list new_popups(const popup_list& before, size_t count, double seconds = 15)
{
    popup_list shown;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;) {
        shown.clear();
        for (const auto& p : popups_shown()) {
            bool old = false;
            for (const auto& b : before) old = old || b.first == p.first;
            if (!old) shown.push_back(p);
        }
        if (shown.size() >= count || std::chrono::steady_clock::now() >= end) return shown;
        pause(200);
    }
}

// Closes the posted menus and waits until only the pop-ups of before show.
void close_menus(const popup_list& before)
{
    for (int attempt = 0; attempt < 4; attempt++) {
        run_quietly("xdotool key Escape Escape");
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             std::chrono::steady_clock::now() < end; pause(200))
            if (new_popups(before, 0, 0).empty()) return;
    }
}

bool apart(const box& a, const box& b)
{
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

// Waits until done() holds, as long as a loaded machine may take.
template <class Done>
bool wait_until(Done done, double seconds = 20)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        pause(100);
    }
}

bool wait_viewable(const std::string& window, double seconds = 20)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;) {
        if (box_of(window).viewable) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        pause(100);
    }
}

// Clicks button at (x, y) in window once the pointer is there and the
// window's frame is the topmost one under it: a manager raises the frame some
// time after the window asks, so the window is raised again until then.
bool click_when_on_top(const std::string& window, int x, int y, int button)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    const Window root = DefaultRootWindow(d);
    Window top = Window(std::stoul(window, nullptr, 0));
    for (int depth = 0; depth < 8; depth++) {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, top, &r, &parent, &children, &n)) break;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    const std::string to = "xdotool windowraise " + window + " mousemove --window " + window + " " +
                           std::to_string(x) + " " + std::to_string(y);
    const bool on_top = wait_until([&] {
        run_quietly(to);
        Window r = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        return XQueryPointer(d, root, &r, &child, &rx, &ry, &wx, &wy, &mask) && child == top;
    });
    XCloseDisplay(d);
    if (on_top) run_quietly("xdotool click " + std::to_string(button));
    return on_top;
}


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

// The Control window's menu bar cascades (the Help cascade's from the bar's
// right end, the window's width less help_from_right) and the dialogs their
// items open.
constexpr int file_x = 37, view_x = 124, edit_x = 222, help_from_right = 60;
constexpr int bar_height = 75;  // the menu bar's rows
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
    {edit_x, 2, false, "Qelm Background"}, {-help_from_right, 0, false, "Qelm Help"},
};

// A cascade's x in the Control window: from the right end for a negative x.
int cascade_x(const std::string& control, int x) { return x >= 0 ? x : box_of(control).w + x; }

void click_cascade(const std::string& control, int x)
{
    run_quietly("xdotool windowraise " + control + " windowfocus " + control + " mousemove --window " + control + " " +
                std::to_string(cascade_x(control, x)) + " 38 click 1");
}

// Opens a dialog through the menu once its pulldown shows (and, for an
// entry of a submenu, the submenu); a menu that did not post is closed and
// chosen again.
bool open_from_menu(const std::string& control, const menu_item& item, const std::string& window)
{
    const popup_list before = popups_shown();
    for (int attempt = 0; attempt < 4; attempt++) {
        click_cascade(control, item.x);
        if (new_popups(before, 1).size() < 1) {
            close_menus(before);
            continue;
        }
        std::string keys = "xdotool key";
        for (int i = 0; i < item.downs; i++) keys += " Down";
        if (item.right) {
            run_quietly(keys + " Right");
            if (new_popups(before, 2).size() < 2) {
                close_menus(before);
                continue;
            }
            keys = "xdotool key";
        }
        run_quietly(keys + " Return");
        if (wait_viewable(window, 8)) return true;
        close_menus(before);
    }
    return false;
}

// The window's frame once it stays where it is: a manager frames a window
// (and the toolkit may move a shell to its place) after it first shows.
box settled_frame(const std::string& window, bool managed)
{
    box last = frame_of(window);
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < end;) {
        pause(250);
        box now = frame_of(window);
        const bool framed = !managed || now.w > box_of(window).w;
        if (framed && now.x == last.x && now.y == last.y && now.w == last.w && now.h == last.h) return now;
        last = now;
    }
    return last;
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

    void start(int sw, int sh, bool twm) { start(sw, sh, twm ? manager::twm : manager::none); }
    void start(int sw, int sh, manager wm)
    {
        const char* tool = wm == manager::twm ? "twm" : wm == manager::openbox ? "openbox" : nullptr;
        if (tool && !have(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(server.start(sw, sh, wm)) << "no Xvfb could be started";
        const bool framed = wm != manager::none;
        std::string frame = frame_2048();
        ASSERT_FALSE(frame.empty()) << "the fixture could not be written";
        ASSERT_TRUE(start_viewer(v, {frame}, "^Qelm - "));
        ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, picture_seconds)) << v.run.err();
        control = find_window("^Qelm Control$");
        ASSERT_FALSE(control.empty());
        ASSERT_TRUE(wait_viewable(control));
        settled_frame(control, framed);
        settled_frame(v.window, framed);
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

struct screen_case {
    int sw, sh;
    manager wm;
};
const char* manager_name(manager wm) { return wm == manager::twm ? "twm" : wm == manager::openbox ? "openbox" : "no_wm"; }
void PrintTo(const screen_case& c, std::ostream* out) { *out << c.sw << "x" << c.sh << " " << manager_name(c.wm); }

// Without a manager on 3840 x 2160, the dialogs whose laid-out places cover
// the Control window or the picture and find a clear place nearby, there,
// with their laid-out sizes (by the title in dialog_items); the others open
// beside the Control window, over the picture.
const struct {
    const char* title;
    box place;
} moved_clear[] = {
    {"Qelm Line", {813, 1707, 1203, 453, true}},
    {"Qelm Predictions", {129, 132, 969, 2028, true}},
    {"Qelm Statistics", {129, 1302, 969, 858, true}},
    {"Qelm Settings", {15, 780, 1083, 1266, true}},
};

void expect_box(const box& b, const box& want, const char* what)
{
    EXPECT_EQ(b.x, want.x) << what;
    EXPECT_EQ(b.y, want.y) << what;
    EXPECT_EQ(b.w, want.w) << what;
    EXPECT_EQ(b.h, want.h) << what;
}

class ViewsOnASmallScreen : public ScreenSizes, public ::testing::WithParamInterface<manager> {};

class EveryScreen : public ScreenSizes, public ::testing::WithParamInterface<screen_case> {
protected:
    // The pop-ups a cascade posts (more than one for a submenu), each whole
    // on the screen; the menus are closed again.
    void expect_pulldowns_whole(int x, bool submenu, int sw, int sh, const char* name)
    {
        const popup_list before = popups_shown();
        const size_t wanted = submenu ? 2 : 1;
        popup_list shown;
        for (int attempt = 0; attempt < 4 && shown.size() < wanted; attempt++) {
            click_cascade(control, x);
            shown = new_popups(before, 1);
            if (shown.size() == 1 && submenu) run_quietly("xdotool key Right"), shown = new_popups(before, 2);
            if (shown.size() < wanted) close_menus(before);
        }
        EXPECT_GE(shown.size(), wanted) << name << " did not post";
        for (const auto& p : shown) EXPECT_TRUE(on_screen(p.second, sw, sh)) << name;
        close_menus(before);
    }
};

// The Control window's Scale selector and contrast controls (the colour
// bar, the two fields and the slider between them): the layout's columns
// 33 .. 831 and rows 84 .. 831, which the menu bar and, on a small screen,
// its scrolled window leave where they are.
box scale_and_contrast(const box& control) { return {control.x + 33, control.y + 84, 798, 747, true}; }

// A window's frame and the rows of its title bar (its top 27 rows where no
// manager draws one).
struct opened_window {
    std::string title;
    box frame;
    int title_rows;
};

opened_window opened(const std::string& title, const std::string& window, bool managed)
{
    box frame = settled_frame(window, managed);
    const int rows = managed ? box_of(window).y - frame.y : 27;
    return {title, frame, rows > 0 ? rows : 27};
}

// No two windows opened in turn share a place: their frames' corners lie a
// title bar's height apart at least, across or down.
void expect_places_of_their_own(const std::vector<opened_window>& windows)
{
    for (size_t i = 0; i < windows.size(); i++)
        for (size_t j = i + 1; j < windows.size(); j++) {
            const box &a = windows[i].frame, &b = windows[j].frame;
            EXPECT_TRUE(std::abs(a.x - b.x) >= 27 || std::abs(a.y - b.y) >= 27)
                << windows[j].title << " at " << b.x << "," << b.y << " on " << windows[i].title << " at " << a.x
                << "," << a.y;
        }
}

// Every pulldown, every dialog and the Magnify window, opened in turn and
// left open, lie whole on the screen, with the manager's frame where there
// is one, each in a place of its own, and none covers the Control window's
// menu bar; on the smaller screens the first one opened keeps off its Scale
// and contrast controls; on the screen the layout was made for none covers
// the Control window, and without a manager the Control and image windows
// and Magnify keep their laid-out places and the dialogs that moved off them
// take the nearest clear place.
TEST_P(EveryScreen, PulldownsAndWindowsLieWholeOnTheScreen)
{
    const screen_case s = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(s.sw, s.sh, s.wm));
    const bool framed = s.wm != manager::none;
    const bool small = s.sw < 3840, as_laid_out = !small && !framed;
    if (as_laid_out) {
        expect_box(control_box, {1098, 93, 867, 1527, true}, "Control");
        expect_box(image_box, {2016, 93, 1800, 1800, true}, "image");
    }
    std::string name = "screen_" + std::to_string(s.sw) + "x" + std::to_string(s.sh) + "_" + manager_name(s.wm);
    screenshot(name + "_start");
    box control_frame = frame_of(control), image_frame = frame_of(v.window);
    EXPECT_TRUE(on_screen(control_frame, s.sw, s.sh)) << "Control";
    EXPECT_TRUE(on_screen(image_frame, s.sw, s.sh)) << "image";
    EXPECT_TRUE(apart(control_frame, image_frame));
    expect_fit_scale(v.run, image_box);

    expect_pulldowns_whole(file_x, false, s.sw, s.sh, "File");
    expect_pulldowns_whole(view_x, true, s.sw, s.sh, "View and Histogram");
    expect_pulldowns_whole(edit_x, false, s.sw, s.sh, "Edit");
    expect_pulldowns_whole(-help_from_right, false, s.sw, s.sh, "Help");

    const box bar{control_box.x, control_box.y, control_box.w, bar_height, true};
    std::vector<opened_window> windows;
    for (size_t i = 0; i < std::size(dialog_items); i++) {
        const menu_item& item = dialog_items[i];
        std::string window = find_window(std::string("^") + item.title + "$");
        ASSERT_FALSE(window.empty()) << item.title;
        ASSERT_TRUE(open_from_menu(control, item, window)) << item.title;
        windows.push_back(opened(item.title, window, framed));
        const box& frame = windows.back().frame;
        EXPECT_TRUE(on_screen(frame, s.sw, s.sh)) << item.title;
        EXPECT_TRUE(apart(frame, bar)) << item.title << " covers the menu bar";
        // Where the screen has room beside it, no dialog covers the Control window.
        if (!small) {
            EXPECT_TRUE(apart(frame, control_frame)) << item.title << " covers the Control window";
        }
        if (as_laid_out)
            for (const auto& m : moved_clear)
                if (std::string(m.title) == item.title) expect_box(box_of(window), m.place, item.title);
    }
    if (small) {
        EXPECT_TRUE(apart(windows.front().frame, scale_and_contrast(control_box)))
            << windows.front().title << " covers the Scale and contrast controls";
    }
    // Button 3 in the picture opens the Magnify window.
    ASSERT_TRUE(click_when_on_top(v.window, 200, 200, 3)) << "the picture stayed covered";
    std::string magnify = find_window("^Qelm Magnify$");
    ASSERT_TRUE(wait_viewable(magnify));
    windows.push_back(opened("Qelm Magnify", magnify, framed));
    const box& frame = windows.back().frame;
    EXPECT_TRUE(on_screen(frame, s.sw, s.sh)) << "Magnify";
    EXPECT_TRUE(apart(frame, bar)) << "Magnify covers the menu bar";
    if (!small) {
        EXPECT_TRUE(apart(frame, control_frame)) << "Magnify covers the Control window";
    }
    if (as_laid_out) expect_box(box_of(magnify), {72, 96, 960, 960, true}, "Magnify");
    expect_places_of_their_own(windows);
    for (const opened_window& w : windows) run_quietly("xdotool search --name '^" + w.title + "$' windowraise");
    screenshot(name + "_all_open");
}

// The three views of the picture opened together on a 1920 x 1080 screen:
// each later one leaves the title bars of the earlier ones in sight, and
// none covers the Control window's Scale and contrast controls.
TEST_P(ViewsOnASmallScreen, MagnifyLineAndStatisticsLeaveEachOthersTitleBarsAndTheContrastControls)
{
    const manager wm = GetParam();
    const bool framed = wm != manager::none;
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, wm));
    std::vector<opened_window> windows;
    ASSERT_TRUE(click_when_on_top(v.window, 200, 200, 3)) << "the picture stayed covered";
    std::string magnify = find_window("^Qelm Magnify$");
    ASSERT_TRUE(wait_viewable(magnify));
    windows.push_back(opened("Qelm Magnify", magnify, framed));
    for (size_t item : {2, 5}) {  // the whole image's histogram, the Statistics window
        const menu_item& m = dialog_items[item];
        std::string window = find_window(std::string("^") + m.title + "$");
        ASSERT_FALSE(window.empty()) << m.title;
        ASSERT_TRUE(open_from_menu(control, m, window)) << m.title;
        windows.push_back(opened(m.title, window, framed));
    }
    const box controls = scale_and_contrast(control_box);
    for (size_t i = 0; i < windows.size(); i++) {
        const opened_window& w = windows[i];
        EXPECT_TRUE(on_screen(w.frame, 1920, 1080)) << w.title;
        EXPECT_TRUE(apart(w.frame, controls)) << w.title << " covers the Scale and contrast controls";
        for (size_t j = i + 1; j < windows.size(); j++) {
            const box title{w.frame.x, w.frame.y, w.frame.w, w.title_rows, true};
            EXPECT_TRUE(apart(windows[j].frame, title)) << windows[j].title << " covers the title bar of " << w.title;
        }
    }
    screenshot(std::string("screen_1920x1080_views") +
               (wm == manager::twm ? "_twm" : wm == manager::openbox ? "_openbox" : ""));
}

INSTANTIATE_TEST_SUITE_P(Managers, ViewsOnASmallScreen,
                         ::testing::Values(manager::none, manager::twm, manager::openbox),
                         [](const testing::TestParamInfo<manager>& case_info) {
                             return std::string(case_info.param == manager::twm       ? "twm"
                                                : case_info.param == manager::openbox ? "openbox"
                                                                                       : "no_wm");
                         });

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen,
                         ::testing::Values(screen_case{1920, 1080, manager::none},
                                           screen_case{1920, 1080, manager::twm},
                                           screen_case{2560, 1440, manager::none},
                                           screen_case{2560, 1440, manager::twm},
                                           screen_case{3840, 2160, manager::none},
                                           screen_case{3840, 2160, manager::twm},
                                           screen_case{3840, 2160, manager::openbox}),
                         [](const testing::TestParamInfo<screen_case>& case_info) {
                             const screen_case& p = case_info.param;
                             return std::to_string(p.sw) + "x" + std::to_string(p.sh) + "_" + manager_name(p.wm);
                         });

// The Control window's layout on a 1080-row screen, less its menu bar,
// which stands fixed above it, and the message area and working field
// (from row 993 of the layout on), which stay in view below it.
constexpr int scrolled_layout_height = 993 - bar_height;

// The layout's window (the only child of the clip window) in the Control
// window's tree, or -1.
int layout_in(const std::vector<node>& tree)
{
    for (size_t k = 0; k < tree.size(); k++)
        if (tree[k].h == scrolled_layout_height && tree[k].w == 867) return int(k);
    return -1;
}

// On a 1080-row screen the Control window's message area, where every load
// error and refusal is written, lies on the screen from the start, below
// the scrolled controls; the bottom of the controls is reached by
// scrolling, and the 64 toggle of the magnification selector there takes a
// click.
TEST_F(ScreenSizes, MessageAreaInViewAndTheBottomOfTheControlsReachedByScrolling)
{
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, false));
    std::vector<node> tree = window_tree(control);
    // The message area: the scrolled window 9 columns in from the Control
    // window's left, a child of its top form (the tree's first window),
    // across the window.
    int messages = -1;
    for (size_t k = 0; k < tree.size(); k++)
        if (tree[k].parent == 0 && tree[k].x == 9 && tree[k].w > 800) messages = int(k);
    ASSERT_GE(messages, 0) << "no message area below the scrolled controls";
    const node& m = tree[size_t(messages)];
    EXPECT_GE(m.abs_y, control_box.y + bar_height) << "the message area starts in the menu bar";
    EXPECT_LE(m.abs_y + m.h, 1080) << "the message area runs off the screen";
    EXPECT_GE(m.h, 200) << "too few rows for messages";
    // The scroll bar's bottom arrow, held until the layout has scrolled to
    // its end: its bottom row is the clip window's; the arrow stands above
    // the message area and the working field.
    const int bar_x = control_box.w - 25, arrow_y = m.abs_y - control_box.y - 3 - 25 - 57;
    int layout = -1;
    auto at_end = [&]() {
        tree = window_tree(control);
        layout = layout_in(tree);
        return layout >= 0 && tree[size_t(layout)].y + tree[size_t(layout)].h == tree[size_t(tree[size_t(layout)].parent)].h;
    };
    for (int i = 0; i < 40 && !at_end(); i++)
        run_quietly("xdotool mousemove --window " + control + " " + std::to_string(bar_x) + " " +
                    std::to_string(arrow_y) + " mousedown 1 sleep 0.4 mouseup 1");
    ASSERT_GE(layout, 0) << "no scrolled layout";
    const node& l = tree[size_t(layout)];
    const node& clip = tree[size_t(l.parent)];
    screenshot("screen_1920x1080_control_scrolled");
    // Scrolled to the end: the layout's bottom row is the clip window's.
    EXPECT_EQ(l.y + l.h, clip.h) << "scrolled by " << -l.y;

    // The selector's 64 toggle (7th of 8 across in the radio box at 33, 885
    // of the whole layout).
    int radio = -1;
    for (size_t k = 0; k < tree.size(); k++)
        if (tree[k].parent == layout && tree[k].x == 33 && tree[k].y == 885 - bar_height) radio = int(k);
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
    wait_until([&] { return (blue = selected()) != 0; });
    EXPECT_GT(blue, 20) << "the 64 toggle did not take the click";
}

// On a 1080-row screen the Control window's menu bar stays at its top while
// the layout scrolls under it; the wheel scrolls the layout over a caption,
// and over the colour bar keeps stretching the colours instead.
TEST_F(ScreenSizes, WheelScrollsTheControlWindowUnderItsFixedMenuBar)
{
    ASSERT_NO_FATAL_FAILURE(start(1920, 1080, false));
    auto layout_y = [&]() {
        std::vector<node> tree = window_tree(control);
        int layout = layout_in(tree);
        return layout < 0 ? 1 : tree[size_t(layout)].y;
    };
    auto menu_bar = [&]() {
        std::vector<node> tree = window_tree(control);
        for (const node& n : tree)
            if (n.h == bar_height && n.w >= 867 && n.abs_y == control_box.y) return true;
        return false;
    };
    ASSERT_EQ(layout_y(), 0);
    ASSERT_TRUE(menu_bar()) << "no menu bar across the window's top";
    // The colour bar's drawing area: 240 x 561 in the layout.
    std::vector<node> tree = window_tree(control);
    int colours = -1;
    for (size_t k = 0; k < tree.size(); k++)
        if (tree[k].w == 240 && tree[k].h == 561) colours = int(k);
    ASSERT_GE(colours, 0);
    const node& c = tree[size_t(colours)];
    const int cx = c.abs_x - control_box.x, cy = c.abs_y - control_box.y;
    auto colour_bar = [&]() {
        capture shot = capture_window(control);
        std::vector<unsigned char> pixels;
        for (int y = cy; y < cy + c.h; y += 4)
            if (shot.inside(cx + 120, y)) pixels.insert(pixels.end(), shot.at(cx + 120, y), shot.at(cx + 120, y) + 3);
        return pixels;
    };
    const std::vector<unsigned char> before = colour_bar();
    run_quietly("xdotool mousemove --window " + control + " " + std::to_string(cx + 120) + " " +
                std::to_string(cy + 280) + " click 5 click 5");
    EXPECT_TRUE(wait_until([&] { return colour_bar() != before; })) << "the wheel did not stretch the colours";
    EXPECT_EQ(layout_y(), 0) << "the wheel over the colour bar scrolled the window";

    // The "Colormap" caption: 225 rows down the whole layout, 150 down the
    // scrolled one, which starts under the bar.
    const std::string over_caption = "xdotool mousemove --window " + control + " 100 " + std::to_string(bar_height + 180);
    run_quietly(over_caption + " click 5 click 5 click 5");
    int scrolled = 0;
    wait_until([&] { return (scrolled = layout_y()) != 0; });
    EXPECT_LT(scrolled, 0) << "the wheel did not scroll the layout";
    EXPECT_TRUE(menu_bar()) << "the menu bar scrolled away";
    screenshot("screen_1920x1080_control_wheel");
    run_quietly(over_caption + " click 4 click 4 click 4 click 4 click 4");
    int back = scrolled;
    wait_until([&] { return (back = layout_y()) != scrolled; });
    EXPECT_GT(back, scrolled) << "the wheel did not scroll back";
}

// The Auto scale follows the image window's size when it is resized.
TEST_F(ScreenSizes, AutoScaleFitsTheResizedWindow)
{
    ASSERT_NO_FATAL_FAILURE(start(2560, 1440, false));
    expect_fit_scale(v.run, image_box);
    int before = count_of(v.run.err(), "Scale factor: ");
    run_quietly("xdotool windowsize " + v.window + " 700 1200");
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", before + 1, picture_seconds)) << v.run.err();
    box resized;
    EXPECT_TRUE(wait_until([&] { return (resized = box_of(v.window)).w == 700; })) << resized.w;
    expect_fit_scale(v.run, resized);
}

}  // namespace
