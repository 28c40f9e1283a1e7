// The Line window in the real viewer, driven with xdotool and read back from
// its window: the histogram from the View menu with contrast picks, readout,
// cursor keys and the vertical stretch; a line profile across spots with its
// length, lattice and arrow; a resized window; the colour-bar stretch; and the
// Statistics window opened from the View menu.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/posted_menus.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

constexpr int side = 360;  // image side: the 1800-pixel window shows it at scale 5

bool dark(const capture& c, int x, int y)
{
    const unsigned char* p = c.at(x, y);
    return p[0] < 80 && p[1] < 80 && p[2] < 80;
}

int dark_in(const capture& c, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(c.height, y1); y++)
        for (int x = std::max(0, x0); x < std::min(c.width, x1); x++) n += dark(c, x, y);
    return n;
}

// A contrast marker: a column of dashes, dark for about half its height in
// runs of eight or nine.
bool dashed_column(const capture& c, int x, int bottom)
{
    int on = 0, runs = 0, run = 0;
    for (int y = 0; y < bottom; y++) {
        if (dark(c, x, y)) on++, run++;
        else if (run) runs += run >= 7 && run <= 10, run = 0;
    }
    return runs >= 10 && on > bottom / 3 && on < bottom * 2 / 3;
}

int marker_near(const capture& c, int x, int bottom)
{
    for (int d = 0; d <= 3; d++)
        for (int s : {x - d, x + d})
            if (c.inside(s, 0) && dashed_column(c, s, bottom)) return s;
    return -1;
}

std::string xdo(const std::string& args) { return command_output("xdotool " + args + " 2>/dev/null"); }

// Waits for the count-th posted menu; 0 when none comes.
Window wait_menu(size_t count, const std::vector<Window>& before = {})
{
    for (int i = 0; i < 100; i++, std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        std::vector<Window> now = posted_menus();
        if (now.size() < count) continue;
        for (Window w : now)
            if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    }
    return 0;
}

void click_item(Window item) { xdo("mousemove --window " + std::to_string(item) + " 40 20 click 1"); }

class XLineWindow : public ::testing::Test {
protected:
    viewer v;
    viewer l;  // the Line (or Statistics) window found, captured by its id
    std::string image, control, line;
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        image = qelm_run::run_stem("line") + ".raw";
    }
    void TearDown() override
    {
        v.run.stop();
        std::remove(image.c_str());
    }
    void write_image(const std::vector<uint16_t>& data)
    {
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), long(data.size() * sizeof(uint16_t)));
    }
    // Values 10 .. 209 evenly: a flat histogram over bins 10 .. 209 of the 300 shown.
    void write_ramp()
    {
        std::vector<uint16_t> data(size_t(side) * side);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) data[size_t(y) * side + x] = uint16_t(10 + (x + y) % 200);
        write_image(data);
    }
    testing::AssertionResult start(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args = {"-no_default_win_pos", "-ushort", "-nx", std::to_string(side), "-ny",
                                         std::to_string(side), "-contrast_min", "0", "-contrast_max", "200"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(image);
        auto r = start_viewer(v, args, "^Qelm - .*line.*raw$");
        if (!r) return r;
        control = find_window("^Qelm Control$");
        if (control.empty()) return testing::AssertionFailure() << "no Control window\n" << v.run.err();
        return testing::AssertionSuccess();
    }
    // View, then the item at index (0 Histogram, 3 Statistics...), for the
    // Histogram its sub-item "Image".
    testing::AssertionResult choose_view(size_t index, const std::string& window_name)
    {
        for (int attempt = 0; attempt < 8; attempt++) {
            // The View cascade: the pane it posts holds four items and no
            // separator (File's has one, Edit's three items).
            int x = 150 + 30 * (attempt % 3) - 30;
            xdo("windowraise " + control + " mousemove --window " + control + " " + std::to_string(x) +
                " 37 click 1");
            Window pane = wait_menu(1);
            if (!pane) continue;
            std::vector<Window> items = menu_items(pane);
            bool separator = false;
            for (Window w : items) separator = separator || window_height(w) < 10;
            if (items.size() != 4 || separator) {
                xdo("key Escape");
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            click_item(items[index]);
            if (index == 0) {
                Window sub = wait_menu(2, {pane});
                if (!sub) {
                    xdo("key Escape");
                    continue;
                }
                std::vector<Window> sub_items = menu_items(sub);
                if (sub_items.empty()) continue;
                click_item(sub_items[0]);
            }
            std::string found = command_output("timeout 10 xdotool search --sync --onlyvisible --name " +
                                               shell_word("^" + window_name + "$") + " 2>/dev/null | head -1");
            if (!found.empty()) {
                line = l.window = found;
                return testing::AssertionSuccess();
            }
            if (!posted_menus().empty()) xdo("key Escape");
        }
        return testing::AssertionFailure() << "View item " << index << " never opened " << window_name << "\n"
                                           << v.run.err();
    }
    // The plot's curve: dark pixels below the readout band, right of the labels.
    static bool curve_shown(const capture& c) { return c.width >= 1000 && dark_in(c, 200, 40, c.width - 40, 400) > 300; }
};

TEST_F(XLineWindow, HistogramPickMovesTheMarkerAndRecoloursTheImage)
{
    write_ramp();
    ASSERT_TRUE(start());
    capture before;
    ASSERT_TRUE(wait_for_picture(v, [](const capture& c) { return c.inside(1799, 1799); }, before));
    ASSERT_TRUE(choose_view(0, "Qelm Line"));
    capture plot;
    ASSERT_TRUE(wait_for_picture(l, curve_shown, plot));
    int bottom = 400;
    // The maximum's marker sits at bin 200 of 300, the minimum's at bin 0.
    int max_x = -1;
    for (int x = 700; x < 1150 && max_x < 0; x++)
        if (dashed_column(plot, x, bottom)) max_x = x;
    ASSERT_GT(max_x, 0) << save_png(plot, "histogram");
    // Button 1 at 600 picks a new minimum: its marker moves there and the image is recoloured.
    xdo("windowraise " + line + " mousemove --window " + line + " 600 200 click 1");
    capture picked;
    ASSERT_TRUE(wait_for_picture(l, [&](const capture& c) { return marker_near(c, 600, bottom) >= 0; }, picked));
    EXPECT_GE(marker_near(picked, max_x, bottom), 0) << "the maximum's marker stays";
    capture after;
    EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return c.rgb != before.rgb && c.inside(1799, 1799); }, after));
}

TEST_F(XLineWindow, ReadoutArrowKeysAndVerticalStretch)
{
    write_ramp();
    ASSERT_TRUE(start());
    ASSERT_TRUE(choose_view(0, "Qelm Line"));
    capture plot;
    ASSERT_TRUE(wait_for_picture(l, curve_shown, plot));
    // The readout's left end: leftmost dark pixel of the band at the top
    // right, right of the value axis' tick of bin 240.
    auto readout_left = [](const capture& c) {
        for (int x = c.width - 210; x < c.width - 20; x++)
            for (int y = 8; y < 30; y++)
                if (dark(c, x, y)) return x;
        return -1;
    };
    xdo("windowraise " + line + " mousemove --window " + line + " 800 200");
    capture longer, shorter;
    ASSERT_TRUE(wait_for_picture(l, [&](const capture& c) { return readout_left(c) > 0; }, longer));
    // Bins 0 .. 9 at the left edge are empty: "3, 0" is shorter than "1xx, 6xx".
    xdo("mousemove --window " + line + " 80 200");
    ASSERT_TRUE(wait_for_picture(l, [&](const capture& c) { return readout_left(c) > readout_left(longer) + 20; }, shorter))
        << "no stale characters left of the shorter readout";

    // Right steps the pointer one bin: about 3.8 pixels on a 300-bin plot.
    // The key goes to the drawing area under the pointer, given the focus.
    xdo("mousemove --window " + line + " 600 200");
    xdo("windowfocus --sync " + line);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string at = xdo("getmouselocation");
    int x0 = 0, x1 = 0;
    std::sscanf(at.c_str(), "x:%d", &x0);
    xdo("key Right");
    for (int i = 0; i < 50 && (x1 = x0) == x0; i++, std::this_thread::sleep_for(std::chrono::milliseconds(100)))
        if (std::sscanf(xdo("getmouselocation").c_str(), "x:%d", &x1) == 1 && x1 != x0) break;
    EXPECT_GE(x1 - x0, 3) << at << " then " << xdo("getmouselocation");
    EXPECT_LE(x1 - x0, 5);

    // Button 2 dragged down to twice its start row doubles the count at the
    // top: the flat curve drops to about half the height. The release keeps
    // the stretch, even through a full redraw.
    auto curve_top = [](const capture& c) {
        for (int y = 40; y < 420; y++)
            if (dark_in(c, 400, y, 500, y + 1) > 20) return y;
        return -1;
    };
    xdo("mousemove --window " + line + " 450 150 mousedown 2 mousemove --window " + line +
        " 450 300 mouseup 2");
    capture stretched;
    ASSERT_TRUE(wait_for_picture(l, [&](const capture& c) { return curve_top(c) > 170 && curve_top(c) < 260; }, stretched));
    xdo("windowunmap --sync " + line + " windowmap --sync " + line);
    capture redrawn;
    EXPECT_TRUE(wait_for_picture(l, [&](const capture& c) { return curve_shown(c) && std::abs(curve_top(c) - curve_top(stretched)) <= 2; },
                                 redrawn));
}

TEST_F(XLineWindow, ResizedWindowIsRedrawnToItsWidth)
{
    write_ramp();
    ASSERT_TRUE(start());
    ASSERT_TRUE(choose_view(0, "Qelm Line"));
    capture plot;
    ASSERT_TRUE(wait_for_picture(l, curve_shown, plot));
    // The count axis' ticks reach the right edge.
    EXPECT_GT(dark_in(plot, plot.width - 14, 0, plot.width - 6, 420), 3);
    xdo("windowsize --sync " + line + " 900 453");
    capture resized;
    EXPECT_TRUE(wait_for_picture(l, [&](const capture& c) {
        return c.width == 900 && dark_in(c, 886, 0, 894, 420) > 3 && dark_in(c, 200, 40, 860, 400) > 300;
    }, resized));
}

TEST_F(XLineWindow, LineAcrossSevenSpotsShowsLengthLatticeAndArrow)
{
    std::vector<uint16_t> data(size_t(side) * side);
    uint32_t seed = 7;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            seed = seed * 1664525u + 1013904223u;
            double level = 100 + double(seed >> 24) / 25.5;
            for (int s = 0; s < 7; s++) {
                double dx = x - (60 + 20 * s), dy = y - 180;
                level += 3000 * std::exp(-(dx * dx + dy * dy) / 4.5);
            }
            data[size_t(y) * side + x] = uint16_t(level);
        }
    write_image(data);
    ASSERT_TRUE(start({"-distance", "100", "-pixelsize", "0.1", "-wavelength", "1", "-beam_center_pixels", "180",
                       "250"}));
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, [](const capture& c) { return c.inside(1799, 1799); }, shown));
    // Image pixel p is window 5 p + 2 at scale 5.
    xdo("windowraise " + v.window + " mousemove --window " + v.window + " 252 902 mousedown 1 mousemove --window " +
        v.window + " 600 902 mousemove --window " + v.window + " 952 902 mouseup 1");
    line = find_window("^Qelm Line$");
    ASSERT_FALSE(line.empty()) << v.run.err();
    l.window = line;
    capture plot;
    // The arrow: a long dark run on the middle row with barbs five rows above and below.
    auto arrow = [](const capture& c, int* length) {
        int y = c.height / 2, best = 0, run = 0;
        for (int x = 0; x < c.width; x++) {
            run = dark(c, x, y) ? run + 1 : 0;
            best = std::max(best, run);
        }
        *length = best;
        return best > 100 && dark_in(c, 0, y - 6, c.width, y - 4) > 4 && dark_in(c, 0, y + 4, c.width, y + 6) > 4;
    };
    int length = 0;
    ASSERT_TRUE(wait_for_picture(l, [&](const capture& c) { return c.width >= 1000 && arrow(c, &length); }, plot));
    // Twenty pixels of a 141-sample line over the plot's width: about a seventh of it.
    EXPECT_NEAR(length, 20.0 * (plot.width - 60) / 140, 25);
    // Length and lattice texts at the top right, on baselines 75 and 129.
    EXPECT_GT(dark_in(plot, plot.width / 2, 58, plot.width - 20, 78), 20);
    EXPECT_GT(dark_in(plot, plot.width / 2, 112, plot.width - 20, 132), 20);
}

TEST_F(XLineWindow, ColourBarDragEndingWhereItBeganLeavesThePicture)
{
    write_ramp();
    ASSERT_TRUE(start());
    capture before;
    ASSERT_TRUE(wait_for_picture(v, [](const capture& c) { return c.inside(1799, 1799); }, before));
    std::string ctl = control;
    xdo("windowraise " + ctl + " mousemove --window " + ctl + " 450 540 mousedown 2 mousemove --window " +
        ctl + " 450 700");
    capture stretched;
    bool changed = wait_for_picture(v, [&](const capture& c) { return c.inside(1799, 1799) && c.rgb != before.rgb; }, stretched);
    xdo("mousemove --window " + ctl + " 450 540 mouseup 2");
    EXPECT_TRUE(changed) << "the drag shows a stretched ramp";
    capture after;
    EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return c.inside(1799, 1799) && c.rgb == before.rgb; }, after));
}

TEST_F(XLineWindow, StatisticsWindowOpensFromTheViewMenu)
{
    write_ramp();
    ASSERT_TRUE(start());
    ASSERT_TRUE(choose_view(3, "Qelm Statistics"));
    xdo("windowmove --sync " + line + " 100 100");  // its own place lies mostly beyond the screen's edge
    capture shown;
    // Papaya Whip board with the box fields filled at start-up.
    EXPECT_TRUE(wait_for_picture(l, [](const capture& c) { return c.width == 969 && dark_in(c, 405, 90, 519, 159) > 10; },
                                 shown));
}

}  // namespace
