// The Predictions window of the running viewer on the X server of $DISPLAY,
// on a frame of 1000 spots written by numpy: the Max. # of Spots arrow, Find
// Peaks and its peak file, spots added and removed by clicks on the image,
// the 'p' key flipping the Show Predictions toggle, and a search whose peak
// file cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_qelm.h"
#include "tests/ui/dialog_tree.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace qelm_run;
using namespace xviewer;

constexpr int side = 360;  // image side: the 1800-pixel window shows it at scale 5
constexpr int scale = 5;
constexpr int beam = 180;  // beam centre pixel, both axes

struct spot {
    double x, y;
};

// "peaks.file" lines after the header, as (column, row).
std::vector<spot> peak_lines(const std::string& path)
{
    std::istringstream in(read_all(path));
    std::string header;
    std::getline(in, header);
    std::vector<spot> out;
    double row = 0, column = 0;
    while (in >> row >> column) out.push_back({column, row});
    return out;
}

// The index in spots of the one within 1 pixel of p; -1 when none is.
int within_a_pixel(const std::vector<spot>& spots, const spot& p)
{
    for (size_t i = 0; i < spots.size(); i++)
        if (std::hypot(spots[i].x - p.x, spots[i].y - p.y) <= 1.0) return int(i);
    return -1;
}

bool red(const capture& c, int x, int y)
{
    const unsigned char* p = c.at(x, y);
    return p[0] > 180 && p[1] < 90 && p[2] < 90;
}

// Middle of the red beam-centre cross, the window position of the beam pixel's centre.
bool cross_centre(const capture& c, int& cx, int& cy)
{
    int left = c.width, right = -1, top = c.height, bottom = -1;
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            if (red(c, x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                              bottom = std::max(bottom, y);
    if (right < 0 || right - left > 60 || bottom - top > 60) return false;
    cx = (left + right) / 2;
    cy = (top + bottom) / 2;
    return true;
}

void quiet(const std::string& command) { std::system((command + " >/dev/null 2>&1").c_str()); }

class XPredictionsViewer : public testing::Test {
protected:
    viewer v;
    std::string dir, window;
    std::vector<spot> truth;  // strongest first
    std::vector<node> tree;
    int cx = -1, cy = -1;

    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        // A directory of its own: the peak files are written in the viewer's working directory.
        dir = run_stem("predictions");
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        std::string command = "/usr/bin/python3 " +
                              shell_word(std::string(QELM_SOURCE_DIR) + "/tests/fixtures/make_spot_grid.py") + " " +
                              shell_word(dir + "/grid.raw") + " " + shell_word(dir + "/truth.txt");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(dir + "/truth.txt");
        double x = 0, y = 0, height = 0;
        while (in >> x >> y >> height) truth.push_back({x, y});
        ASSERT_EQ(truth.size(), 1000u);
    }
    void TearDown() override
    {
        v.run.stop();
        quiet("rm -rf " + shell_word(dir));
    }

    // Starts the viewer with the Predictions window shown at the top left of
    // the 2000-pixel high screen, and waits for the picture and the window.
    // The image window, placed above the screen's top by the same delta, is
    // moved down onto it.
    void start()
    {
        const std::vector<std::string> args = {
            "-ps", "-win_pos_delta_x", "0", "-win_pos_delta_y", "-792", "-ushort", "-nx", std::to_string(side),
            "-ny", std::to_string(side), "-distance", "100", "-pixelsize", "0.1", "-wavelength", "1",
            "-beam_center_pixels", std::to_string(beam), std::to_string(beam), dir + "/grid.raw"};
        ASSERT_TRUE(start_viewer(v, args, "^Qelm - .*grid.raw$", "-C " + shell_word(dir)));
        quiet("xdotool windowmove --sync " + v.window + " 576 100");
        capture shown;
        ASSERT_TRUE(wait_for_picture(v, [&](const capture& c) { return cross_centre(c, cx, cy); }, shown));
        window = find_window("^Qelm Predictions$");
        ASSERT_FALSE(window.empty());
        for (int i = 0; i < 200 && command_output("xwininfo -id " + window).find("IsViewable") == std::string::npos;
             i++)
            pause(50);
        tree = window_tree(window);
    }

    // The widgets, found by their places in the board (pixels).
    int frame_child(int fx, int fy, int x, int y) { return find_node(tree, {{0, 0}, {fx, fy}, {x, y}}); }
    int max_spots_up() { return frame_child(90, 120, 600, 54); }
    int find_peaks_button() { return frame_child(90, 120, 240, 630); }
    int picking(int k) { return child_by_order(tree, frame_child(90, 960, 60, 72), k); }  // Add, Spot Info, Remove
    int show_toggle() { return find_node(tree, {{0, 0}, {90, 1890}}); }

    void click_widget(int k)
    {
        ASSERT_GE(k, 0) << "no such widget";
        const node& n = tree[size_t(k)];
        quiet("xdotool windowraise " + window + " mousemove " + std::to_string(n.abs_x + n.w / 2) + " " +
              std::to_string(n.abs_y + n.h / 2) + " click 1");
        pause(300);
    }
    // A click on the image window at the centre of image pixel (x, y).
    void click_pixel(double x, double y)
    {
        const int wx = cx + int(std::lround(x) - beam) * scale, wy = cy + int(std::lround(y) - beam) * scale;
        quiet("xdotool windowraise " + v.window + " mousemove --window " + v.window + " " +
              std::to_string(wx) + " " + std::to_string(wy) + " click 1");
    }
    void key_in_image(const std::string& key)
    {
        quiet("xdotool windowraise " + v.window + " mousemove --window " + v.window + " 20 900 sleep 0.2 key " + key);
    }
    // Waits until the peak file holds n spots.
    std::vector<spot> wait_for_lines(size_t n)
    {
        std::vector<spot> lines;
        for (int i = 0; i < int(picture_seconds * 10); i++) {
            lines = peak_lines(dir + "/peaks.file");
            if (lines.size() == n) break;
            pause(100);
        }
        EXPECT_EQ(lines.size(), n) << v.run.err();
        return lines;
    }
    // Find Peaks, after "330 Peaks" was said n - 1 times.
    void find_peaks(int n)
    {
        click_widget(find_peaks_button());
        ASSERT_TRUE(wait_for_err(v.run, "330 Peaks", n, picture_seconds)) << v.run.err();
    }
    // Whether the Show Predictions toggle shows its select colour.
    bool toggle_shown_on()
    {
        capture c = capture_window(window);
        const node& n = tree[size_t(show_toggle())];
        int selected = 0;
        for (int y = n.y; y < n.y + n.h; y++)
            for (int x = n.x; x < n.x + n.w; x++) {
                if (!c.inside(x, y)) continue;
                const unsigned char* p = c.at(x, y);
                selected += std::abs(p[0] - 0x72) < 12 && std::abs(p[1] - 0x9f) < 12 && std::abs(p[2] - 0xff) < 12;
            }
        return selected > 50;
    }
};

TEST_F(XPredictionsViewer, UpThenFindPeaksThenAddAndRemove)
{
    ASSERT_NO_FATAL_FAILURE(start());
    click_widget(max_spots_up());  // 300 -> 330
    find_peaks(1);
    std::vector<spot> found = wait_for_lines(330);
    // The strongest spots, each once: the I/sigma order follows the heights
    // but for the sub-pixel places near the cut.
    std::vector<int> seen(truth.size(), 0);
    for (const spot& p : found) {
        int k = within_a_pixel(truth, p);
        EXPECT_GE(k, 0) << p.x << "," << p.y;
        if (k < 0) continue;
        EXPECT_LT(k, 400) << "a weak spot found: " << k;
        EXPECT_EQ(seen[size_t(k)]++, 0) << "found twice: " << k;
    }
    EXPECT_NE(v.run.err().find("330 spots."), std::string::npos) << v.run.err();

    // Add Peaks, then a click on the weakest spot, which the search left out.
    const spot weakest = truth.back();
    ASSERT_LT(within_a_pixel(found, weakest), 0);
    click_widget(picking(0));
    ASSERT_TRUE(wait_for_err(v.run, "Add Spots...", 1, picture_seconds)) << v.run.err();
    click_pixel(weakest.x + 1, weakest.y - 1);
    std::vector<spot> added = wait_for_lines(331);
    ASSERT_EQ(added.size(), 331u);
    EXPECT_LE(std::hypot(added.back().x - weakest.x, added.back().y - weakest.y), 1.0)
        << added.back().x << "," << added.back().y << " for " << weakest.x << "," << weakest.y;

    // Remove Peaks on the strongest spot drops its line alone.
    click_widget(picking(2));
    ASSERT_TRUE(wait_for_err(v.run, "Remove Spots...", 1, picture_seconds)) << v.run.err();
    const int strongest = within_a_pixel(added, truth[0]);
    ASSERT_GE(strongest, 0);
    click_pixel(truth[0].x, truth[0].y);
    std::vector<spot> left = wait_for_lines(330);
    EXPECT_LT(within_a_pixel(left, truth[0]), 0);
    for (size_t i = 0, j = 0; i < added.size() && j < left.size(); i++) {
        if (int(i) == strongest) continue;
        EXPECT_EQ(added[i].x, left[j].x) << i;
        EXPECT_EQ(added[i].y, left[j].y) << i;
        j++;
    }
}

TEST_F(XPredictionsViewer, PKeyFlipsShowPredictions)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string info = command_output("xwininfo -id " + window);
    // Its laid-out place, 2358 left of the screen's right edge, covers the
    // Control window's menu bar: it stands just left of the Control window.
    EXPECT_EQ(last_number(info, "Absolute upper-left X: "), top_left_of(find_window("^Qelm Control$")).x - 969);
    EXPECT_EQ(last_number(info, "Absolute upper-left Y: "), 3 * ((795 - 792) / 3));
    EXPECT_FALSE(toggle_shown_on());
    click_widget(max_spots_up());
    find_peaks(1);
    EXPECT_TRUE(toggle_shown_on()) << "Find Peaks switches the display on";
    for (bool on : {false, true, false}) {
        key_in_image("p");
        bool shown = !on;
        for (int i = 0; i < 100 && (shown = toggle_shown_on()) != on; i++) pause(100);
        EXPECT_EQ(shown, on) << "after 'p'";
    }
}

// A search whose "peaks.file" cannot be replaced says so, says no "%d
// Peaks" and leaves the list it had: a Remove afterwards writes the old list
// less one spot.
TEST_F(XPredictionsViewer, UnwritablePeakFileKeepsTheOldList)
{
    ASSERT_NO_FATAL_FAILURE(start());
    click_widget(max_spots_up());
    find_peaks(1);
    std::vector<spot> found = wait_for_lines(330);
    const std::string before = v.run.err();

    ASSERT_EQ(std::remove((dir + "/peaks.file").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/peaks.file").c_str(), 0755), 0);
    std::ofstream(dir + "/peaks.file/keep") << "a directory in the way\n";
    click_widget(find_peaks_button());
    ASSERT_TRUE(wait_for_err(v.run, "error: can not write peaks.file", 1, picture_seconds)) << v.run.err();
    pause(1000);
    const std::string after = v.run.err().substr(before.size());
    EXPECT_EQ(after.find("Peaks"), std::string::npos) << after;
    EXPECT_EQ(after.find("spots."), std::string::npos) << "nothing reloaded:\n" << after;

    quiet("rm -rf " + shell_word(dir + "/peaks.file"));
    click_widget(picking(2));
    ASSERT_TRUE(wait_for_err(v.run, "Remove Spots...", 1, picture_seconds)) << v.run.err();
    const spot& target = found[5];
    click_pixel(target.x, target.y);
    std::vector<spot> left = wait_for_lines(329);
    EXPECT_LT(within_a_pixel(left, target), 0);
    for (const spot& p : left) EXPECT_GE(within_a_pixel(found, p), 0) << p.x << "," << p.y;
}

}  // namespace
