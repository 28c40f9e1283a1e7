// The Settings and Info windows in the real viewer: their place and size,
// the values shown, the refusal of bad typed values and the HDF5 item list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/ui/viewer_window.h"

namespace {

using namespace xviewer;

constexpr int file_x = 37, view_x = 124, edit_x = 222;  // the Control window's menu cascades

class XSettings : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = qelm_run::run_stem("settings_fx");
        std::system(("mkdir -p " + shell_word(dir)).c_str());
        ASSERT_EQ(std::system(("/usr/bin/python3 " + shell_word(std::string(QELM_SOURCE_DIR) +
                                                                 "/tests/fixtures/settings_fixtures.py") +
                               " " + shell_word(dir))
                                  .c_str()),
                  0);
    }
    static std::string dir;
};
std::string XSettings::dir;

struct geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

geometry window_geometry(const std::string& id)
{
    geometry g;
    std::string out = command_output("xdotool getwindowgeometry " + id);
    std::sscanf(out.c_str() + out.find("Position:"), "Position: %d,%d", &g.x, &g.y);
    std::sscanf(out.c_str() + out.find("Geometry:"), "Geometry: %dx%d", &g.width, &g.height);
    return g;
}

int screen_width()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    int width = DisplayWidth(d, DefaultScreen(d));
    XCloseDisplay(d);
    return width;
}

void run(const std::string& command) { std::system((command + " >/dev/null 2>&1").c_str()); }

// Chooses a menu entry by the keyboard until the named window is viewable.
std::string open_window(const std::string& control, int cascade_x, int downs, const std::string& title)
{
    for (int attempt = 0; attempt < 4; attempt++) {
        run("xdotool windowfocus " + control);
        run("xdotool mousemove --window " + control + " " + std::to_string(cascade_x) + " 38 click 1");
        std::string keys = "xdotool key";
        for (int i = 0; i < downs; i++) keys += " Down";
        run(keys + " Return");
        std::string id = command_output("timeout 10 xdotool search --sync --onlyvisible --name " +
                                        shell_word("^" + title + "$") + " | head -1");
        if (!id.empty()) return id;
        run("xdotool key Escape Escape");
    }
    return "";
}

// Replaces a field's text (the field at x, y of the window) and presses Enter.
void type_into(const std::string& window, int x, int y, const std::string& text)
{
    run("xdotool windowfocus " + window);
    run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    run("xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "
        "BackSpace BackSpace BackSpace");
    if (!text.empty()) run("xdotool type --delay 20 -- " + shell_word(text));  // "--": a text may begin with "-"
    run("xdotool key Return");
}

TEST_F(XSettings, WindowsTakeTheirPlaceAndSize)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-twotheta", "12", dir + "/geometry.img"}, "^Qelm - .*geometry"));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor", 1, picture_seconds)) << v.run.err();
    std::string control = find_window("^Qelm Control$");
    std::string settings = open_window(control, edit_x, 0, "Qelm Settings");
    ASSERT_FALSE(settings.empty()) << v.run.err();
    const geometry s = window_geometry(settings);
    EXPECT_EQ(s.width, 1083);
    EXPECT_EQ(s.height, 1266);
    EXPECT_EQ(s.x, (screen_width() - 2220) / 3 * 3);
    EXPECT_EQ(s.y, 780);
    std::string info = open_window(control, view_x, 1, "Qelm Info");
    ASSERT_FALSE(info.empty()) << v.run.err();
    const geometry i = window_geometry(info);
    EXPECT_EQ(i.width, 1101);
    EXPECT_EQ(i.height, 966);
}

TEST_F(XSettings, BadTypedDistancesAreRefused)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {dir + "/geometry.img"}, "^Qelm - .*geometry"));
    ASSERT_TRUE(wait_for_err(v.run, "Distance: 250 mm", 1, picture_seconds)) << v.run.err();
    std::string settings = open_window(find_window("^Qelm Control$"), edit_x, 0, "Qelm Settings");
    ASSERT_FALSE(settings.empty()) << v.run.err();
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"-5", "Bad distance \"-5\": kept 250"},
        {"", "Bad distance \"\": kept 250"},
        {"1e999", "Bad distance \"1e999\": kept 250"},
    };
    for (const auto& r : rows) {
        type_into(settings, 550, 154, r.text);
        EXPECT_TRUE(wait_for_err(v.run, r.message, 1, 20)) << r.text << "\n" << v.run.err();
    }
}

void click_at(const std::string& window, int x, int y)
{
    run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// Reloads the current file with the Load window's Load button until the
// load's distance line has come n times.
bool reload_until(const std::string& load, const background_run& r, const std::string& text, int n)
{
    for (int attempt = 0; attempt < 4; attempt++) {
        click_at(load, 661, 525);
        if (wait_for_err(r, text, n, 10)) return true;
    }
    return false;
}

TEST_F(XSettings, FixedDistanceIsKeptOverLoads)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {dir + "/geometry.img"}, "^Qelm - .*geometry"));
    ASSERT_TRUE(wait_for_err(v.run, "Distance: 250 mm", 1, picture_seconds)) << v.run.err();
    const std::string control = find_window("^Qelm Control$");
    const std::string settings = open_window(control, edit_x, 0, "Qelm Settings");
    ASSERT_FALSE(settings.empty()) << v.run.err();
    type_into(settings, 550, 154, "200");
    click_at(settings, 930, 156);  // the distance's Fix toggle
    const std::string load = open_window(control, file_x, 0, "Qelm Load");
    ASSERT_FALSE(load.empty()) << v.run.err();
    EXPECT_TRUE(reload_until(load, v.run, "Distance: 200 mm", 1)) << v.run.err();
    run("xdotool windowfocus " + settings);
    click_at(settings, 930, 156);
    EXPECT_TRUE(reload_until(load, v.run, "Distance: 250 mm", 2)) << v.run.err();
}

long modified_ns(const std::string& path)
{
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return long(st.st_mtim.tv_sec) * 1000000000L + st.st_mtim.tv_nsec;
}

// Waits until the file's text begins with prefix.
bool file_begins(const std::string& path, const std::string& prefix, double seconds)
{
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        if (read_all(path).compare(0, prefix.size(), prefix) == 0) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

TEST_F(XSettings, CommandLineBeamCentreStaysUnderAnotherOriginAndArrowsStepIt)
{
    const std::string own = qelm_run::run_stem("settings_beam");  // a directory of its own: the file is per directory
    run("mkdir -p " + shell_word(own) + " && cp " + shell_word(dir + "/geometry.img") + " " + shell_word(own));
    const std::string file = own + "/.qelm_beam_center";
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-scan_origin_px", "LR", "-beam_center_pixels", "100", "200", own + "/geometry.img"},
                             "^Qelm - .*geometry"));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor", 1, picture_seconds)) << v.run.err();
    const std::string settings = open_window(find_window("^Qelm Control$"), edit_x, 0, "Qelm Settings");
    ASSERT_FALSE(settings.empty()) << v.run.err();
    run("xdotool windowfocus " + settings);
    click_at(settings, 300, 854);
    run("xdotool key Return");  // Enter in X with its text as shown
    ASSERT_TRUE(file_begins(file, "100 200 ", 20)) << read_all(file) << "\n" << v.run.err();
    // Passing the pointer over the window without typing rewrites nothing.
    const long before = modified_ns(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int y : {100, 400, 700, 1000}) click_at(settings, 40, y);
    run("xdotool mousemove --window " + settings + " 2000 10");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(modified_ns(file), before) << read_all(file);
    click_at(settings, 561, 900);  // the right arrow: one image pixel along x
    EXPECT_TRUE(file_begins(file, "101 200 ", 20)) << read_all(file);
}

TEST_F(XSettings, DoubleClickInTheHdf5ListChoosesTheDataset)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {dir + "/two.h5"}, "^Qelm - .*two"));
    ASSERT_TRUE(wait_for_err(v.run, "64 x 48 pixels", 1, picture_seconds)) << v.run.err();
    std::string info = open_window(find_window("^Qelm Control$"), view_x, 1, "Qelm Info");
    ASSERT_FALSE(info.empty()) << v.run.err();
    // Lines: "/", "/entry/", "/entry/a ...", "/entry/b ..." from the list's top.
    for (int attempt = 0; attempt < 4 && !wait_for_err(v.run, "40 x 30 pixels", 1, 5); attempt++)
        run("xdotool mousemove --window " + info + " 200 172 click --repeat 2 --delay 80 1");
    EXPECT_TRUE(wait_for_err(v.run, "40 x 30 pixels", 1, 20)) << v.run.err();
}

}  // namespace
