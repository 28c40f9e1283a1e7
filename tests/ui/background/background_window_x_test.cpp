// The Background window of the running viewer on the X server of $DISPLAY:
// its place and size, and Apply driven through its toggles, fields and
// buttons on images written by python3-fabio and numpy, read back from the
// viewer's status lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_qelm.h"
#include "tests/ui/dialog_tree.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace qelm_run;
using namespace xviewer;

// The last status line pair: mean (and maximum or sigma), then the overflow count.
std::string status_lines(const std::string& text)
{
    size_t at = text.rfind("AvgI");
    if (at == std::string::npos) return "";
    size_t end = text.find('\n', text.find("Overflow", at));
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

class XBackground : public testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }

    // Fixture files of the kind, under a stem of this run's own in the viewer's directory.
    static std::string make_images(const char* kind)
    {
        std::string stem = run_stem("bgimg");
        std::string command = "/usr/bin/python3 " + shell_word(std::string(QELM_SOURCE_DIR) +
                                                               "/tests/fixtures/make_background_images.py") +
                              " " + kind + " " + shell_word(stem);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return stem;
    }
    static std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

    // Starts the viewer on image and opens the Background window from the Edit menu.
    testing::AssertionResult open(viewer& v, std::vector<std::string> args)
    {
        testing::AssertionResult started = start_viewer(v, args, "^Qelm - ");
        if (!started) return started;
        if (!wait_for_err(v.run, "Overflow", 1, start_seconds))
            return testing::AssertionFailure() << "the image was not shown\n" << v.run.err();
        std::string control = find_window("^Qelm Control$");
        window = find_window("^Qelm Background$");
        if (control.empty() || window.empty()) return testing::AssertionFailure() << "no Control or Background window";
        for (int attempt = 0; attempt < 4; attempt++) {
            std::system(("xdotool windowfocus " + control + " >/dev/null 2>&1").c_str());
            std::system(("xdotool windowraise " + control + " mousemove --window " + control +
                         " 222 38 click 1 >/dev/null 2>&1")
                            .c_str());
            pause(300);
            std::system("xdotool key Down Down Return >/dev/null 2>&1");
            for (int i = 0; i < 100; i++) {
                if (command_output("xwininfo -id " + window).find("IsViewable") != std::string::npos) {
                    tree = window_tree(window);
                    return testing::AssertionSuccess();
                }
                pause(50);
            }
            std::system("xdotool key Escape Escape >/dev/null 2>&1");
        }
        return testing::AssertionFailure() << "the Background window was not shown";
    }

    void click(int k)
    {
        ASSERT_GE(k, 0) << "no such widget";
        const node& n = tree[size_t(k)];
        std::system(("xdotool windowraise " + window + " mousemove " + std::to_string(n.abs_x + n.w / 2) + " " +
                     std::to_string(n.abs_y + n.h / 2) + " click 1 >/dev/null 2>&1")
                        .c_str());
        pause(200);
    }
    void type_into(int k, const std::string& text)
    {
        std::system(("xdotool windowfocus " + window + " >/dev/null 2>&1").c_str());
        click(k);
        std::system("xdotool key End key --repeat 60 --delay 5 BackSpace >/dev/null 2>&1");
        std::system(("xdotool type --delay 5 " + shell_word(text) + " >/dev/null 2>&1").c_str());
        pause(200);
    }

    // The widgets, found by their nominal places (three pixels a unit).
    int mode_toggle(int k) { return child_by_order(tree, find_node(tree, {{0, 0}, {30, 105}, {24, 57}}), k); }
    int percentage() { return find_node(tree, {{0, 0}, {30, 105}, {273, 240}}); }
    int source_toggle(int k) { return child_by_order(tree, find_node(tree, {{0, 0}, {729, 105}, {30, 57}}), k); }
    int file_field() { return find_node(tree, {{0, 0}, {30, 540}, {273, 150}}); }
    int method_toggle(int k) { return child_by_order(tree, find_node(tree, {{0, 0}, {30, 885}, {30, 63}}), k); }
    int original() { return find_node(tree, {{0, 0}, {729, 1230}, {96, 48}}); }
    int displayed() { return find_node(tree, {{0, 0}, {729, 1230}, {99, 153}}); }

    // Presses an Apply button and returns what the viewer wrote until the
    // after-load pass reported its overflow count (or, with expect_refusal,
    // until text appeared; no after-load pass may follow then).
    std::string apply(const viewer& v, int button, const std::string& refusal = "")
    {
        std::string before = v.run.err();
        int passes = count_of(before, "Overflow");
        click(button);
        if (refusal.empty()) {
            EXPECT_TRUE(wait_for_err(v.run, "Overflow", passes + 1, picture_seconds)) << v.run.err();
        } else {
            EXPECT_TRUE(wait_for_err(v.run, refusal, count_of(before, refusal) + 1, picture_seconds))
                << v.run.err();
            pause(1500);
            EXPECT_EQ(count_of(v.run.err(), "Overflow"), passes) << "the data changed";
        }
        return v.run.err().substr(before.size());
    }

    std::string window;
    std::vector<node> tree;
};

TEST_F(XBackground, PlacedAndSized)
{
    viewer v;
    ASSERT_TRUE(open(v, {std::string(QELM_SOURCE_DIR) + "/samples/sample.img"}));
    std::string info = command_output("xwininfo -id " + window);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    int screen = WidthOfScreen(DefaultScreenOfDisplay(d));
    XCloseDisplay(d);
    EXPECT_EQ(last_number(info, "Width: "), 1248);
    EXPECT_EQ(last_number(info, "Height: "), 1581);
    // Its laid-out place, 2100 left of the screen's right edge and 1020 down,
    // covers the Control window and the picture: it opens in the room right
    // of the Control window.
    const corner want = room_corner(1248);
    EXPECT_EQ(last_number(info, "Absolute upper-left Y: "), want.y);
    EXPECT_EQ(last_number(info, "Absolute upper-left X: "), want.x);
    EXPECT_EQ(want.x, screen - 1248);
}

TEST_F(XBackground, LocalDisplayThenSubtractNothing)
{
    const std::string stem = make_images("spots");
    const long long plane_max = std::atoll(read_all(stem + ".txt").c_str());
    viewer v;
    ASSERT_TRUE(open(v, {"-verbose", "-win_pos_delta_y", "-1000", stem + ".img"}));
    const std::string loaded = v.run.err();
    const std::string loaded_status = status_lines(loaded);

    click(mode_toggle(0));  // Display
    std::string shown = apply(v, original());
    EXPECT_NE(shown.find("Average Spot Radius: "), std::string::npos) << shown;
    long long max = last_number(shown, "MaxI: ");
    EXPECT_NEAR(double(max), double(plane_max), 0.03 * plane_max) << shown;

    click(mode_toggle(2));  // Subtract
    type_into(percentage(), "0");
    std::string restored = apply(v, original());
    EXPECT_EQ(restored.find("Average Spot Radius"), std::string::npos) << restored;
    EXPECT_EQ(status_lines(restored), loaded_status);
    EXPECT_EQ(last_number(restored, "MaxI: "), last_number(loaded, "MaxI: "));
    // A percentage beyond the doubles is refused: nothing is applied and the field shows 0 again.
    type_into(percentage(), "1e999");
    std::string refused = apply(v, original(), "Percentage \"1e999\" refused: a number from -3.402823466e+38 to "
                                              "3.402823466e+38. It stays 0.");
    EXPECT_EQ(refused.find("Average Spot Radius"), std::string::npos) << refused;
}

// "Original" starts from the data as loaded and judges them by the limits the
// load left, whatever the corrections shown since: pressed again with the
// same settings it gives the same data (its statistics and its picture,
// pixel for pixel), also after a "Displayed" correction, whose negative
// values lower the validity limit, and after a Display in between.
TEST_F(XBackground, OriginalGivesTheSameResultEveryTime)
{
    const std::string stem = make_images("uniform");
    viewer v;
    ASSERT_TRUE(open(v, {"-verbose", "-win_pos_delta_y", "-1000", stem + ".img"}));
    struct result {
        std::string said;  // the radius line, the statistics and the status lines
        capture picture;
    };
    auto press = [&](int button) {
        const std::string out = apply(v, button);
        const size_t radius = out.find("Average Spot Radius: ");
        return result{radius == std::string::npos ? out : out.substr(radius), settled_picture(v)};
    };
    auto expect_same = [](const result& a, const result& b, const char* what) {
        EXPECT_EQ(a.said, b.said) << what;
        EXPECT_TRUE(same_picture(a.picture, b.picture))
            << what << ": " << save_png(a.picture, test_file_name() + "_first") << " "
            << save_png(b.picture, test_file_name() + "_again");
    };
    const result subtracted = press(original());  // Local, Subtract 100 %, as the window starts
    EXPECT_NE(subtracted.said.find("Average Spot Radius: "), std::string::npos) << subtracted.said;
    expect_same(subtracted, press(original()), "Original twice");
    press(displayed());  // the corrected data hold negative values
    expect_same(subtracted, press(original()), "Original after Displayed");
    click(mode_toggle(0));  // Display
    const result background = press(original());
    press(displayed());
    click(mode_toggle(2));  // Subtract
    press(displayed());
    expect_same(subtracted, press(original()), "Original after a Display and two Displayed");
    click(mode_toggle(0));
    expect_same(background, press(original()), "Display from the original again");
    click(method_toggle(1));  // Radial
    const result radial = press(original());
    press(displayed());
    expect_same(radial, press(original()), "Radial, Original after Displayed");
}

TEST_F(XBackground, FileBackgroundSubtracted)
{
    const std::string stem = make_images("file");
    std::ifstream expected(stem + ".txt");
    long long lo[3], hi[3];
    for (int k = 0; k < 3; k++) expected >> lo[k] >> hi[k];
    viewer v;
    ASSERT_TRUE(open(v, {"-verbose", "-win_pos_delta_y", "-1000", stem + "_image.img"}));
    click(source_toggle(0));  // " File"
    type_into(file_field(), base_name(stem + "_bg.img"));

    struct step {
        const char* name;
        bool displayed;
        const char* percent;  // typed first when set
        int expected;         // row of the reference
    } steps[] = {
        {"Original at 100%", false, nullptr, 0},
        {"Original again", false, nullptr, 0},
        {"Displayed on the corrected data", true, nullptr, 1},
        {"Original at 50%", false, "50", 2},
    };
    for (const step& s : steps) {
        if (s.percent) type_into(percentage(), s.percent);
        std::string out = apply(v, s.displayed ? displayed() : original());
        EXPECT_EQ(last_number(out, "MinI: "), lo[s.expected]) << s.name << "\n" << out;
        EXPECT_EQ(last_number(out, "MaxI: "), hi[s.expected]) << s.name << "\n" << out;
    }

    // A header's saturation value belongs to the background file only.
    type_into(percentage(), "100");
    type_into(file_field(), base_name(stem + "_bgsat.img"));
    std::string out = apply(v, original());
    EXPECT_NE(out.find("0 Overflows"), std::string::npos) << out;
    EXPECT_EQ(last_number(out, "MaxI: "), hi[0]) << out;

    // Another size is refused by the loader and changes nothing.
    type_into(file_field(), base_name(stem + "_small.img"));
    out = apply(v, original(), "file2: 256 x 255");
    EXPECT_NE(out.find("file1: 64 x 64"), std::string::npos) << out;
}

TEST_F(XBackground, DivideByANearZeroBackgroundSaturates)
{
    const std::string stem = make_images("divide");
    viewer v;
    ASSERT_TRUE(open(v, {"-verbose", "-win_pos_delta_y", "-1000", stem + "_image.npy"}));
    click(mode_toggle(1));    // Divide
    click(source_toggle(0));  // " File"
    type_into(file_field(), base_name(stem + "_bg.npy"));
    type_into(percentage(), "10000");
    std::string out = apply(v, original());
    EXPECT_EQ(last_number(out, "MaxI: "), 2147483647) << out;
}

TEST_F(XBackground, RadialRefusesAFarBeamCentre)
{
    const std::string stem = make_images("file");
    viewer v;
    ASSERT_TRUE(open(v, {"-verbose", "-win_pos_delta_y", "-1000", "-no_qelm_beam_center", "-beam_center", "20000",
                         "32", stem + "_image.img"}));
    click(method_toggle(1));  // Radial
    std::string out = apply(v, original(), "Beam Center = ");
    EXPECT_NE(out.find("Radius Too Large: "), std::string::npos) << out;
    EXPECT_NE(out.find("MAX_RAD = 8192\nImage = 64 x 64 pixels\nBeam Center = "), std::string::npos) << out;
}

// An Apply redraws the Magnify window in place; before any region has been
// magnified there is nothing to redraw, and no Magnify box appears in the
// image window (the beam-centre cross, also red, lies outside the image).
TEST_F(XBackground, ApplyBeforeAnyMagnifiedRegionDrawsNoMagnifyBox)
{
    const std::string stem = make_images("spots");
    viewer v;
    ASSERT_TRUE(open(v, {"-colors", "gray", "-beam_center_pixels", "-2000", "-2000", stem + ".img"}));
    click(mode_toggle(2));  // Subtract
    type_into(percentage(), "0");
    apply(v, original());
    capture shown;
    int red = -1;
    EXPECT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            int grey = 0;
            red = 0;
            for (int y = 0; y < c.height; y += 1)
                for (int x = 0; x < c.width; x += 1) {
                    const unsigned char* p = c.at(x, y);
                    red += p[0] > 180 && p[1] < 90 && p[2] < 90;
                    grey += p[0] == p[1] && p[1] == p[2] && p[0] > 20 && p[0] < 235;
                }
            return grey > 10000;  // the image is shown
        },
        shown));
    EXPECT_EQ(red, 0) << save_png(shown, test_file_name());
}

}  // namespace
