// Support of the tests that run the real viewer on the X server of $DISPLAY
// and look at its window: start qelm in the background, find its image window
// by title, wait until the window shows a state only the finished picture has,
// and read the window's pixels back by its id (never the root: another window
// on the same server must not spoil the picture).
//
// A wait that times out fails the test with the viewer's standard error and
// the last capture kept as a PNG under QELM_CAPTURE_DIR (x_captures/ in the
// build tree), so that what the test saw can be looked at; never in the sources.
//
// Pointer moves go to xdotool without --sync: that option waits until the
// pointer leaves where it was, fifteen seconds when it is there already, and
// the server handles one client's moves and clicks in order anyway.
#pragma once
#include <gtest/gtest.h>
// gtest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_qelm.h"

namespace xviewer {
using qelm_run::read_all;
using qelm_run::shell_word;

// Waits for a loaded machine: a sanitizer build with every core busy starts
// and draws many times slower than an idle one.
constexpr double start_seconds = 60;
constexpr double picture_seconds = 60;

// A qelm run in the background, ended by the test.
struct background_run {
    int pid = 0;
    std::string err_path;     // its standard error stream
    std::string dir;          // its working directory
    std::string status_path;  // its exit status, written when it ends

    background_run() = default;
    background_run(const background_run&) = delete;
    background_run& operator=(const background_run&) = delete;
    ~background_run() { stop(); }
    // Ends the run unless it has ended already, and waits until it is gone.
    // Process ids come round again quickly on a busy machine (another test's
    // new viewer may have an ended run's id), so an ended run is never signalled.
    void stop()
    {
        if (pid > 0 && read_all(status_path).empty()) {
            kill(pid, SIGKILL);
            for (int i = 0; i < 200 && read_all(status_path).empty(); i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        pid = 0;
    }
    std::string err() const { return read_all(err_path); }
    // The exit status once the run ended within seconds; -1000 while it runs.
    int exit_status(double seconds) const
    {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;
             std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
            std::string text = read_all(status_path);
            if (!text.empty()) return std::atoi(text.c_str());
            if (std::chrono::steady_clock::now() >= end) return -1000;
        }
    }
};

// Starts qelm with args (after env settings in prefix) in the test's temporary directory.
inline void start_qelm(background_run& run, const std::vector<std::string>& args, const std::string& prefix = "")
{
    run.dir = testing::TempDir();
    std::string stem = qelm_run::run_stem("bg");
    run.err_path = stem + ".err";
    run.status_path = stem + ".status";
    std::string pid_path = stem + ".pid";
    // A stem can come round again (test processes' ids do): an old status
    // file would make the run look ended, and stop() would leave it running.
    std::remove(run.status_path.c_str());
    // A subshell waits for qelm and keeps its status; the test ends qelm itself.
    std::string command = "(" + qelm_run::qelm_command(args, prefix) + " >/dev/null 2>" + shell_word(run.err_path) +
                          " & echo $! >" + shell_word(pid_path) + "; wait $!; echo $? >" +
                          shell_word(run.status_path) + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int i = 0; i < 500 && read_all(pid_path).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.pid = std::atoi(read_all(pid_path).c_str());
    std::remove(pid_path.c_str());
    ASSERT_GT(run.pid, 0);
}

// Output of a shell command, trailing newline removed.
inline std::string command_output(const std::string& command)
{
    std::string path = qelm_run::run_stem("cmd");
    std::system((command + " >" + shell_word(path) + " 2>/dev/null").c_str());
    std::string out = read_all(path);
    std::remove(path.c_str());
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Waits up to seconds for text to appear n times in the run's error stream.
inline bool wait_for_err(const background_run& run, const std::string& text, int n, double seconds)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        std::string err = run.err();
        int found = 0;
        for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) found++;
        if (found >= n) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

// The id of the first window whose name matches the regular expression, or
// "" when none appears within seconds. xdotool ends with an X error when a
// window it is reading goes away meanwhile (another test's viewer ending), so
// an empty answer is retried while time remains.
inline std::string find_window(const std::string& name_regex, double seconds = start_seconds)
{
    using clock = std::chrono::steady_clock;
    auto end = clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int left = int(std::chrono::duration<double>(end - clock::now()).count() + 0.999);
        if (left <= 0) return "";
        std::string id = command_output("timeout " + std::to_string(left) + " xdotool search --sync --name " +
                                        shell_word(name_regex) + " | head -1");
        if (!id.empty()) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// Waits up to seconds until no window's name matches the regular expression
// (a stopped viewer's windows go when the server has seen it go); true then.
inline bool wait_no_window(const std::string& name_regex, double seconds = start_seconds)
{
    const std::string search = "xdotool search --name " + shell_word(name_regex) + " | head -1";
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        if (command_output(search).empty()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

// A window's pixels as 8-bit RGB, rows top to bottom.
struct capture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool empty() const { return width == 0 || height == 0; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    int gray(int x, int y) const { return at(x, y)[1]; }
};

// Reads a binary PPM (P6, maxval 255) as ImageMagick writes it; its header
// may hold comment lines (the window's name).
inline capture parse_ppm(const std::string& bytes)
{
    size_t at = 2;
    auto next_number = [&]() {
        for (;;) {
            while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) at++;
            if (at >= bytes.size() || bytes[at] != '#') break;
            while (at < bytes.size() && bytes[at] != '\n') at++;
        }
        long value = 0;
        size_t digits = 0;
        for (; at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && digits < 6; at++, digits++)
            value = value * 10 + (bytes[at] - '0');
        return digits ? value : -1L;
    };
    if (bytes.compare(0, 2, "P6") != 0) return capture{};
    long w = next_number(), h = next_number(), maxval = next_number();
    if (w <= 0 || h <= 0 || maxval != 255) return capture{};
    size_t start = at + 1, size = size_t(w) * size_t(h) * 3;
    if (bytes.size() < start + size) return capture{};
    capture c;
    c.width = int(w), c.height = int(h);
    c.rgb.assign(bytes.begin() + long(start), bytes.begin() + long(start + size));
    return c;
}

// One channel of a pixel scaled to 8 bits as ImageMagick reads an xwd dump
// (through 16 bits, rounded), so captures compare with those of earlier
// tests and tools alike: value is the channel's bits, max its largest value.
inline unsigned char channel_to_8_bits(unsigned long value, unsigned long max)
{
    return static_cast<unsigned char>((value * 65535 / max + 128) / 257);
}

// The window's contents, read by its id after it was raised above the
// viewer's other windows; empty when the window cannot be read. As xwd dumps
// a window: its border included, the part off the screen left out. Read on a
// connection of the test's own, through shared memory where the server has
// it (tests/ui/window_capture.cpp): the waits poll a picture many times a
// second.
capture capture_window(const std::string& window);

// Writes a capture as a PNG; returns its absolute path ("" on failure).
inline std::string save_png(const capture& c, const std::string& name)
{
    mkdir(QELM_CAPTURE_DIR, 0755);
    std::string png = std::string(QELM_CAPTURE_DIR) + "/" + name + ".png";
    std::string ppm = png + ".ppm";
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P6\n%d %d\n255\n", c.width, c.height);
    std::fwrite(c.rgb.data(), 1, c.rgb.size(), f);
    std::fclose(f);
    std::system(("convert " + shell_word(ppm) + " " + shell_word(png)).c_str());
    std::remove(ppm.c_str());
    return png;
}

// The running test's name, usable as a file name.
inline std::string test_file_name()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "capture";
    for (char& ch : name)
        if (ch == '/') ch = '_';
    return name;
}

// What a window manager sends when the user closes a window.
inline void send_close(const std::string& window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(std::stoul(window));
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
}

// A viewer started on the test's server with its image window found.
// The default screen's size in pixels ({0, 0} without a display).
struct screen_size {
    int width = 0, height = 0;
};
inline screen_size default_screen_size()
{
    screen_size s;
    if (Display* d = XOpenDisplay(nullptr)) {
        s.width = DisplayWidth(d, DefaultScreen(d));
        s.height = DisplayHeight(d, DefaultScreen(d));
        XCloseDisplay(d);
    }
    return s;
}

// A dialog's default top edge: the specified y, moved up just far enough that
// a window of that height stays on the screen (never above 3).
inline int kept_top(int y, int height) { return std::max(3, std::min(y, default_screen_size().height - height)); }

// Where the viewer opens, without a window manager, a dialog whose laid-out
// place would cover the Control window or the picture and that finds no
// clear place beside them: alone at the top right of the room right of the
// Control window, its right edge at the screen's and its top at the Control
// window's. The Control window's top-left corner, read from the server.
struct corner {
    int x = -1, y = -1;
};
inline corner top_left_of(const std::string& window)
{
    corner c;
    const std::string info = command_output("xwininfo -id " + window);
    const size_t x = info.find("Absolute upper-left X:"), y = info.find("Absolute upper-left Y:");
    if (x != std::string::npos) c.x = std::atoi(info.c_str() + x + 22);
    if (y != std::string::npos) c.y = std::atoi(info.c_str() + y + 22);
    return c;
}
inline corner room_corner(int dialog_width)
{
    return {default_screen_size().width - dialog_width, top_left_of(find_window("^Qelm Control$")).y};
}

struct viewer {
    background_run run;
    std::string window;  // the image window's id, "" until found
};

// Starts qelm and waits for its image window, named as name_regex says.
inline testing::AssertionResult start_viewer(viewer& v, const std::vector<std::string>& args,
                                             const std::string& name_regex, const std::string& prefix = "")
{
    start_qelm(v.run, args, prefix);
    if (v.run.pid <= 0) return testing::AssertionFailure() << "qelm did not start";
    v.window = find_window(name_regex);
    if (v.window.empty())
        return testing::AssertionFailure() << "no window named " << name_regex << "; stderr:\n" << v.run.err();
    return testing::AssertionSuccess();
}

// Captures the viewer's window until ready(capture) holds. ready must test
// something only the finished picture shows (marks, rings, a cross), never
// what the empty window also shows. On time-out the test fails with the last
// capture saved and the viewer's standard error.
template <class Ready>
testing::AssertionResult wait_for_picture(const viewer& v, Ready ready, capture& shown,
                                          double seconds = picture_seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        shown = capture_window(v.window);
        if (!shown.empty() && ready(shown)) return testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::string png = shown.empty() ? std::string("(no capture could be taken)") : save_png(shown, test_file_name());
    return testing::AssertionFailure() << "the window never showed the finished picture; last capture: " << png
                                       << "\nqelm's stderr:\n"
                                       << v.run.err();
}

// The viewer's picture once two captures in a row agree (a redraw that a
// callback started has ended); the last capture after about a minute.
inline capture settled_picture(const viewer& v)
{
    capture last = capture_window(v.window);
    for (int i = 0; i < 60; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        capture now = capture_window(v.window);
        if (!now.empty() && now.width == last.width && now.height == last.height && now.rgb == last.rgb) break;
        last = now;
    }
    return last;
}

inline bool same_picture(const capture& a, const capture& b)
{
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

}  // namespace xviewer
