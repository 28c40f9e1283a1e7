// The Properties window of the running viewer on the X server of $DISPLAY:
// its place and size, controls kept over Close, the overload field and
// toggle read back from the image window's pixels, thresholds that follow
// image headers until the user types one, the number of colours, the anchor
// ring and the slab combination, on images written by python3-fabio, h5py
// and numpy.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <array>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/run_qelm.h"
#include "tests/ui/dialog_tree.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace qelm_run;
using namespace xviewer;

using rgb = std::array<unsigned char, 3>;

rgb colour_at(const capture& c, int x, int y) { return {c.at(x, y)[0], c.at(x, y)[1], c.at(x, y)[2]}; }

// Pixels of the colour, the top and bottom rows left out: the image window
// draws its pointer readout into its top-left corner.
long count_colour(const capture& c, const rgb& colour)
{
    long n = 0;
    for (int y = 8; y < c.height - 8; y++)
        for (int x = 0; x < c.width; x++) n += colour_at(c, x, y) == colour;
    return n;
}

// Distinct colours of the central square of side 2 r.
size_t central_colours(const capture& c, int r)
{
    std::set<rgb> seen;
    for (int y = c.height / 2 - r; y < c.height / 2 + r; y++)
        for (int x = c.width / 2 - r; x < c.width / 2 + r; x++)
            if (c.inside(x, y)) seen.insert(colour_at(c, x, y));
    return seen.size();
}

struct screen_info {
    int width = 0;
    int visual_class = -1;
};
screen_info screen()
{
    screen_info s;
    if (Display* d = XOpenDisplay(nullptr)) {
        s.width = WidthOfScreen(DefaultScreenOfDisplay(d));
        s.visual_class = DefaultVisual(d, DefaultScreen(d))->c_class;
        XCloseDisplay(d);
    }
    return s;
}

void quiet(const std::string& command) { std::system((command + " >/dev/null 2>&1").c_str()); }

class XProperties : public testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }

    static std::string make_images(const char* kind)
    {
        std::string stem = run_stem("props");
        std::string command = "/usr/bin/python3 " +
                              shell_word(std::string(QELM_SOURCE_DIR) + "/tests/fixtures/make_properties_images.py") +
                              " " + kind + " " + shell_word(stem);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return stem;
    }

    // Starts the viewer, waits for the first image's status line and shows
    // the Properties window from the Edit menu; unless placed, at the top of
    // the screen, so that the whole window is on screens 2000 pixels high.
    testing::AssertionResult open(viewer& v, std::vector<std::string> args, const std::string& prefix = "",
                                  bool placed = false)
    {
        if (!placed) args.insert(args.begin(), {"-win_pos_delta_y", "-900"});
        testing::AssertionResult started = start_viewer(v, args, "^Qelm - ", prefix);
        if (!started) return started;
        if (!wait_for_err(v.run, "Overflow", 1, start_seconds))
            return testing::AssertionFailure() << "the image was not shown\n" << v.run.err();
        control = find_window("^Qelm Control$");
        window = find_window("^Qelm Properties$");
        if (control.empty() || window.empty()) return testing::AssertionFailure() << "no Control or Properties window";
        return show();
    }

    bool viewable() { return command_output("xwininfo -id " + window).find("IsViewable") != std::string::npos; }

    testing::AssertionResult show()
    {
        for (int attempt = 0; attempt < 4; attempt++) {
            quiet("xdotool windowfocus " + control);
            quiet("xdotool windowraise " + control + " mousemove --window " + control + " 222 38 click 1");
            pause(300);
            quiet("xdotool key Down Return");
            for (int i = 0; i < 100; i++) {
                if (viewable()) {
                    pause(300);
                    tree = window_tree(window);
                    return testing::AssertionSuccess();
                }
                pause(50);
            }
            quiet("xdotool key Escape Escape");
        }
        return testing::AssertionFailure() << "the Properties window was not shown";
    }

    // The child of parent nearest to (x, y) pixels, within 45 pixels; -1 if none.
    int near(int parent, int x, int y)
    {
        int best = -1, distance = 45 * 45 + 1;
        for (size_t k = 0; k < tree.size(); k++) {
            if (tree[k].parent != parent) continue;
            int d = (tree[k].x - x) * (tree[k].x - x) + (tree[k].y - y) * (tree[k].y - y);
            if (d < distance) best = int(k), distance = d;
        }
        return best;
    }
    int board() { return near(-1, 0, 0); }
    int line_section() { return near(board(), 30, 84); }
    int image_section() { return near(board(), 30, 816); }
    int close_button() { return near(board(), 480, 1500); }
    int thickness() { return near(line_section(), 423, 54); }
    int row(int section, int y, int k) { return child_across(tree, near(section, 423, y), k); }
    int interpolation(int k) { return row(line_section(), 159, k); }
    int sampling(int k) { return row(line_section(), 264, k); }
    int plot_mode(int k) { return row(line_section(), 369, k); }
    int plot_type(int k) { return row(line_section(), 474, k); }
    int overload_field() { return near(image_section(), 423, 54); }
    int show_over() { return near(image_section(), 48, 54); }
    int show_under() { return near(image_section(), 48, 159); }
    int rings(int k) { return row(image_section(), 264, k); }
    int colours(int k) { return row(image_section(), 369, k); }
    int slabs(int k) { return row(image_section(), 474, k); }

    std::string centre_of(int k)
    {
        const node& n = tree[size_t(k)];
        return std::to_string(n.abs_x + n.w / 2) + " " + std::to_string(n.abs_y + n.h / 2);
    }
    void click(int k)
    {
        ASSERT_GE(k, 0) << "no such widget";
        quiet("xdotool windowraise " + window + " mousemove " + centre_of(k) + " click 1");
        pause(300);
    }
    // Types text into a field (Return after it when enter), the pointer left over the field.
    void type_into(int k, const std::string& text, bool enter)
    {
        quiet("xdotool windowfocus " + window);
        click(k);
        quiet("xdotool key End key --repeat 12 --delay 5 BackSpace");
        quiet("xdotool type --delay 5 " + shell_word(text));
        if (enter) quiet("xdotool key Return");
        pause(300);
    }
    // Out of the Properties window, onto the root window's far corner.
    void pointer_away() { quiet("xdotool mousemove 5 1990"); pause(300); }

    std::string control, window;
    std::vector<node> tree;
};

TEST_F(XProperties, PlacedSizedAndMovedByTheDelta)
{
    const int width = screen().width;
    for (int delta : {0, 30}) {
        viewer v;
        ASSERT_TRUE(open(v, {"-win_pos_delta_x", std::to_string(delta), std::string(QELM_SOURCE_DIR) + "/samples/sample.img"},
                         "", true));
        std::string info = command_output("xwininfo -id " + window);
        EXPECT_EQ(last_number(info, "Width: "), 1128);
        EXPECT_EQ(last_number(info, "Height: "), 1662);
        // Its laid-out place, 2160 left of the screen's right edge (and the
        // delta right), covers the Control window, which the delta moves
        // too: it opens in the room right of the Control window.
        const corner want = room_corner(1128);
        EXPECT_EQ(last_number(info, "Absolute upper-left X: "), want.x) << delta;
        EXPECT_EQ(last_number(info, "Absolute upper-left Y: "), want.y) << delta;
        EXPECT_EQ(want.x, width - 1128);
        EXPECT_EQ(top_left_of(find_window("^Qelm Control$")).x, 1098 + delta);
    }
}

// Every row changed, one press released outside its toggle, then Close and
// Properties... again: the window looks exactly as it was left.
TEST_F(XProperties, ControlsKeptOverCloseAndReopen)
{
    viewer v;
    ASSERT_TRUE(open(v, {std::string(QELM_SOURCE_DIR) + "/samples/sample.img"}));
    pointer_away();
    const capture start = capture_window(window);
    for (int k : {interpolation(1), sampling(2), plot_mode(0), plot_type(2), colours(1), rings(2), show_under()})
        click(k);
    type_into(thickness(), "3", true);
    click(interpolation(1));  // the keyboard focus leaves the field
    pointer_away();
    const capture changed = capture_window(window);
    ASSERT_FALSE(changed.empty());
    EXPECT_NE(changed.rgb, start.rgb);

    // Pressed on "Line" of Plot Mode, released outside it: nothing changes.
    quiet("xdotool windowraise " + window + " mousemove " + centre_of(plot_mode(1)) + " mousedown 1");
    pause(200);
    quiet("xdotool mousemove 5 1990 mouseup 1");
    pause(500);
    EXPECT_EQ(capture_window(window).rgb, changed.rgb) << "a press released outside changed a row";

    click(close_button());
    for (int i = 0; i < 100 && viewable(); i++) pause(50);
    EXPECT_FALSE(viewable());
    ASSERT_TRUE(show());
    pointer_away();
    capture again = capture_window(window);
    if (again.rgb != changed.rgb) save_png(again, test_file_name() + "_again"), save_png(changed, test_file_name());
    EXPECT_EQ(again.rgb, changed.rgb);
    EXPECT_NE(v.run.err().find("Overflow"), std::string::npos);
}

TEST_F(XProperties, OverloadFieldAndToggleOnTheRightHalf)
{
    const std::string stem = make_images("halves");
    viewer v;
    ASSERT_TRUE(open(v, {"-contrast", "0", "65535", stem + ".img"}));
    pointer_away();
    capture before;
    ASSERT_TRUE(wait_for_picture(v, [](const capture& c) {
        return colour_at(c, c.width / 2 - 450, c.height / 2) != colour_at(c, c.width / 2 + 450, c.height / 2);
    }, before));
    const int lx = before.width / 2 - 450, rx = before.width / 2 + 450, y = before.height / 2;
    const rgb left = colour_at(before, lx, y), right = colour_at(before, rx, y);
    const long n_left = count_colour(before, left), n_right = count_colour(before, right);

    type_into(overload_field(), "40000", true);
    capture over;
    ASSERT_TRUE(wait_for_picture(v, [&](const capture& c) { return colour_at(c, rx, y) != right; }, over));
    const rgb overload = colour_at(over, rx, y);
    EXPECT_EQ(count_colour(before, overload), 0);
    EXPECT_EQ(count_colour(over, overload), n_right);
    EXPECT_EQ(count_colour(over, left), n_left);

    // A threshold the setting cannot hold is refused: the picture stays as it
    // is (1e999 once read as 0 and turned every pixel yellow).
    pointer_away();
    const capture at_40000 = settled_picture(v);
    int refusals = 0;
    for (const char* text : {"1e999", "1e30", "2147483648", ""}) {
        type_into(overload_field(), text, true);
        EXPECT_TRUE(wait_for_err(v.run, std::string("Overload \"") + text + "\" refused: a number from -2147483648 to "
                                                                         "2147483647. It stays 40000.",
                                 1, picture_seconds)) << v.run.err();
        EXPECT_TRUE(wait_for_err(v.run, "\" refused", ++refusals, picture_seconds));
        pointer_away();
        EXPECT_TRUE(same_picture(settled_picture(v), at_40000)) << text << ": " << save_png(capture_window(v.window), test_file_name());
    }

    click(show_over());  // off
    capture hidden;
    ASSERT_TRUE(wait_for_picture(v, [&](const capture& c) { return colour_at(c, rx, y) == right; }, hidden));
    EXPECT_EQ(count_colour(hidden, overload), 0);
    EXPECT_EQ(count_colour(hidden, right), n_right);

    click(show_over());  // on again
    ASSERT_TRUE(wait_for_picture(v, [&](const capture& c) { return colour_at(c, rx, y) == overload; }, over));
    // Typed without Return: applied when the pointer leaves the window.
    type_into(overload_field(), "20000", false);
    pointer_away();
    capture both;
    ASSERT_TRUE(wait_for_picture(v, [&](const capture& c) { return colour_at(c, lx, y) == overload; }, both));
    EXPECT_EQ(count_colour(both, overload), n_left + n_right);
}

// Status-file loads: the threshold follows each header while nothing is
// typed, however often the pointer passes through the window; a typed value
// holds against the next header.
TEST_F(XProperties, ThresholdFollowsHeadersUntilTyped)
{
    const std::string stem = make_images("ramp");
    std::ifstream table(stem + ".txt");
    std::map<std::string, std::map<int, long>> at;  // image, threshold: pixels at or above it
    for (const char* image : {"a", "b", "c"})
        for (int threshold : {35000, 40000, 45000}) table >> at[image][threshold];
    const std::string status = stem + ".status";
    viewer v;
    int loads = 0;
    // Names the next image in the status file and waits for its status line.
    auto load = [&](const char* image) {
        std::ofstream(status) << ++loads << " " << stem << "_" << image << ".img\n";
        if (loads > 1) {
            EXPECT_TRUE(wait_for_err(v.run, "Overflow", loads, picture_seconds)) << v.run.err();
        }
    };
    auto overflows = [&] {  // the count on the line after the last "MaxI: ..."
        const std::string err = v.run.err();
        size_t line = err.find('\n', err.rfind("MaxI"));
        return line == std::string::npos ? -1L : std::atol(err.c_str() + line + 1);
    };
    auto pass_through = [&] {
        for (int pass = 0; pass < 3; pass++) {
            quiet("xdotool mousemove " + centre_of(board()));
            pause(200);
            pointer_away();
        }
    };
    load("a");
    ASSERT_TRUE(open(v, {"-autoload"}, "XFORMSTATUSFILE=" + shell_word(status)));
    EXPECT_EQ(overflows(), at["a"][35000]);
    pass_through();
    load("c");  // its header says 45000
    EXPECT_EQ(overflows(), at["c"][45000]);
    pass_through();
    load("b");  // and back to 35000
    EXPECT_EQ(overflows(), at["b"][35000]);

    type_into(overload_field(), "40000", true);
    pointer_away();
    load("a");
    EXPECT_EQ(overflows(), at["a"][40000]) << v.run.err();
}

TEST_F(XProperties, NumberOfColours)
{
    const std::string stem = make_images("ramp");
    viewer v;
    ASSERT_TRUE(open(v, {stem + "_a.img"}));
    pointer_away();
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, [](const capture& c) { return central_colours(c, 400) > 16; }, shown));
    click(colours(0));  // "16"
    pointer_away();
    ASSERT_TRUE(wait_for_picture(v, [](const capture& c) { return central_colours(c, 400) <= 16; }, shown));
    const std::string png = save_png(shown, test_file_name());
    const std::string magick =
        command_output("convert " + shell_word(png) + " -gravity center -crop 800x800+0+0 +repage -format %k info:");
    EXPECT_LE(std::atoi(magick.c_str()), 16) << magick;
    EXPECT_GE(std::atoi(magick.c_str()), 2) << magick;

    const bool read_only = screen().visual_class == TrueColor || screen().visual_class == StaticColor ||
                           screen().visual_class == StaticGray;
    for (int press = 1; press <= 2; press++) {
        click(colours(3));  // "Max"
        ASSERT_TRUE(wait_for_err(v.run, " Colors.", press, picture_seconds)) << v.run.err();
        const std::string err = v.run.err();
        size_t at = err.rfind(" Colors.");
        size_t line = err.rfind('\n', at);
        const int count = std::atoi(err.c_str() + (line == std::string::npos ? 0 : line + 1));
        if (read_only)
            EXPECT_EQ(count, 1024) << err;
        else
            EXPECT_TRUE(count >= 2 && count <= 1023) << err;
    }
}

// On a read-write visual, with every free cell taken by another client, a
// new count finds no cell: 0 colours, a black picture, no crash; once cells
// are free again the next choice brings the colours back.
TEST_F(XProperties, NoColourCellsLeaveABlackPicture)
{
    const int cls = screen().visual_class;
    if (cls != PseudoColor && cls != GrayScale) GTEST_SKIP() << "colour cells are allocated only on read-write visuals";
    const std::string stem = make_images("ramp");
    viewer v;
    ASSERT_TRUE(open(v, {"-ncolors", "1", stem + "_a.img"}));
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Colormap cmap = DefaultColormap(d, DefaultScreen(d));
    std::vector<unsigned long> held;
    for (unsigned n = 256; n >= 1; n /= 2) {
        std::vector<unsigned long> cells(n);
        while (XAllocColorCells(d, cmap, False, nullptr, 0, cells.data(), n)) held.insert(held.end(), cells.begin(), cells.end());
        if (n == 1) break;
    }
    XSync(d, False);
    pointer_away();
    click(colours(0));  // "16"
    EXPECT_TRUE(wait_for_err(v.run, "Error: could not allocate", 1, picture_seconds)) << v.run.err();
    pointer_away();
    capture black;
    EXPECT_TRUE(wait_for_picture(v, [](const capture& c) { return central_colours(c, 400) == 1; }, black));
    EXPECT_EQ(colour_at(black, black.width / 2, black.height / 2), (rgb{0, 0, 0}));
    XFreeColors(d, cmap, held.data(), int(held.size()), 0);
    XCloseDisplay(d);
    click(colours(1));  // "32"
    pointer_away();
    capture back;
    EXPECT_TRUE(wait_for_picture(v, [](const capture& c) { return central_colours(c, 400) > 8; }, back));
    EXPECT_EQ(v.run.exit_status(0), -1000) << v.run.err();
}

// "-rings 3.0 2.0": Anchor1 twice, a press in the picture, then "On  " shows
// the given rings again; "Off" takes them away and "On  " draws them back.
TEST_F(XProperties, AnchorRingThenTheGivenRingsAgain)
{
    viewer v;
    ASSERT_TRUE(open(v, {"-rings", "3.0", "2.0", std::string(QELM_SOURCE_DIR) + "/samples/sample.img"}));
    pointer_away();
    capture first, last;
    ASSERT_TRUE(wait_for_picture(v, [&](const capture& c) {  // the same twice: drawn to the end
        bool same = c.rgb == last.rgb;
        last = c;
        return same;
    }, first));
    click(rings(2));
    click(rings(2));
    quiet("xdotool windowraise " + v.window + " mousemove --window " + v.window + " 1200 700 click 1");
    pause(500);
    pointer_away();
    capture anchored;
    EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return c.rgb != first.rgb; }, anchored));
    click(rings(0));
    pointer_away();
    capture on;
    EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return c.rgb == first.rgb; }, on));
    click(rings(1));
    pointer_away();
    capture off;
    EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return c.rgb != first.rgb; }, off));
    pause(1000);
    off = capture_window(v.window);
    click(rings(0));
    pointer_away();
    EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return c.rgb == first.rgb; }, on));
    click(rings(1));
    pointer_away();
    EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return c.rgb == off.rgb; }, on));
}

TEST_F(XProperties, AverageOfThreeSlabsReloadsOnce)
{
    const std::string stem = make_images("stack");
    std::ifstream expected(stem + ".txt");
    long sum_max = 0, mean_max = 0;
    expected >> sum_max >> mean_max;
    viewer v;
    ASSERT_TRUE(open(v, {"-slabs", "3", stem + ".h5"}));
    EXPECT_EQ(last_number(v.run.err(), "MaxI: "), sum_max) << v.run.err();
    click(slabs(1));  // "Avg "
    ASSERT_TRUE(wait_for_err(v.run, "Overflow", 2, picture_seconds)) << v.run.err();
    EXPECT_EQ(last_number(v.run.err(), "MaxI: "), mean_max) << v.run.err();
    click(slabs(1));
    pause(2500);
    EXPECT_EQ(count_of(v.run.err(), "Overflow"), 2) << v.run.err();
}

}  // namespace
