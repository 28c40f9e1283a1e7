// The image window's pointer and key commands in the real viewer, driven
// with xdotool and read back from its window: the line tool's dashed band and
// its erasing, the pan, measuring points, statistics clicks, the beam centre
// set by a click, the typed position, the keys, the contrast from the view
// and the pointer readout.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/ui/image/beam_cross.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;
using beam_cross::cross_centre;
using beam_cross::point;

constexpr int side = 360;         // image side: the 1800-pixel window shows it at scale 5
constexpr int scale = 5;
constexpr int beam = 180;         // beam centre pixel, both axes

// Where two captures differ, for failure messages.
std::string difference_box(const capture& a, const capture& b)
{
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    int left = a.width, right = -1, top = a.height, bottom = -1;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    if (right < 0) return "none";
    return std::to_string(left) + "," + std::to_string(top) + " .. " + std::to_string(right) + "," +
           std::to_string(bottom);
}

int differing(const capture& a, const capture& b)
{
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return n;
}

std::string xdotool(const std::string& args) { return command_output("xdotool " + args); }

bool window_visible(const std::string& name, double seconds)
{
    return !command_output("timeout " + std::to_string(int(seconds)) + " xdotool search --sync --onlyvisible --name " +
                           shell_word("^" + name + "$") + " | head -1")
                .empty();
}
bool window_visible_now(const std::string& name)
{
    return !command_output("xdotool search --onlyvisible --name " + shell_word("^" + name + "$") + " | head -1")
                .empty();
}

class XCommands : public ::testing::TestWithParam<int> {
protected:
    viewer v;
    std::string dir, image, out_path;
    point centre;  // the cross's middle: the window position of the beam pixel's centre

    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        // A directory of its own: the beam-centre file is written beside the image.
        dir = qelm_run::run_stem("commands");
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        image = dir + "/levels.raw";
        out_path = dir + "/stdout";
    }
    void TearDown() override
    {
        v.run.stop();
        std::system(("rm -rf " + shell_word(dir)).c_str());
    }

    // Writes the unsigned 16-bit image: value low on the left half, high on
    // the right, with the given bright pixels.
    void write_image(int low, int high, const std::vector<std::pair<int, int>>& bright = {})
    {
        std::vector<uint16_t> data(size_t(side) * side);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) data[size_t(y) * side + x] = uint16_t(x < side / 2 ? low : high);
        for (auto [x, y] : bright) data[size_t(y) * side + x] = 60000;
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), long(data.size() * sizeof(uint16_t)));
    }

    // Starts the viewer (its standard output kept) and waits for the cross.
    void start()
    {
        std::vector<std::string> args = {"-no_default_win_pos", "-ushort", "-nx", std::to_string(side), "-ny",
                                         std::to_string(side), "-distance", "100", "-pixelsize", "0.1",
                                         "-wavelength", "1", "-beam_center_pixels", std::to_string(beam),
                                         std::to_string(beam)};
        if (GetParam()) args.push_back("-nopixmap");
        args.push_back(image);
        std::string keep_stdout = "sh -c " + shell_word("exec \"$0\" \"$@\" >" + shell_word(out_path));
        ASSERT_TRUE(start_viewer(v, args, "^Qelm - .*levels.raw$", keep_stdout));
        capture shown;
        ASSERT_TRUE(wait_for_picture(
            v, [&](const capture& c) { return (centre = cross_centre(c)).found(); }, shown));
        pointer_away();
    }

    // The window position of the centre of image pixel (x, y).
    std::string at(int x, int y) const
    {
        return std::to_string(centre.x + (x - beam) * scale) + " " + std::to_string(centre.y + (y - beam) * scale);
    }
    void move_to(int x, int y) { xdotool("mousemove --window " + v.window + " " + at(x, y)); }
    void move_window_to(int wx, int wy)
    {
        xdotool("mousemove --window " + v.window + " " + std::to_string(wx) + " " + std::to_string(wy));
    }
    // The pointer off every window of the viewer (the screen is 3840 x 2160).
    void pointer_away() { xdotool("mousemove 3830 2150"); }

    // Waits for a state of the window, failing with its capture.
    template <class Ready>
    capture wait_until(Ready ready)
    {
        capture shown;
        EXPECT_TRUE(wait_for_picture(v, ready, shown));
        return shown;
    }
    // A marker in the error stream after everything sent before it was handled.
    void handled(int n)
    {
        xdotool("type --delay 20 '?'");
        ASSERT_TRUE(wait_for_err(v.run, "f - Raise File Load Window", n, picture_seconds)) << v.run.err();
    }
    std::string out() const { return read_all(out_path); }
};

TEST_P(XCommands, LineToolDrawsDashedAndTheNextPressTakesItAway)
{
    write_image(100, 100);
    ASSERT_NO_FATAL_FAILURE(start());
    capture before = capture_window(v.window);
    // A 4-pixel drag is a click: nothing is plotted, no Line window.
    move_to(100, 100);
    xdotool("mousedown 1 mousemove_relative --sync 4 0 mouseup 1");
    handled(1);
    EXPECT_FALSE(window_visible_now("Qelm Line"));
    move_to(100, 100);
    xdotool("mousedown 1");
    move_to(140, 130);
    move_to(160, 150);
    // Black and white dashes within the line's bounds, from (100, 100) to
    // (160, 150): the state waited for, as the Line window mapped meanwhile
    // also changes the capture.
    int black = 0, white = 0;
    const int x0 = centre.x + (100 - beam) * scale, y0 = centre.y + (100 - beam) * scale;
    auto count_dashes = [&](const capture& c) {
        black = white = 0;
        for (int y = y0 - 4; y <= y0 + 50 * scale + 4; y++)
            for (int x = x0 - 4; x <= x0 + 60 * scale + 4; x++) {
                if (!c.inside(x, y) || std::memcmp(c.at(x, y), before.at(x, y), 3) == 0) continue;
                const unsigned char* p = c.at(x, y);
                black += p[0] < 40 && p[1] < 40 && p[2] < 40;
                white += p[0] > 215 && p[1] > 215 && p[2] > 215;
            }
        return black > 100 && white > 100;
    };
    capture drawn = wait_until(count_dashes);
    EXPECT_GT(black, 100);
    EXPECT_GT(white, 100);
    if (HasFailure()) ADD_FAILURE() << "drawn: " << save_png(drawn, test_file_name() + "_drawn");
    xdotool("mouseup 1");
    EXPECT_TRUE(window_visible("Qelm Line", start_seconds));
    move_to(220, 220);
    xdotool("click 1");
    pointer_away();
    capture after = wait_until([&](const capture& c) { return differing(before, c) == 0; });
    EXPECT_EQ(difference_box(before, after), "none");
    if (HasFailure()) ADD_FAILURE() << save_png(before, test_file_name() + "_before") << " " << save_png(after, test_file_name() + "_after");
}

TEST_P(XCommands, Button2AndButtons1And3MoveThePictureByTheDrag)
{
    write_image(100, 100);
    ASSERT_NO_FATAL_FAILURE(start());
    point first = centre;
    move_window_to(first.x, first.y);
    xdotool("mousedown 2");
    move_window_to(first.x - 150, first.y + 100);
    xdotool("mouseup 2");
    pointer_away();
    capture shown = wait_until([&](const capture& c) { return cross_centre(c) == point{first.x - 150, first.y + 100}; });
    point second = cross_centre(shown);
    move_window_to(second.x, second.y);
    xdotool("mousedown 1 mousedown 3");
    move_window_to(second.x + 200, second.y - 50);
    xdotool("mouseup 3 mouseup 1");
    pointer_away();
    wait_until([&](const capture& c) { return cross_centre(c) == point{second.x + 200, second.y - 50}; });
}

// Parses the "Point #n (x,y)" lines of the error stream.
std::vector<std::pair<double, double>> measuring_points(const std::string& err)
{
    std::vector<std::pair<double, double>> points;
    for (size_t at = err.find("Point #"); at != std::string::npos; at = err.find("Point #", at + 1)) {
        int n = 0;
        double x = 0, y = 0;
        if (std::sscanf(err.c_str() + at, "Point #%d (%lf,%lf)", &n, &x, &y) == 3) points.push_back({x, y});
    }
    return points;
}

std::string python(const std::string& program)
{
    return command_output("/usr/bin/python3 -c " + shell_word(program));
}

TEST_P(XCommands, ShiftClicksPrintPointsThenTheAngleOrTheRotations)
{
    write_image(100, 100);
    ASSERT_NO_FATAL_FAILURE(start());
    for (auto [x, y] : std::vector<std::pair<int, int>>{{100, 100}, {200, 100}, {200, 160}}) {
        move_to(x, y);
        xdotool("keydown shift click 1 keyup shift");
    }
    ASSERT_TRUE(wait_for_err(v.run, "Angle = ", 1, picture_seconds)) << v.run.err();
    // Two at one spot and a third elsewhere: the third's direction.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{60, 70}, {60, 70}, {260, 300}}) {
        move_to(x, y);
        xdotool("keydown shift click 1 keyup shift");
    }
    ASSERT_TRUE(wait_for_err(v.run, "Vertical Rotation   = ", 1, picture_seconds)) << v.run.err();
    std::string err = v.run.err();
    auto p = measuring_points(err);
    ASSERT_EQ(p.size(), 6u);
    char program[1024];
    std::snprintf(program, sizeof program,
                  "import math\n"
                  "p = [(%g, %d - 1 - %g) for _ in [0]] + [(%g, %d - 1 - %g), (%g, %d - 1 - %g)]\n"
                  "d = lambda a, b: math.hypot(a[0] - b[0], a[1] - b[1])\n"
                  "a, b, c = d(p[0], p[1]), d(p[1], p[2]), d(p[2], p[0])\n"
                  "print('Angle = %%f' %% math.degrees(math.acos((a*a + b*b - c*c) / (2*a*b))))\n"
                  "q = [(%g, %d - 1 - %g), (%g, %d - 1 - %g), (%g, %d - 1 - %g)]\n"
                  "dx = q[2][0] - (q[0][0] + q[1][0]) / 2; dy = q[2][1] - (q[0][1] + q[1][1]) / 2\n"
                  "print('Horizontal Rotation = %%1.3f' %% math.degrees(math.atan2(dx * 0.1, 100)))\n"
                  "print('Vertical Rotation   = %%1.3f' %% math.degrees(math.atan2(dy * 0.1, 100)))\n",
                  p[0].first, side, p[0].second, p[1].first, side, p[1].second, p[2].first, side, p[2].second,
                  p[3].first, side, p[3].second, p[4].first, side, p[4].second, p[5].first, side, p[5].second);
    std::string expected = python(program);
    std::string angle = expected.substr(0, expected.find('\n'));
    std::string rotations = expected.substr(expected.find('\n') + 1);
    EXPECT_NE(err.find(angle + "\n"), std::string::npos) << "expected " << angle << " in\n" << err;
    EXPECT_NE(err.find(rotations + "\n"), std::string::npos) << "expected " << rotations << " in\n" << err;
}

TEST_P(XCommands, ShiftButton3PrintsTheStepBetweenCentresOfMass)
{
    write_image(0, 0, {{120, 150}, {220, 150}});
    ASSERT_NO_FATAL_FAILURE(start());
    move_to(122, 152);
    xdotool("keydown shift click 3 keyup shift");
    move_to(218, 149);
    xdotool("keydown shift click 3 keyup shift");
    handled(1);
    std::string expected = "Delta = 100.0 (px), 10.00 (mm) Cmass = 220.0 150.0 (px)\n";
    for (int i = 0; i < 100 && out().find("Delta") == std::string::npos; i++) usleep(100000);
    EXPECT_EQ(out(), expected);
    EXPECT_TRUE(window_visible("Qelm Control", start_seconds));
}

TEST_P(XCommands, ShiftButton2MovesTheBeamCentreAndSavesIt)
{
    write_image(100, 100);
    ASSERT_NO_FATAL_FAILURE(start());
    point first = centre;
    move_to(140, 210);
    xdotool("keydown shift click 2 keyup shift");
    pointer_away();
    wait_until([&](const capture& c) {
        return cross_centre(c) == point{first.x + (140 - beam) * scale, first.y + (210 - beam) * scale};
    });
    std::string saved;
    for (int i = 0; i < 100 && saved.empty(); i++, usleep(100000)) saved = read_all(dir + "/.qelm_beam_center");
    EXPECT_EQ(saved.substr(0, saved.find('\n')), "140 210 360 360");
}

TEST_P(XCommands, TypedPositionAndKeys)
{
    write_image(100, 100);
    ASSERT_NO_FATAL_FAILURE(start());
    move_to(100, 100);
    xdotool("type --delay 20 100");
    xdotool("key Return");
    xdotool("type --delay 20 5000,5000");
    xdotool("key Return");
    handled(1);
    EXPECT_FALSE(window_visible_now("Qelm Magnify"));
    xdotool("type --delay 20 100,200");
    xdotool("key Return");
    EXPECT_TRUE(window_visible("Qelm Magnify", start_seconds));
    // The line tool is the start-up tool: Right moves the pointer one pixel.
    move_to(100, 100);
    std::string before = xdotool("getmouselocation");
    int x0 = std::atoi(before.substr(before.find("x:") + 2).c_str());
    xdotool("key Right");
    bool moved = false;
    for (int i = 0; i < 100 && !moved; i++, usleep(100000)) {
        std::string now = xdotool("getmouselocation");
        moved = std::atoi(now.substr(now.find("x:") + 2).c_str()) == x0 + 1;
    }
    EXPECT_TRUE(moved);
    // Last, as the Load window it maps lies over the picture.
    move_to(100, 100);
    xdotool("type f");
    EXPECT_TRUE(window_visible("Qelm Load", start_seconds));
    std::string err = v.run.err();
    EXPECT_NE(err.find("\nf - Raise File Load Window\nh - Adjust histogram contrast (Image Window)\n"
                       "m - Adjust histogram contrast (Magnify Window)\np - Toggle prediction display on / off\n"
                       "r - Reset orientation of 3-D display \nArrow Keys - Adjust cursor\n"),
              std::string::npos)
        << err;
}

int gray_at(const capture& c, int x, int y) { return c.inside(x, y) ? c.gray(x, y) : -1; }

TEST_P(XCommands, HKeySetsTheContrastFromTheVisiblePart)
{
    write_image(50, 5000);
    ASSERT_NO_FATAL_FAILURE(start());
    // Drag the picture right until only its low left half shows.
    move_to(10, 180);
    xdotool("mousedown 2");
    move_window_to(centre.x + (10 - beam) * scale + 950, centre.y);  // 950 pixels to the right
    xdotool("mouseup 2");
    pointer_away();
    int lx = centre.x + (40 - beam) * scale + 950, ly = centre.y;  // low pixel (40, 180) after the pan
    capture panned = wait_until([&](const capture& c) { return gray_at(c, lx, ly) > 230; });
    move_window_to(lx, ly + 40);
    xdotool("type h");
    pointer_away();
    wait_until([&](const capture& c) {
        int g = gray_at(c, lx, ly);
        return g > 60 && g < 200;
    });
}

TEST_P(XCommands, ReadoutShowsOverThePictureAndLeavesNoTrace)
{
    write_image(100, 100);
    ASSERT_NO_FATAL_FAILURE(start());
    capture before = capture_window(v.window);
    move_to(120, 120);
    move_to(125, 121);
    wait_until([&](const capture& c) { return differing(before, c) > 50; });
    pointer_away();
    wait_until([&](const capture& c) { return differing(before, c) == 0; });
}

INSTANTIATE_TEST_SUITE_P(XPicture, XCommands, ::testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "nopixmap" : "pixmap"; });

}  // namespace
