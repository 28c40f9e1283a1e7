// The command socket end to end: the real viewer under X, driven by python3
// clients over loopback, its effects seen in its windows and files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

// Fixtures and outputs of one test run, in a directory of its own.
struct socket_run {
    std::string dir;
    viewer v;
    int port = -1;
};

std::string script(const char* name) { return std::string(QELM_SOURCE_DIR) + "/tests/" + name; }

// Starts the viewer on a.img with a socket on a free port (-debug for the
// command trace unless traced is false).
testing::AssertionResult start_socket_viewer(socket_run& r, std::vector<std::string> extra = {}, bool traced = true)
{
    r.dir = qelm_run::run_stem("socket");
    mkdir(r.dir.c_str(), 0755);
    std::string make = "/usr/bin/python3 " + shell_word(script("fixtures/socket_fixtures.py")) + " " + shell_word(r.dir);
    if (std::system(make.c_str()) != 0) return testing::AssertionFailure() << "fixtures not made";
    std::vector<std::string> args = {"-socket", "0"};
    if (traced) args.push_back("-debug");
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(r.dir + "/a.img");
    testing::AssertionResult started = start_viewer(r.v, args, "^Qelm - .*/a\\.img$");
    if (!started) return started;
    if (!wait_for_err(r.v.run, "qelm: listening on socket port ", 1, start_seconds))
        return testing::AssertionFailure() << "no listening message:\n" << r.v.run.err();
    std::string err = r.v.run.err();
    r.port = std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
    if (r.port <= 0) return testing::AssertionFailure() << "no port in:\n" << err;
    return testing::AssertionSuccess();
}

// Sends commands as one client and waits until the viewer has run them all;
// a client still waiting after hang_seconds fails the test.
void send(const socket_run& r, const std::string& commands, int hang_seconds = 300)
{
    std::string path = qelm_run::run_stem("commands");
    {
        std::ofstream(path, std::ios::binary) << commands;
    }
    std::string run = "timeout " + std::to_string(hang_seconds) + " /usr/bin/python3 " +
                      shell_word(script("remote/socket_client.py")) + " " + std::to_string(r.port) + " <" +
                      shell_word(path);
    EXPECT_EQ(std::system(run.c_str()), 0) << commands.substr(0, 200);
    std::remove(path.c_str());
}

std::string file_head(const std::string& path, size_t n)
{
    std::string bytes = qelm_run::read_all(path);
    return bytes.substr(0, n);
}

// A saved picture as 8-bit RGB read back by PIL (an independent reader).
capture read_picture(const std::string& path)
{
    std::string ppm = qelm_run::run_stem("picture") + ".ppm";
    std::string command = "/usr/bin/python3 -c " +
                          shell_word("import sys; from PIL import Image; Image.open(sys.argv[1]).convert('RGB')"
                                     ".save(sys.argv[2], 'PPM')") +
                          " " + shell_word(path) + " " + shell_word(ppm);
    std::system(command.c_str());
    capture c = parse_ppm(qelm_run::read_all(ppm));
    std::remove(ppm.c_str());
    return c;
}

bool exits_cleanly(socket_run& r)
{
    send(r, "exit\n");
    return r.v.run.exit_status(start_seconds) == 0;
}

TEST(XSocket, LoadRetitlesAndSavesWhatIsShown)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r));
    send(r, "load_image " + r.dir + "/b.img\n");
    ASSERT_FALSE(find_window("^Qelm - .*/b\\.img$").empty()) << r.v.run.err();
    capture shown;
    // b.img ramps down the rows: high values show dark, so the top is brighter than the bottom.
    ASSERT_TRUE(wait_for_picture(
        r.v, [](const capture& c) { return c.gray(c.width / 2, c.height / 4) > c.gray(c.width / 2, 3 * c.height / 4) + 60; },
        shown));
    std::string tif = r.dir + "/s.tif", jpg = r.dir + "/s.jpg", plain = r.dir + "/s";
    send(r, "save_image " + tif + "\nsave_image " + jpg + "\nsave_image " + plain + "\n");
    EXPECT_EQ(file_head(tif, 4), std::string("II*\0", 4));
    EXPECT_EQ(file_head(jpg, 3), "\xff\xd8\xff");
    EXPECT_EQ(file_head(plain, 3), "\xff\xd8\xff");  // no suffix gives JPEG
    capture saved = read_picture(tif);
    ASSERT_FALSE(saved.empty());
    // The saved picture is the window's picture area, pixel for pixel, at some
    // offset; on a 16-bit server the file and the window capture widen the 5-
    // and 6-bit channels each their own way, so a channel may differ by a few.
    ASSERT_LE(saved.width, shown.width);
    ASSERT_LE(saved.height, shown.height);
    auto differences = [&](int ox, int oy) {
        int diff = 0;
        for (int y = 0; y < saved.height; y += 5)
            for (int x = 0; x < saved.width; x += 5)
                for (int k = 0; k < 3; k++) diff += std::abs(saved.at(x, y)[k] - shown.at(x + ox, y + oy)[k]) > 8;
        return diff;
    };
    bool found = false;
    for (int oy = 0; oy <= shown.height - saved.height && !found; oy++)
        for (int ox = 0; ox <= shown.width - saved.width && !found; ox++) found = differences(ox, oy) == 0;
    EXPECT_TRUE(found) << "the saved TIFF is no part of the window; window " << save_png(shown, "socket_shown");
    capture saved_jpeg = read_picture(jpg);
    EXPECT_EQ(saved_jpeg.width, saved.width);
    EXPECT_EQ(saved_jpeg.height, saved.height);

    // Existing names, symbolic links included (dangling or not), are never replaced.
    std::string target = r.dir + "/target.txt", link = r.dir + "/link.tif", dangling = r.dir + "/gone.jpg";
    { std::ofstream(target) << "keep"; }
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((r.dir + "/nowhere").c_str(), dangling.c_str()), 0);
    send(r, "save_image " + tif + "\nsave_image " + link + "\nsave_image " + dangling + "\n");
    EXPECT_TRUE(wait_for_err(r.v.run, "file already exists.", 3, 30)) << r.v.run.err();
    EXPECT_EQ(qelm_run::read_all(target), "keep");
    struct stat st;
    EXPECT_NE(stat((r.dir + "/nowhere").c_str(), &st), 0);
    EXPECT_TRUE(exits_cleanly(r));
}

TEST(XSocket, ASaveUnderAFileSizeLimitFailsAndTheViewerServesOn)
{
    socket_run r;
    r.dir = qelm_run::run_stem("socket_limit");
    mkdir(r.dir.c_str(), 0755);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + shell_word(script("fixtures/socket_fixtures.py")) + " " +
                           shell_word(r.dir)).c_str()),
              0);
    // Files of at most 32 KiB (sh's 512-byte blocks), the signal left at its
    // default. The limit holds the viewer's standard error file too, so the
    // command trace stays off.
    ASSERT_TRUE(start_viewer(r.v, {"-socket", "0", r.dir + "/a.img"}, "^Qelm - .*/a\\.img$",
                             "sh -c " + shell_word("ulimit -f 64; exec \"$0\" \"$@\"")));
    ASSERT_TRUE(wait_for_err(r.v.run, "qelm: listening on socket port ", 1, start_seconds)) << r.v.run.err();
    const std::string started = r.v.run.err();
    r.port = std::atoi(started.c_str() + started.find("listening on socket port ") + 25);
    const std::string tif = r.dir + "/big.tif";
    send(r, "save_image " + tif + "\n");
    const std::string err = r.v.run.err();
    EXPECT_NE(err.find("error: can not write " + tif + ": File too large\n"), std::string::npos) << err;
    struct stat st;
    EXPECT_NE(stat(tif.c_str(), &st), 0);
    for (const auto& entry : std::filesystem::directory_iterator(r.dir))
        EXPECT_NE(entry.path().filename().string().rfind(".big.tif", 0), 0u) << "left behind: " << entry.path();
    EXPECT_TRUE(exits_cleanly(r)) << err;
}

TEST(XSocket, SpotPackDrawsRedCirclesOfTheTypeRadius)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r));
    send(r,
         "define_type 256 t red t 10\nload_spots -5\nnan 5 3\n"
         "define_type 3 t red t 10\nbox 0 0\nload_spots 2\n30 20 3\n60 50 3\nend_of_pack\n");
    std::string err = r.v.run.err();
    EXPECT_NE(err.find("error: maximum of 256 spot types.\nInput: define_type 256"), std::string::npos) << err;
    EXPECT_NE(err.find("error: load_spots takes 0 to 1000000 spots.\nInput: load_spots -5"), std::string::npos);
    EXPECT_NE(err.find("error: a spot needs a position"), std::string::npos);
    EXPECT_NE(err.find("Read 2 spots.\n"), std::string::npos);
    std::string tif = r.dir + "/spots.tif";
    send(r, "save_image " + tif + "\n");
    capture saved = read_picture(tif);
    ASSERT_FALSE(saved.empty()) << r.v.run.err();
    // The display scale: the 96-pixel-wide frame fills the saved width.
    double scale = saved.width / 96.0;
    auto red = [&](double x, double y) {
        int ix = int(x), iy = int(y);
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                if (!saved.inside(ix + dx, iy + dy)) continue;
                const unsigned char* p = saved.at(ix + dx, iy + dy);
                if (p[0] > 200 && p[1] < 60 && p[2] < 60) return true;
            }
        return false;
    };
    for (double cx : {30.0, 60.0}) {
        double cy = cx == 30.0 ? 20.0 : 50.0;
        // The circle's square runs from (x - r) to (x + r) display-scaled.
        double sx = cx * scale, sy = cy * scale, radius = 10 * scale;
        int on = 0, inside = 0;
        for (int k = 0; k < 36; k++) {
            double a = k * 3.14159265 / 18;
            on += red(sx + radius * std::cos(a), sy + radius * std::sin(a));
            inside += red(sx + 0.5 * radius * std::cos(a), sy + 0.5 * radius * std::sin(a));
        }
        EXPECT_GE(on, 30) << "circle about " << cx << "," << cy;
        EXPECT_EQ(inside, 0) << "no box and no fill inside the circle";
    }
    // A negative box size draws 28 x 28 boxes round the same spots.
    std::string boxed = r.dir + "/boxed.tif";
    send(r, "box -1 -1\nend_of_pack\nsave_image " + boxed + "\n");
    saved = read_picture(boxed);
    ASSERT_FALSE(saved.empty());
    double sx = 30 * scale, sy = 20 * scale, half = 14 * scale;
    int edge = 0;
    for (int k = -5; k <= 5; k++) edge += red(sx + half, sy + k * scale) + red(sx + k * scale, sy - half);
    EXPECT_GE(edge, 20);
    EXPECT_TRUE(exits_cleanly(r));
}

// The largest pack of spots whose circles dwarf the window: each is cut to
// the window, so the pack ends like one of small spots and the viewer answers
// the next command. (The time limit only stops a hung run.)
TEST(XSocket, AFullPackOfHugeSpotsEndsAndTheViewerAnswers)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r, {}, false));
    std::string pack = "define_type 1 t red t 3e38\nbox 0 0\nload_spots 1000000\n";
    pack.reserve(pack.size() + 1000000 * 9);
    for (int i = 0; i < 1000000; i++) pack += std::to_string(i % 96) + " " + std::to_string(i / 96 % 80) + " 1\n";
    pack += "end_of_pack\n";
    send(r, pack, 600);
    EXPECT_TRUE(wait_for_err(r.v.run, "Read 1000000 spots.\n", 1, 30)) << r.v.run.err().substr(0, 2000);
    send(r, "load_image " + r.dir + "/b.img\n");
    EXPECT_FALSE(find_window("^Qelm - .*/b\\.img$").empty()) << r.v.run.err().substr(0, 2000);
    EXPECT_TRUE(exits_cleanly(r));
}

// Whether the window's map state becomes wanted (IsUnmapped, IsViewable) within seconds.
bool becomes_map_state(const std::string& window, int wanted, double seconds)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    bool reached = false;
    for (int i = 0; i < int(seconds * 10) && !reached; i++) {
        XWindowAttributes a;
        reached = XGetWindowAttributes(d, Window(std::stoul(window)), &a) && a.map_state == wanted;
        if (!reached) usleep(100000);
    }
    XCloseDisplay(d);
    return reached;
}

// A window's picture once two captures a second apart agree.
capture settled(const std::string& window);

// Window commands: the Load window shows and goes, inversion and the colour
// scheme change the picture (and a readout drawn after shows in full), the
// image window hides and comes back.
TEST(XSocket, CommandsShowInTheWindows)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r));
    capture plain;
    // a.img ramps along the rows: high values show dark, so the left is brighter than the right.
    ASSERT_TRUE(wait_for_picture(
        r.v, [](const capture& c) { return c.gray(40, c.height / 2) > c.gray(c.width - 40, c.height / 2) + 60; }, plain));
    send(r, "raise_window Load\n");
    EXPECT_FALSE(command_output("timeout 30 xdotool search --sync --onlyvisible --name '^Qelm Load$' | head -1").empty());
    send(r, "lower_window load\n");
    bool gone = false;
    for (int i = 0; i < 100 && !gone; i++, usleep(100000))
        gone = command_output("xdotool search --onlyvisible --name '^Qelm Load$' | head -1").empty();
    EXPECT_TRUE(gone);

    send(r, "colors Invert\n");
    capture inverted;
    EXPECT_TRUE(wait_for_picture(
        r.v, [](const capture& c) { return c.gray(40, c.height / 2) + 60 < c.gray(c.width - 40, c.height / 2); }, inverted));
    send(r, "colors invert\ncolors Heat\n");
    capture heat;
    // Heat: the bright end is no longer gray.
    EXPECT_TRUE(wait_for_picture(
        r.v,
        [](const capture& c) {
            const unsigned char* p = c.at(c.width / 2, c.height / 2);
            return p[0] > p[2] + 60;
        },
        heat));
    send(r, "colors purple\nraise_window mag\nraise_window\n");
    EXPECT_TRUE(wait_for_err(r.v.run, "error unknown value: purple\nUsage: colors Gray|Rainbow|Heat|Invert\n", 1, 30));
    EXPECT_TRUE(wait_for_err(r.v.run, "Unknown argument: mag\n", 1, 30));
    EXPECT_TRUE(wait_for_err(r.v.run,
                             "error: raise_window needs a window name: Control, Image, Line, Load or Magnify.\n"
                             "Input: raise_window\n",
                             1, 30))
        << r.v.run.err();

    // A scheme change under the pointer readout: the next readout shows every
    // character, as one drawn afresh at the same pixel does.
    const std::string move = "xdotool mousemove --window " + r.v.window + " ";
    const capture bare = settled(r.v.window);
    std::system((move + "600 600 >/dev/null 2>&1").c_str());
    std::system((move + "640 600 >/dev/null 2>&1").c_str());
    ASSERT_TRUE(wait_for_picture(r.v, [&](const capture& c) { return !same_picture(c, bare); }, heat));
    send(r, "colors Gray\n");
    std::system((move + "660 600 >/dev/null 2>&1").c_str());
    const capture after_scheme = settled(r.v.window);
    std::system("xdotool mousemove 3830 2150 >/dev/null 2>&1");  // leaving erases the readout
    capture gray;
    ASSERT_TRUE(wait_for_picture(
        r.v, [&](const capture& c) { return c.gray(40, c.height / 2) > c.gray(c.width - 40, c.height / 2) + 60; },
        gray));
    const capture gray_bare = settled(r.v.window);
    std::system((move + "660 600 >/dev/null 2>&1").c_str());
    ASSERT_TRUE(wait_for_picture(r.v, [&](const capture& c) { return !same_picture(c, gray_bare); }, gray));
    const capture afresh = settled(r.v.window);
    EXPECT_FALSE(same_picture(afresh, gray_bare)) << "no readout was drawn";
    EXPECT_TRUE(same_picture(after_scheme, afresh))
        << "the readout after the scheme change differs from one drawn afresh: " << save_png(after_scheme, "readout_after_scheme")
        << " against " << save_png(afresh, "readout_afresh");
    std::system("xdotool mousemove 3830 2150 >/dev/null 2>&1");

    // The image window hides as the other windows do: its shell goes, no
    // empty frame stays; raised, it comes back with its picture.
    send(r, "lower_window Image\n");
    EXPECT_TRUE(becomes_map_state(r.v.window, IsUnmapped, 30)) << "the image window's shell stayed mapped";
    send(r, "raise_window Image\n");
    EXPECT_TRUE(becomes_map_state(r.v.window, IsViewable, 30)) << "the image window did not come back";
    EXPECT_TRUE(wait_for_picture(
        r.v, [](const capture& c) { return c.gray(40, c.height / 2) > c.gray(c.width - 40, c.height / 2) + 60; },
        gray));
    EXPECT_TRUE(exits_cleanly(r));
}

// A window's picture once two captures a second apart agree.
capture settled(const std::string& window)
{
    capture last = capture_window(window);
    for (int i = 0; i < 60; i++) {
        usleep(1000000);
        capture now = capture_window(window);
        if (!now.empty() && now.rgb == last.rgb) return now;
        last = now;
    }
    return last;
}

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// Lines whose numbers lie out of range, are no numbers or are missing: each
// is refused with a message naming it, and nothing it would change changes
// (no reload, the windows' pictures and fields, the spot list). The frame,
// in a directory named with a blank, then reloads from there.
TEST(XSocket, BadNumbersAreRefusedByLineAndChangeNothing)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r));
    const std::string blank_dir = r.dir + "/d e", stack = blank_dir + "/stack.h5";
    ASSERT_EQ(std::system(("/usr/bin/python3 " + shell_word(script("fixtures/socket_fixtures.py")) + " " +
                           shell_word(blank_dir)).c_str()),
              0);
    send(r, "load_image " + stack +
                "\nstride 2\nslab 4\ndefine_type 1 t red t 5\nbox 0 0\nload_spots 1\n16 16 1\nend_of_pack\n"
                "raise_window Load\n");
    ASSERT_FALSE(find_window("^Qelm - .*/d e/stack\\.h5").empty()) << r.v.run.err();
    const std::string load = find_window("^Qelm Load$"), control = find_window("^Qelm Control$");
    ASSERT_FALSE(load.empty());
    ASSERT_FALSE(control.empty());
    std::system("xdotool mousemove 2390 1990 >/dev/null 2>&1");  // no readout follows the pointer
    const capture image_before = settled(r.v.window), load_before = settled(load), control_before = settled(control);

    struct bad_line {
        const char* text;
        bool bad_input;  // not a command of numbers: echoed as "Bad Input"
    };
    const bad_line lines[] = {
        {"slab 99999999999", false}, {"slab x", false}, {"slab", false},
        {"slabs 2147483648", false}, {"slabs 1.5", false}, {"slabs", false},
        {"set_slab -99999999999", false}, {"set_slab 5x", false}, {"set_slab", false},
        {"set_slabs 99999999999", false}, {"set_slabs x", false}, {"set_slabs", false},
        {"stride 0", false}, {"stride 2147483648", false}, {"stride two", false}, {"stride", false},
        {"contrast_min 99999999999", false}, {"contrast_min low", false}, {"contrast_min", false},
        {"contrast_max 99999999999", false}, {"contrast_max high", false}, {"contrast_max", false},
        {"group 99999999999", false}, {"group x", false}, {"group", false},
        {"weak_data 99999999999", false}, {"padsmooth on", false}, {"weak_data", false},
        {"small_spots 99999999999", false}, {"small_spots yes", false}, {"small_spots", false},
        {"box 99999999999 5", false}, {"box a b", false}, {"box", false},
        {"load_spots 99999999999999", false}, {"load_spots many", false}, {"load_spots", false},
        {"define_type 99999999999 t red t 10", false}, {"define_type x t red t 10", false}, {"define_type", false},
        {"rings 0", false}, {"rings 1.2.3", false}, {"rings", true},
        {"1e99 2 1", false}, {"1 2 99999999999", true},
    };
    std::string commands;
    for (const bad_line& l : lines) commands += std::string(l.text) + "\n";
    const int loads = count_of(r.v.run.err(), "Loading ");
    send(r, commands + "end_of_pack\n");
    const std::string err = r.v.run.err();
    for (const bad_line& l : lines) {
        const std::string named = l.bad_input ? "Bad Input: \"" + std::string(l.text) + "\n\""
                                              : "\nInput: " + std::string(l.text) + "\n";
        EXPECT_NE(err.find(named), std::string::npos) << "no message names \"" << l.text << "\"";
    }
    EXPECT_EQ(err.find("Warning: sending too many spots"), std::string::npos);
    EXPECT_EQ(count_of(err, "Read 1 spots.\n"), 2) << "the spot list stays as it was";
    EXPECT_EQ(count_of(err, "Loading "), loads) << "nothing reloads";
    const capture image_after = settled(r.v.window), load_after = settled(load), control_after = settled(control);
    EXPECT_TRUE(image_after.rgb == image_before.rgb) << save_png(image_after, "socket_bad_image");
    EXPECT_TRUE(load_after.rgb == load_before.rgb) << save_png(load_after, "socket_bad_load");
    EXPECT_TRUE(control_after.rgb == control_before.rgb) << save_png(control_after, "socket_bad_control");

    // A good stride shows in the Load window: the comparison above sees the fields.
    send(r, "stride 3\n");
    EXPECT_FALSE(settled(load).rgb == load_before.rgb);
    // Reloads of the frame in "d e": a contrast change and a slab step.
    send(r, "contrast_max 800\nslab 6\n");
    EXPECT_TRUE(wait_for_err(r.v.run, "Loading ", loads + 2, 60)) << r.v.run.err();
    EXPECT_EQ(r.v.run.err().find("No such file"), std::string::npos) << r.v.run.err();
    EXPECT_FALSE(find_window("^Qelm - .*/d e/stack\\.h5.*6").empty()) << r.v.run.err();
    EXPECT_TRUE(exits_cleanly(r));
}

// Slabs and slab counts outside the stack shown, below 1 or beyond its end,
// are refused with a message naming the line before anything changes: no
// reload, the slab in force stays, and the next reload reads it. The "set_"
// forms choose the slabs of a load to come: beyond the stack shown they are
// taken, and the load that finds them beyond its stack puts the slab shown
// back.
TEST(XSocket, SlabsOutsideTheStackAreRefusedAndTheNextReloadReads)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r));
    send(r, "load_image " + r.dir + "/stack.h5\nslab 4\n");
    ASSERT_FALSE(find_window("^Qelm - .*/stack\\.h5 \\(4/10\\)$").empty()) << r.v.run.err();
    const std::string bad_slab = "WARNING: Bad slab value. Range is 1 - 10",
                      bad_count = "WARNING: Bad slab thickness. Range is 1 - 10",
                      past_end = "WARNING: current_slab + slab_thickness > total_slabs",
                      below_one = "Slab must be greater than 0", none = "Slabs must be greater than 0";
    const struct {
        const char* line;
        const std::string& why;
    } lines[] = {
        {"slab 11", bad_slab},      {"slab 99", bad_slab},       {"slab 0", bad_slab},       {"slab -5", bad_slab},
        {"slabs 20", bad_count},    {"slabs 11", bad_count},     {"slabs 0", bad_count},     {"slabs -5", bad_count},
        {"slabs 8", past_end},      {"set_slab 0", below_one},   {"set_slab -5", below_one}, {"set_slabs 0", none},
        {"set_slabs -5", none},
    };
    std::string commands;
    for (const auto& l : lines) commands += std::string(l.line) + "\n";
    const int loads = count_of(r.v.run.err(), "Loading ");
    send(r, commands);
    const std::string err = r.v.run.err();
    for (const auto& l : lines)
        EXPECT_NE(err.find(l.why + "\nInput: " + l.line + "\n"), std::string::npos) << "no message names " << l.line;
    EXPECT_EQ(count_of(err, "Loading "), loads) << "nothing reloads";
    EXPECT_EQ(err.find("read error"), std::string::npos) << err;
    // The next reload, a contrast change, reads slab 4 again; then the
    // longest run of slabs from there.
    send(r, "contrast_max 800\n");
    EXPECT_TRUE(wait_for_err(r.v.run, "Reading slab 4 of 10", 2, 60)) << r.v.run.err();
    send(r, "slabs 7\n");
    EXPECT_FALSE(find_window("^Qelm - .*/stack\\.h5 \\( \\[4-10\\]/10\\)$").empty()) << r.v.run.err();
    EXPECT_EQ(r.v.run.err().find("read error"), std::string::npos) << r.v.run.err();
    // A slab set beyond the stack is refused by the reload that reads it,
    // which puts the slabs shown back: the reload after reads them.
    send(r, "set_slab 11\ncontrast_max 700\n");
    EXPECT_TRUE(wait_for_err(r.v.run, "Slabs 11-17 refused: the stack has 10 slabs. Back to slabs 4-10.\n", 1, 60))
        << r.v.run.err();
    send(r, "contrast_max 600\n");
    EXPECT_TRUE(wait_for_err(r.v.run, "Reading slabs 4-10 of 10", 2, 60)) << r.v.run.err();
    EXPECT_TRUE(exits_cleanly(r));
}

// The stress script, then a load that still retitles and a clean exit.
TEST(XSocket, StressLeavesTheViewerServing)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r));
    std::string run = "timeout 900 /usr/bin/python3 " + shell_word(script("ui/remote/socket_stress.py")) + " " +
                      std::to_string(r.port) + " " + std::to_string(r.v.run.pid) + " " + shell_word(r.v.run.err_path) +
                      " " + r.v.window;
    EXPECT_EQ(std::system(run.c_str()), 0);
    send(r, "load_image " + r.dir + "/b.img\n");
    EXPECT_FALSE(find_window("^Qelm - .*/b\\.img$").empty());
    EXPECT_TRUE(exits_cleanly(r));
}

// A series of count Eiger-like masters of 16M-pixel frames in dir (loads a
// viewer cannot make 20 times a second); the name of frame k.
bool make_series(const std::string& dir, int count)
{
    return std::system(("/usr/bin/python3 " + shell_word(script("fixtures/socket_burst_fixtures.py")) + " " +
                        shell_word(dir) + " " + std::to_string(count))
                           .c_str()) == 0;
}
std::string master(int k)
{
    char name[32];
    std::snprintf(name, sizeof name, "m_%04d_master.h5", k);
    return name;
}

// Runs a shell command in the background; the file done receives its exit status.
void start_in_background(const std::string& command, const std::string& done)
{
    std::remove(done.c_str());
    std::system(("(" + command + "; echo $? >" + shell_word(done) + ") >/dev/null 2>&1 &").c_str());
}

// The exit status written to done within seconds; -1000 when none was.
int status_within(const std::string& done, double seconds)
{
    for (int i = 0; i < int(seconds * 10) && qelm_run::read_all(done).empty(); i++) usleep(100000);
    const std::string text = qelm_run::read_all(done);
    return text.empty() ? -1000 : std::atoi(text.c_str());
}

// Whether a window of that name is mapped becomes wanted within seconds.
bool becomes_shown(const std::string& name_regex, bool wanted, double seconds)
{
    const std::string search = "xdotool search --onlyvisible --name " + shell_word(name_regex) + " | head -1";
    for (int i = 0; i < int(seconds * 10); i++, usleep(100000))
        if (command_output(search).empty() != wanted) return true;
    return false;
}

// A right drag in the image window, as a user makes it to magnify a spot.
void right_drag(const std::string& window)
{
    std::system(("xdotool mousemove --window " + window +
                 " 300 300 mousedown 3 mousemove_relative 20 20 mouseup 3 >/dev/null 2>&1")
                    .c_str());
}

// The window answers a right drag (Magnify opens) and a window manager's
// close (Magnify goes): "what" names the moment for the messages.
void window_answers(const socket_run& r, const char* what)
{
    right_drag(r.v.window);
    EXPECT_TRUE(becomes_shown("^Qelm Magnify$", true, 120)) << "no Magnify " << what << "\n" << r.v.run.err();
    send_close(find_window("^Qelm Magnify$"));
    EXPECT_TRUE(becomes_shown("^Qelm Magnify$", false, 120)) << "Magnify not closed " << what;
}

std::string single_slashes(std::string text)
{
    for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at)) text.erase(at, 1);
    return text;
}

// Sum of the counts in the lines "Skipped N queued load_image command(s)".
int skipped_loads(const std::string& err)
{
    int total = 0;
    const std::string said = "Skipped ", what = " queued load_image command";
    for (size_t at = err.find(said); at != std::string::npos; at = err.find(said, at + 1)) {
        const size_t number_end = err.find(' ', at + said.size());
        if (number_end != std::string::npos && err.compare(number_end, what.size(), what) == 0)
            total += std::atoi(err.c_str() + at + said.size());
    }
    return total;
}

// Data collection sends 300 frames in one burst, a contrast change among
// them. The window answers while they are worked off; loads that wait
// behind one another give way to the newest, with a line that says how many
// were skipped; the contrast change still runs between the two loads it
// came between; the last frame sent is shown.
TEST(XSocket, ABurstOfLoadsShowsTheLastFrameAndTheWindowAnswers)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r, {}, false));
    const std::string series = r.dir + "/series";
    ASSERT_TRUE(make_series(series, 300));
    std::string burst;
    for (int k = 0; k < 300; k++) {
        burst += "load_image " + series + "/" + master(k) + "\n";
        if (k == 149) burst += "contrast_min 20\n";
    }
    const std::string commands = r.dir + "/burst.txt", done = r.dir + "/burst.done";
    {
        std::ofstream(commands, std::ios::binary) << burst;
    }
    // The client waits in the background until every command has run.
    start_in_background("timeout 900 /usr/bin/python3 " + shell_word(script("remote/socket_client.py")) + " " +
                            std::to_string(r.port) + " <" + shell_word(commands),
                        done);
    window_answers(r, "during the burst");
    // Answered before the frames could have been loaded one by one: the
    // window never waits for the whole queue.
    EXPECT_LT(count_of(r.v.run.err(), "Loading "), 150) << "the window waited for the loads";
    EXPECT_FALSE(find_window("^Qelm - .*/series/m_0299_master\\.h5$", 300).empty()) << r.v.run.err();
    EXPECT_EQ(status_within(done, 300), 0);
    // A reload names the file by the Load window's fields, with doubled slashes made one.
    const std::string err = single_slashes(r.v.run.err());
    const std::string loading = "Loading " + single_slashes(series) + "/";
    const int loads = count_of(err, loading);
    EXPECT_GE(skipped_loads(err), 1) << err;
    EXPECT_EQ(skipped_loads(err) + loads, 301) << "every load ran or was skipped; the contrast change reloads";
    // Frame 149 loads, the contrast change reloads it, then the later frames.
    const size_t frame_149 = err.find(loading + master(149) + "\n");
    ASSERT_NE(frame_149, std::string::npos) << err;
    const size_t next = err.find("Loading ", frame_149 + 1);
    const std::string reload = loading + master(149) + "\n";
    EXPECT_EQ(err.compare(next, reload.size(), reload), 0) << err.substr(frame_149, 2000);
    EXPECT_TRUE(exits_cleanly(r));
}

// A data-collection client queues 2,000 loads of 20 masters at once, the
// last naming a new master, a contrast change after the first thousand. The
// socket's receive buffer holds far more than one read takes: everything
// the client has sent is taken in before the waiting loads give way, so
// only the newest load of each run runs (a run split by what had not yet
// arrived costs one more), the contrast change runs between them, and the
// new master is shown.
TEST(XSocket, TwoThousandQueuedLoadsLoadAtMostThreeImages)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r, {}, false));
    const std::string series = r.dir + "/series";
    ASSERT_TRUE(make_series(series, 21));
    std::string burst;
    for (int k = 0; k < 2000; k++) {
        burst += "load_image " + series + "/" + master(k == 1999 ? 20 : k % 20) + "\n";
        if (k == 999) burst += "contrast_max 4000\n";
    }
    ASSERT_GT(burst.size(), size_t(10 * 10240)) << "more than ten reads' worth";
    send(r, burst);
    ASSERT_FALSE(find_window("^Qelm - .*/series/m_0020_master\\.h5$", 300).empty()) << r.v.run.err();
    const std::string err = single_slashes(r.v.run.err());
    const std::string loading = "Loading " + single_slashes(series) + "/";
    const int loads = count_of(err, loading);
    EXPECT_EQ(skipped_loads(err) + loads, 2001) << "every load ran or was skipped; the contrast change reloads";
    EXPECT_LE(loads - 1, 3) << "load_image commands run:\n" << err;
    // The newest load before the contrast change is master 19; the change reloads it.
    const std::string frame_19 = loading + master(19) + "\n";
    const size_t at = err.find(frame_19);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.compare(err.find("Loading ", at + 1), frame_19.size(), frame_19), 0) << err.substr(at, 2000);
    EXPECT_EQ(err.rfind("Loading "), err.find(loading + master(20) + "\n")) << "the new master loads last";
    EXPECT_TRUE(exits_cleanly(r));
}

// A client that sends a frame 20 times a second, faster than the viewer can
// load them: while it goes on, the window answers and loads go on too;
// once it stops, the last frame sent is shown.
TEST(XSocket, AClientFasterThanTheLoadsLeavesTheWindowAnswering)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r, {}, false));
    const std::string series = r.dir + "/series", stop = r.dir + "/stop", sent = r.dir + "/sent",
                      done = r.dir + "/client.done";
    ASSERT_TRUE(make_series(series, 100));
    const std::string loading = "Loading " + series + "/";
    start_in_background("timeout 900 /usr/bin/python3 " + shell_word(script("ui/remote/paced_client.py")) + " " +
                            std::to_string(r.port) + " 20 " + shell_word(series) + " 100 " + shell_word(stop) +
                            " >" + shell_word(sent),
                        done);
    ASSERT_TRUE(wait_for_err(r.v.run, loading, 3, 300)) << r.v.run.err();
    window_answers(r, "while the client sends");
    // The socket was served meanwhile: frames still load while the client sends.
    EXPECT_TRUE(wait_for_err(r.v.run, loading, count_of(r.v.run.err(), loading) + 2, 300));
    { std::ofstream(stop) << "stop"; }
    EXPECT_EQ(status_within(done, 300), 0);
    const std::string last = qelm_run::read_all(sent);
    const size_t slash = last.rfind('/');
    ASSERT_NE(slash, std::string::npos) << last;
    std::string name = last.substr(slash + 1, last.find('\n') - slash - 1);
    name.replace(name.find('.'), 1, "\\.");
    EXPECT_FALSE(find_window("^Qelm - .*/series/" + name + "$", 60).empty()) << last << r.v.run.err().substr(0, 3000);
    EXPECT_TRUE(exits_cleanly(r));
}

// A prediction file named as the Load window knows them loads through the
// socket without a word from the image readers first.
TEST(XSocket, PredictionFilesLoadWithoutImageReaderNoise)
{
    socket_run r;
    ASSERT_TRUE(start_socket_viewer(r, {}, false));
    const std::string qel = r.dir + "/spots.qel", dps = r.dir + "/peaks.file";
    { std::ofstream(qel) << "10 20\n30 40\n"; }
    { std::ofstream(dps) << "DPS-PF A1.0\n20.00 10.00\n40.00 30.00\n"; }
    send(r, "load_image " + qel + "\nload_image " + dps + "\n");
    const std::string err = r.v.run.err();
    EXPECT_EQ(count_of(err, "Read 2 spots.\n"), 2) << err;
    for (const std::string& noise : {std::string("read error"), std::string("Unknown File type"),
                                     std::string("Unknown file type"), "Loading " + qel, "Loading " + dps})
        EXPECT_EQ(err.find(noise), std::string::npos) << noise << " in:\n" << err;
    EXPECT_TRUE(exits_cleanly(r));
}

// Loopback by default; every interface, with the warning, only when asked.
TEST(XSocket, ListensOnLoopbackUnlessTold)
{
    auto listening = [](int port, const char* address_hex) {
        char wanted[32];
        std::snprintf(wanted, sizeof wanted, "%s:%04X", address_hex, port);
        std::string table = qelm_run::read_all("/proc/net/tcp");
        size_t at = table.find(std::string(wanted) + " 00000000:0000 0A");
        return at != std::string::npos;
    };
    socket_run loop;
    ASSERT_TRUE(start_socket_viewer(loop));
    EXPECT_TRUE(listening(loop.port, "0100007F"));
    EXPECT_EQ(loop.v.run.err().find("accepts commands from other machines"), std::string::npos);
    EXPECT_TRUE(exits_cleanly(loop));

    socket_run all;
    ASSERT_TRUE(start_socket_viewer(all, {"-socket_address", "0.0.0.0"}));
    EXPECT_TRUE(listening(all.port, "00000000"));
    EXPECT_NE(all.v.run.err().find("qelm: WARNING: socket port " + std::to_string(all.port) +
                                   " accepts commands from other machines (0.0.0.0)"),
              std::string::npos);
    send(all, "stride 3\n");
    EXPECT_TRUE(wait_for_err(all.v.run, "qelm: display client connected from 127.0.0.1", 1, 30));
    EXPECT_TRUE(exits_cleanly(all));
}

}  // namespace
