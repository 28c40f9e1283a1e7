// The program in window mode on the X server of $DISPLAY: option errors found
// once the toolkit has taken its own options, the raw-size check, the first
// load with "-exit", the image window's title and picture (read back from the
// screen), "-autoload" following a status file, and a viewer whose message
// pipe was closed serving on.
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
#include "tests/ui/sample_rings.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace qelm_run;
using namespace xviewer;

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
        {{"-stride", "0", "a.img"}, 255, "", "-stride 0 refused: a stride is a whole number other than 0.\n"},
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

// A set-up step that fails below window mode returns its status up to main,
// before any picture: "-exit" does not turn it into a success. Font names that
// do not load fall back to "fixed" and the run goes on.
TEST_F(XStart, SetUpFailuresEndTheRunWithTheirStatus)
{
    const std::string no_visual = "No visual with id " + std::to_string(0x7ffffff) + " found.\nNo Visual.\n";
    const std::string no_font = "qelm: Unable to open font: \"no-such-font\" Trying: \"fixed\"...\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err_has;
        bool shown;  // the picture was made before the run ended
    } cases[] = {
        {{"-visual", "0x7ffffff", sample_path()}, 255, no_visual, false},
        {{"-exit", "-visual", "0x7ffffff", sample_path()}, 255, no_visual, false},
        {{"-exit", "-ifont", "no-such-font", "-rfont", "no-such-font", sample_path()}, 0, no_font, true},
    };
    for (const auto& c : cases) {
        run_result r = run_qelm(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.err.find("Scale factor: ") != std::string::npos, c.shown) << c.args[1] << ": " << r.err;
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

    // A directory and a FIFO are refused before any read and end the run as a
    // failed load does (the time limit only stops a run that stays).
    const std::string directory = run_stem("exit_dir"), fifo = run_stem("exit_fifo");
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& path : {directory, fifo}) {
        run_result refused = run_qelm({"-exit", path}, "timeout -s KILL 300");
        EXPECT_EQ(refused.status, 1) << path << ": " << refused.err;
        EXPECT_NE(refused.err.find("Not a regular file: " + path + "\n"), std::string::npos) << refused.err;
    }
    rmdir(directory.c_str());
    std::remove(fifo.c_str());
}

// A viewer whose messages go to a pipe that its reader has closed (a log
// cut off by head) serves on: the next message fails to be written, and
// neither a refused command nor a load ends the run.
TEST_F(XStart, TheViewerOutlivesTheReaderOfItsMessages)
{
    const std::string stem = run_stem("closed_pipe"), port_file = stem + ".port", status_file = stem + ".status";
    // The reader takes the port and goes.
    const std::string command = "( (" + qelm_command({"-socket", "0", sample_path()}) + ") 2>&1; echo $? >" +
                                shell_word(status_file) + ") | sed -n " +
                                shell_word("/listening on socket port/{s/.*port //p;q}") + " >" +
                                shell_word(port_file) + " &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string port;
    for (int i = 0; i < 600 && (port = read_all(port_file)).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_FALSE(port.empty()) << "no port";
    const std::string commands = stem + ".commands";
    {
        std::ofstream(commands) << "stride 0\nload_image " << sample_path() << "\nexit\n";
    }
    const std::string send = "timeout 300 /usr/bin/python3 " +
                             shell_word(std::string(QELM_SOURCE_DIR) + "/tests/remote/socket_client.py") + " " +
                             std::to_string(std::atoi(port.c_str())) + " <" + shell_word(commands);
    EXPECT_EQ(std::system(send.c_str()), 0);
    std::string status;
    for (int i = 0; i < 600 && (status = read_all(status_file)).empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_FALSE(status.empty()) << "the viewer did not end";
    EXPECT_EQ(std::atoi(status.c_str()), 0) << "ended by the socket's exit, not by the closed pipe (141)";
    for (const std::string& f : {port_file, status_file, commands}) std::remove(f.c_str());
}

// Window mode, the conversions and the peak search run with a short OpenMP
// spin unless the user set a wait policy or a count; the header job and a run
// that ends in the pre-scan (-version) do not start again. The runtime prints
// its settings at every load with OMP_DISPLAY_ENV, so a restart with the count
// shows as a second block.
TEST_F(XStart, RunsShortenTheIdleSpinOfTheirWorkers)
{
    const std::string clean = "-u GOMP_SPINCOUNT -u OMP_WAIT_POLICY OMP_DISPLAY_ENV=verbose";
    const std::string converted = run_stem("spin") + ".img";
    struct spin_case {
        std::vector<std::string> args;
        std::string prefix;
        std::vector<std::string> counts;  // the count each load of the runtime shows
    } cases[] = {
        {{"-exit", sample_path()}, clean, {"300000", "10000"}},
        {{"-sa", sample_path(), converted}, clean, {"300000", "10000"}},
        {{"-sa", "-printheader", sample_path()}, clean, {"300000"}},
        {{"-version"}, clean, {"300000"}},
        {{"-exit", sample_path()}, clean + " GOMP_SPINCOUNT=500", {"500"}},
        {{"-exit", sample_path()}, clean + " OMP_WAIT_POLICY=active", {"30000000000"}},
    };
    for (const spin_case& c : cases) {
        run_result r = run_qelm(c.args, c.prefix);
        EXPECT_EQ(r.status, 0) << c.args[0] << r.err;
        std::vector<std::string> shown;
        const std::string key = "GOMP_SPINCOUNT = '";
        for (size_t at = r.err.find(key); at != std::string::npos; at = r.err.find(key, at + 1)) {
            const size_t from = at + key.size();
            shown.push_back(r.err.substr(from, r.err.find('\'', from) - from));
        }
        EXPECT_EQ(shown, c.counts) << c.args[0] << " " << c.prefix;
        std::remove(converted.c_str());
    }
}

// The server's font path, to be put back after a run that changed it (the
// X tests share a server that keeps its state).
struct saved_font_path {
    Display* d = XOpenDisplay(nullptr);
    std::vector<std::string> path;
    saved_font_path()
    {
        int n = 0;
        char** p = d ? XGetFontPath(d, &n) : nullptr;
        path.assign(p, p + n);
        if (p) XFreeFontPath(p);
    }
    ~saved_font_path()
    {
        if (!d) return;
        std::vector<char*> p;
        for (std::string& s : path) p.push_back(&s[0]);
        XSetFontPath(d, p.data(), int(p.size()));
        XCloseDisplay(d);
    }
};

// The start opens the display once, the font path step included: on a
// display that takes a single connection (as a server resetting between two
// connections leaves it) the viewer comes up.
TEST_F(XStart, ComesUpOnADisplayThatTakesOneConnection)
{
    const std::string server = std::getenv("DISPLAY");
    if (server.empty() || server[0] != ':') GTEST_SKIP() << "the server is not local: " << server;
    const std::string proxy = std::string(QELM_SOURCE_DIR) + "/tests/ui/one_connection_display.py";
    // A font directory with an index, so that "-fp" really sets the path.
    const std::string fonts = run_stem("fonts");
    mkdir(fonts.c_str(), 0755);
    std::ofstream(fonts + "/fonts.dir") << "0\n";
    saved_font_path restore;
    const struct {
        std::vector<std::string> options;
        std::string err_has;
    } cases[] = {
        {{}, ""},
        {{"-fp", fonts}, "Adding " + fonts + "/ to fontpath\n"},
        {{"-nofp"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "no font path option" : c.options[0]);
        std::string ready = run_stem("display");
        std::string command = "/usr/bin/python3 " + shell_word(proxy) + " " +
                              std::to_string(std::atoi(server.c_str() + 1)) + " " + shell_word(ready) +
                              " >/dev/null 2>&1 &";
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (int i = 0; i < 600 && read_all(ready).empty(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string number = read_all(ready);
        ASSERT_FALSE(number.empty()) << "the one-connection display did not start";
        std::remove(ready.c_str());
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-exit", sample_path()});
        run_result r = run_qelm(args, "-u DERORIZ DISPLAY=:" + number.substr(0, number.find('\n')));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("Scale factor: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    }
    std::remove((fonts + "/fonts.dir").c_str());
    rmdir(fonts.c_str());
}

TEST_F(XStart, ImageWindowShowsTheSampleUnderItsTitle)
{
    // Named as a user in the sample's directory names it: the title shows the name as given.
    // The same test may run at the same time on another server (the depth runs):
    // the copy is put in place whole.
    std::string copy = run_stem("sample") + ".img";
    std::ofstream(copy, std::ios::binary) << read_all(sample_path());
    ASSERT_EQ(std::rename(copy.c_str(), (testing::TempDir() + "/sample.img").c_str()), 0);
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "sample.img"}, "^Qelm - sample.img$"));
    EXPECT_EQ(command_output("xprop -id " + v.window + " WM_NAME"), "WM_NAME(STRING) = \"Qelm - sample.img\"");

    // The picture fills the 1800-pixel window at the fit scale 1800 / 512.
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, sample_rings_shown, shown));
    EXPECT_EQ(shown.width, 1800);
    EXPECT_EQ(shown.height, 1800);
    int distinct = 0;
    std::vector<bool> seen(256);
    for (size_t i = 1; i < shown.rgb.size(); i += 3)
        if (!seen[shown.rgb[i]]) seen[shown.rgb[i]] = true, distinct++;
    EXPECT_GT(distinct, 40);
}

TEST_F(XStart, WindowManagerCloseEndsTheRunWithStatusOne)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", sample_path()}, "^Qelm - "));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
    send_close(v.window);
    background_run& run = v.run;
    EXPECT_EQ(run.exit_status(start_seconds), 1) << run.err();
}

TEST_F(XStart, CommandLineBeamCentreSetsTheCross)
{
    // A flat 1024 x 1024 raw image at the fit scale 1800 / 1024: the cross is
    // the only red on screen, centred on the window position of pixel (512, 500).
    std::string raw = run_stem("flat") + ".raw";
    std::ofstream(raw, std::ios::binary) << std::string(size_t(1024) * 1024 * 2, '\0');
    viewer v;
    ASSERT_TRUE(start_viewer(v,
                             {"-no_default_win_pos", "-no_qelm_beam_center", "-ushort", "-nx", "1024", "-ny", "1024",
                              "-beam_center_pixels", "512", "500", raw},
                             "^Qelm - "));
    auto red = [](const unsigned char* p) { return p[0] >= 200 && p[1] <= 80 && p[2] <= 80; };
    auto cross_shown = [&](const capture& c) {
        int n = 0;
        for (size_t i = 0; i < c.rgb.size(); i += 3) n += red(&c.rgb[i]);
        return n > 20;
    };
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, cross_shown, shown));
    long sum_x = 0, sum_y = 0, count = 0, min_x = shown.width, max_x = 0;
    for (int y = 0; y < shown.height; y++)
        for (int x = 0; x < shown.width; x++) {
            if (!red(shown.at(x, y))) continue;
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
    // With -debug every poll that finds the counter it has already loaded
    // says so: the test waits for those polls instead of for the poll interval.
    auto polled_again = [](int counter) {
        return "xform_count=" + std::to_string(counter) + " prev_xform_count=" + std::to_string(counter) + " ";
    };
    announce(12);
    background_run run;
    start_qelm(run, {"-debug", "-autoload", "ignored_on_the_command_line.img"}, "XFORMSTATUSFILE=" + shell_word(status));
    ASSERT_TRUE(wait_for_err(run, "Auto Loading: ", 1, start_seconds)) << run.err();
    announce(12);
    ASSERT_TRUE(wait_for_err(run, polled_again(12), 1, start_seconds)) << run.err();
    announce(13);
    ASSERT_TRUE(wait_for_err(run, "Auto Loading: ", 2, start_seconds)) << run.err();
    EXPECT_TRUE(wait_for_err(run, "512 x 512 pixels", 2, picture_seconds)) << run.err();
    ASSERT_TRUE(wait_for_err(run, polled_again(13), 1, start_seconds)) << run.err();
    std::string err = run.err();
    EXPECT_EQ(err.find("ignored_on_the_command_line"), std::string::npos) << err;
    EXPECT_FALSE(wait_for_err(run, "Auto Loading: ", 3, 0)) << err;
    std::remove(status.c_str());
}

TEST_F(XStart, AutoloadWithoutItsStatusFileLoadsNothing)
{
    background_run run;
    start_qelm(run, {"-autoload", sample_path()}, "-u XFORMSTATUSFILE");
    ASSERT_TRUE(wait_for_err(run, "Warning: environment variable XFORMSTATUSFILE not set", 1, start_seconds)) << run.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(run.err().find("512 x 512 pixels"), std::string::npos) << run.err();
}
}  // namespace
