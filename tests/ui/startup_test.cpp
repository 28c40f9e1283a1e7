// The program in window mode on the X server of $DISPLAY: option errors found
// once the toolkit has taken its own options, the raw-size check, the first
// load with "-exit", the image window's title and picture (read back from the
// screen), and "-autoload" following a status file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_qelm.h"

namespace {
using namespace qelm_run;

std::string sample_path() { return std::string(QELM_SOURCE_DIR) + "/samples/sample.img"; }
std::string golden(const char* name) { return read_all(std::string(QELM_SOURCE_DIR) + "/tests/core/golden/" + name); }

class XStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }
};

TEST_F(XStart, OptionErrorsAreFoundOnceTheToolkitTookItsOwn)
{
    const std::string short_usage = golden("usage_short.txt");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err_has;
    } cases[] = {
        {{"-bogus", "a.img"}, 1, short_usage, "Unknown option: -bogus\n"},
        {{"-nx", "12abc", "a.img"}, 1, short_usage, ""},
        {{"-nx"}, 1, short_usage, ""},
        {{"-delay"}, 1, golden("usage_long.txt"), ""},
        {{"-rotate", "45", "a.img"}, 255, "", "for -rotate, angle must be 0, 90, 180 or 270\n"},
        {{"-slab", "0", "a.img"}, 255, "", "Slab must be greater than 0\n"},
        // The toolkit's own options are not the program's.
        {{"-xrm", "*background: red", "-bogus"}, 1, short_usage, "Unknown option: -bogus\n"},
        // Raw data cannot be shown without its size: a failed run.
        {{"-ushort", "x.raw"}, 1, "", "Raw data needs to specify width (-nx) & height (-ny).\n"},
        {{"-ushort", "-nx", "4", "x.raw"}, 1, "", "Raw data needs to specify width (-nx) & height (-ny).\n"},
    };
    for (const auto& c : cases) {
        run_result r = run_qelm(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.args[0] << ": " << r.err;
    }
}

TEST_F(XStart, ExitAfterTheFirstPicture)
{
    run_result shown = run_qelm({"-exit", sample_path()});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.err.find("512 x 512 pixels"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("Scale factor: "), std::string::npos) << shown.err;

    // Only the compressed form exists: it is read through the decompressor.
    std::string stem = testing::TempDir() + "/qelm_z_" + std::to_string(getpid());
    std::string compress = "compress -c " + shell_word(sample_path()) + " >" + shell_word(stem + ".img.Z");
    ASSERT_EQ(std::system(compress.c_str()), 0);
    run_result compressed = run_qelm({"-exit", stem + ".img"});
    std::remove((stem + ".img.Z").c_str());
    EXPECT_EQ(compressed.status, 0) << compressed.err;
    EXPECT_NE(compressed.err.find("512 x 512 pixels"), std::string::npos) << compressed.err;

    run_result missing = run_qelm({"-exit", "no_such.img"});
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("No such file: no_such.img\n"), std::string::npos) << missing.err;
}

// A qelm run in the background, ended by the test.
struct background_run {
    int pid = 0;
    std::string err_path;  // its standard error stream
    std::string dir;       // its working directory
    std::string status_path;  // its exit status, written when it ends

    ~background_run() { stop(); }
    void stop()
    {
        if (pid > 0) kill(pid, SIGKILL);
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
void start_qelm(background_run& run, const std::vector<std::string>& args, const std::string& prefix = "")
{
    run.dir = testing::TempDir();
    std::string stem = run_stem("bg");
    run.err_path = stem + ".err";
    std::string command = qelm_command(args, prefix);
    run.status_path = stem + ".status";
    std::string pid_path = stem + ".pid";
    // A subshell waits for qelm and keeps its status; the test ends qelm itself.
    command = "(" + command + " >/dev/null 2>" + shell_word(run.err_path) + " & echo $! >" + shell_word(pid_path) +
              "; wait $!; echo $? >" + shell_word(run.status_path) + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int i = 0; i < 100 && read_all(pid_path).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.pid = std::atoi(read_all(pid_path).c_str());
    ASSERT_GT(run.pid, 0);
}

// Output of a shell command, trailing newline removed.
std::string command_output(const std::string& command)
{
    std::string path = testing::TempDir() + "/qelm_cmd_" + std::to_string(getpid());
    std::system((command + " >" + shell_word(path) + " 2>/dev/null").c_str());
    std::string out = read_all(path);
    std::remove(path.c_str());
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Waits up to seconds for text to appear n times in the run's error stream.
bool wait_for_err(const background_run& run, const std::string& text, int n, double seconds)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        std::string err = run.err();
        int found = 0;
        for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1)) found++;
        if (found >= n) return true;
    }
    return false;
}

// RGB bytes of the w x h screen rectangle at (x, y), through xwd and ImageMagick;
// the whole screen is kept as a PNG beside the test's files.
std::vector<unsigned char> screen_rgb(int x, int y, int w, int h, const std::string& png)
{
    std::system(("xwd -root -silent | convert xwd:- " + shell_word(png)).c_str());
    std::string raw = png + ".rgb";
    std::string crop = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
    std::system(("convert " + shell_word(png) + " -crop " + crop + " -depth 8 rgb:" + shell_word(raw)).c_str());
    std::string bytes = read_all(raw);
    std::remove(raw.c_str());
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The screen rectangle once ready(rgb) holds: the program draws its picture
// when its main loop next runs, a moment after it reports the load.
template <class Ready>
std::vector<unsigned char> screen_rgb_when(Ready ready, int w, int h, const std::string& png)
{
    std::vector<unsigned char> rgb;
    for (int attempt = 0; attempt < 40; attempt++) {
        rgb = screen_rgb(0, 0, w, h, png);
        if (rgb.size() == size_t(w) * h * 3 && ready(rgb)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return rgb;
}

TEST_F(XStart, ImageWindowShowsTheSampleUnderItsTitle)
{
    // Named as a user in the sample's directory names it: the title shows the name as given.
    std::ofstream(testing::TempDir() + "/sample.img", std::ios::binary) << read_all(sample_path());
    background_run run;
    start_qelm(run, {"-no_default_win_pos", "sample.img"});
    ASSERT_TRUE(wait_for_err(run, "Scale factor: ", 1, 20)) << run.err();
    std::string window = command_output("timeout 10 xdotool search --sync --name '^Qelm - sample.img$' | head -1");
    ASSERT_FALSE(window.empty()) << command_output("xdotool search --name Qelm getwindowname %@");
    EXPECT_EQ(command_output("xprop -id " + window + " WM_NAME"), "WM_NAME(STRING) = \"Qelm - sample.img\"");

    // The picture fills the 1800-pixel window at the fit scale 1800 / 512; the
    // beam stop is the lowest colour (white), the first powder ring (70 pixels
    // out) darker than the background between the rings (95 pixels out).
    const double scale = 1800.0 / 512, beam_x = 263.5, beam_y = 249.0;
    auto at = [&](double px, double py) { return std::pair<int, int>(int(px * scale), int(py * scale)); };
    auto gray_in = [&](const std::vector<unsigned char>& image, std::pair<int, int> p) {
        return int(image[(size_t(p.second) * 1024 + p.first) * 3 + 1]);
    };
    auto beam_stop_shown = [&](const std::vector<unsigned char>& image) {
        return gray_in(image, at(beam_x, beam_y)) > 230;
    };
    std::vector<unsigned char> rgb = screen_rgb_when(beam_stop_shown, 1024, 1024, run.dir + "/qelm_window.png");
    ASSERT_EQ(rgb.size(), size_t(1024) * 1024 * 3);
    auto gray = [&](std::pair<int, int> p) { return gray_in(rgb, p); };
    EXPECT_GT(gray(at(beam_x, beam_y)), 230);
    EXPECT_LT(gray(at(beam_x, beam_y - 70)) + 60, gray(at(beam_x, beam_y - 95)));
    EXPECT_LT(gray(at(beam_x - 70, beam_y)) + 60, gray(at(beam_x - 95, beam_y)));
    int distinct = 0;
    std::vector<bool> seen(256);
    for (size_t i = 1; i < rgb.size(); i += 3)
        if (!seen[rgb[i]]) seen[rgb[i]] = true, distinct++;
    EXPECT_GT(distinct, 40);
}

TEST_F(XStart, WindowManagerCloseEndsTheRunWithStatusOne)
{
    background_run run;
    start_qelm(run, {"-no_default_win_pos", sample_path()});
    ASSERT_TRUE(wait_for_err(run, "Scale factor: ", 1, 20)) << run.err();
    std::string window = command_output("timeout 10 xdotool search --sync --name '^Qelm - ' | head -1");
    ASSERT_FALSE(window.empty());
    // What a window manager sends when the user closes the window.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(std::stoul(window));
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    EXPECT_EQ(run.exit_status(10), 1) << run.err();
}

TEST_F(XStart, CommandLineBeamCentreSetsTheCross)
{
    // A flat 1024 x 1024 raw image at the fit scale 1800 / 1024: the cross is
    // the only red on screen, centred on the window position of pixel (512, 500).
    std::string raw = testing::TempDir() + "/qelm_flat.raw";
    std::ofstream(raw, std::ios::binary) << std::string(size_t(1024) * 1024 * 2, '\0');
    background_run run;
    start_qelm(run, {"-no_default_win_pos", "-no_qelm_beam_center", "-ushort", "-nx", "1024", "-ny", "1024",
                     "-beam_center_pixels", "512", "500", raw});
    ASSERT_TRUE(wait_for_err(run, "Scale factor: ", 1, 20)) << run.err();
    const int side = 1024;
    auto red = [](const unsigned char* p) { return p[0] >= 200 && p[1] <= 80 && p[2] <= 80; };
    auto cross_shown = [&](const std::vector<unsigned char>& image) {
        int n = 0;
        for (size_t i = 0; i < image.size(); i += 3) n += red(&image[i]);
        return n > 20;
    };
    std::vector<unsigned char> rgb = screen_rgb_when(cross_shown, side, side, run.dir + "/qelm_cross.png");
    ASSERT_EQ(rgb.size(), size_t(side) * side * 3);
    long sum_x = 0, sum_y = 0, count = 0, min_x = side, max_x = 0;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            const unsigned char* p = &rgb[(size_t(y) * side + x) * 3];
            if (!red(p)) continue;
            sum_x += x, sum_y += y, count++;
            min_x = std::min<long>(min_x, x), max_x = std::max<long>(max_x, x);
        }
    ASSERT_GT(count, 20);
    const double scale = 1800.0 / 1024;
    EXPECT_NEAR(double(sum_x) / count, 512 * scale, 2.5);
    EXPECT_NEAR(double(sum_y) / count, 500 * scale, 2.5);
    EXPECT_LT(max_x - min_x, 60);  // one cross, not a trail of them
    std::remove(raw.c_str());
}

TEST_F(XStart, AutoloadLoadsEachNewCounterOnce)
{
    std::string status = testing::TempDir() + "/qelm_status_" + std::to_string(getpid());
    auto announce = [&](int counter) { std::ofstream(status) << counter << " " << sample_path() << "\n"; };
    announce(12);
    background_run run;
    start_qelm(run, {"-autoload", "ignored_on_the_command_line.img"}, "XFORMSTATUSFILE=" + shell_word(status));
    ASSERT_TRUE(wait_for_err(run, "Auto Loading: ", 1, 20)) << run.err();
    announce(12);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // at least one poll of the same line
    announce(13);
    ASSERT_TRUE(wait_for_err(run, "Auto Loading: ", 2, 10)) << run.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::string err = run.err();
    EXPECT_EQ(err.find("ignored_on_the_command_line"), std::string::npos) << err;
    EXPECT_FALSE(wait_for_err(run, "Auto Loading: ", 3, 0.1)) << err;
    EXPECT_TRUE(wait_for_err(run, "512 x 512 pixels", 2, 0.1)) << err;
    std::remove(status.c_str());
}

TEST_F(XStart, AutoloadWithoutItsStatusFileLoadsNothing)
{
    background_run run;
    start_qelm(run, {"-autoload", sample_path()}, "-u XFORMSTATUSFILE");
    ASSERT_TRUE(wait_for_err(run, "Warning: environment variable XFORMSTATUSFILE not set", 1, 20)) << run.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(run.err().find("512 x 512 pixels"), std::string::npos) << run.err();
}
}  // namespace
