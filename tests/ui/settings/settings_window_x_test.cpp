// The Settings and Info windows in the real viewer: their place and size,
// the values shown, the refusal of bad typed values and the HDF5 item list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/ui/viewer_window.h"

namespace {

using namespace xviewer;

constexpr int file_x = 37, view_x = 124, edit_x = 222;  // the Control window's menu cascades
constexpr int info_row_height = 38;                      // lines of the Info window's HDF5 list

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

// Where the Settings window's fields and indicators lie (window pixels).
struct spot {
    int x, y;
};
constexpr spot distance_field{550, 154}, pixelsize_field{550, 245}, wavelength_field{550, 335},
    theta_field{250, 555}, beam_x_field{300, 854}, beam_y_field{300, 950};
constexpr spot fix_distance_box{923, 157}, fix_twotheta_box{923, 551}, horiz_box{663, 514}, vert_box{663, 578},
    mm_box{663, 866}, pixels_box{663, 930}, small_spots_box{141, 1115}, weak_data_box{500, 1115},
    fix_contrast_box{141, 1189};
constexpr spot right_arrow{561, 900};

// Replaces the text of the window's field at `at`, as typed (no Enter).
void type_into(const std::string& window, spot at, const std::string& text)
{
    run("xdotool windowraise " + window + " windowfocus " + window);
    run("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    run("xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "
        "BackSpace BackSpace BackSpace");
    if (!text.empty()) run("xdotool type --delay 20 -- " + shell_word(text));  // "--": a text may begin with "-"
}

// The same, then Enter.
void type_and_enter(const std::string& window, spot at, const std::string& text)
{
    type_into(window, at, text);
    run("xdotool key Return");
}

void click_at(const std::string& window, spot at)
{
    run("xdotool windowraise " + window + " mousemove --window " + window + " " + std::to_string(at.x) + " " +
        std::to_string(at.y) + " click 1");
}

// Whether the field's whole text, selected by a triple click and read back
// from the PRIMARY selection, becomes expected within seconds; *shown is the
// last text read.
bool field_shows(const std::string& window, spot at, const std::string& expected, std::string* shown,
                 double seconds = 20)
{
    const std::string path = qelm_run::run_stem("selection");
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;) {
        run("xdotool windowraise " + window + " mousemove --window " + window + " " + std::to_string(at.x) + " " +
            std::to_string(at.y) + " click --repeat 3 --delay 60 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::system(("xsel -o -p >" + shell_word(path) + " 2>/dev/null").c_str());
        *shown = read_all(path);
        if (*shown == expected || std::chrono::steady_clock::now() >= end) break;
    }
    std::remove(path.c_str());
    return *shown == expected;
}

// A toggle's indicator is filled with the select colour when set; unset it
// shows the window's background (as at the window's top left corner).
bool indicator_set(const capture& c, spot at)
{
    const unsigned char* p = c.at(at.x, at.y);
    const unsigned char* bg = c.at(20, 20);
    return p[0] != bg[0] || p[1] != bg[1] || p[2] != bg[2];
}

// A press on the spot released away from it: the toggle is never activated.
void press_released_outside(const std::string& window, spot at)
{
    run("xdotool windowraise " + window + " mousemove --window " + window + " " + std::to_string(at.x) + " " +
        std::to_string(at.y) + " mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run("xdotool mousemove --window " + window + " 700 650");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run("xdotool mouseup 1");
}

// Pixels darker than mid-grey: bold text has more of them than medium text.
int dark_pixels(const capture& c)
{
    int n = 0;
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) n += c.gray(x, y) < 100;
    return n;
}

// Reloads the current file with the Load window's Load button until the
// load's distance line has come n times.
bool reload_until(const std::string& load, const background_run& r, const std::string& text, int n)
{
    for (int attempt = 0; attempt < 4; attempt++) {
        click_at(load, {661, 525});
        if (wait_for_err(r, text, n, 10)) return true;
    }
    return false;
}

// Starts the viewer on the geometry fixture and, once loaded, opens the
// Settings and Load windows.
testing::AssertionResult start_geometry(viewer& v, const std::string& dir, std::string* settings, std::string* load)
{
    if (!start_viewer(v, {dir + "/geometry.img"}, "^Qelm - .*geometry"))
        return testing::AssertionFailure() << "no image window";
    if (!wait_for_err(v.run, "Distance: 250 mm", 1, picture_seconds))
        return testing::AssertionFailure() << "no load: " << v.run.err();
    const std::string control = find_window("^Qelm Control$");
    *settings = open_window(control, edit_x, 0, "Qelm Settings");
    *load = open_window(control, file_x, 0, "Qelm Load");
    if (settings->empty() || load->empty())
        return testing::AssertionFailure() << "a window did not open: " << v.run.err();
    return testing::AssertionSuccess();
}

TEST_F(XSettings, WindowsTakeTheirPlaceAndSizeAndShowTheStartValues)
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
    // Its laid-out place, 2220 left of the screen's right edge and 780 down,
    // covers the Control window's controls: it moves to the nearest clear
    // place, just left of the Control window, at its own height.
    EXPECT_EQ(s.x, top_left_of(control).x - 1083);
    EXPECT_EQ(s.y, kept_top(780, 1266));
    // The header's distance and wavelength with six digits, the angle of the command line.
    const struct {
        spot field;
        const char* text;
    } fields[] = {{distance_field, "250.000"}, {wavelength_field, "0.97950"}, {theta_field, "12.00"}};
    for (const auto& f : fields) {
        std::string shown;
        EXPECT_TRUE(field_shows(settings, f.field, f.text, &shown)) << f.text << " shown as " << shown;
    }
    // "-twotheta" fixes the angle; the axis starts vertical.
    const capture c = capture_window(settings);
    ASSERT_FALSE(c.empty());
    EXPECT_TRUE(indicator_set(c, fix_twotheta_box));
    EXPECT_FALSE(indicator_set(c, fix_distance_box));
    EXPECT_TRUE(indicator_set(c, vert_box));
    EXPECT_FALSE(indicator_set(c, horiz_box));
    std::string info = open_window(control, view_x, 1, "Qelm Info");
    ASSERT_FALSE(info.empty()) << v.run.err();
    const geometry i = window_geometry(info);
    EXPECT_EQ(i.width, 1101);
    EXPECT_EQ(i.height, 966);
}

TEST_F(XSettings, BadTypedDistancesAreRefusedAndTheFixedLoadKeepsTheOldOne)
{
    viewer v;
    std::string settings, load;
    ASSERT_TRUE(start_geometry(v, dir, &settings, &load));
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"-5", "Distance \"-5\" refused: a number above 0. It stays 250.000."},
        {"", "Distance \"\" refused: a number above 0. It stays 250.000."},
        {"1e999", "Distance \"1e999\" refused: a number above 0. It stays 250.000."},
    };
    for (const auto& r : rows) {
        type_and_enter(settings, distance_field, r.text);
        EXPECT_TRUE(wait_for_err(v.run, r.message, 1, 20)) << r.text << "\n" << v.run.err();
    }
    std::string shown;
    EXPECT_TRUE(field_shows(settings, distance_field, "250.000", &shown)) << shown;  // the old text is back
    click_at(settings, fix_distance_box);
    EXPECT_TRUE(reload_until(load, v.run, "Distance: 250 mm", 2)) << v.run.err();
}

// The field's whole text, read back through the PRIMARY selection after a triple click.
std::string field_text(const std::string& window, spot at)
{
    std::string shown;
    field_shows(window, at, "\x01never", &shown, 0);
    return shown;
}

// Empties the field and pastes text into it with the middle button, as a
// user pastes what another program selected; then Enter.
void paste_and_enter(const std::string& window, spot at, const std::string& text)
{
    const std::string to = "xdotool windowraise " + window + " windowfocus " + window + " mousemove --window " +
                           window + " " + std::to_string(at.x) + " " + std::to_string(at.y);
    run(to + " click --repeat 3 --delay 60 1");
    run("xdotool key BackSpace");
    run("printf %s " + shell_word(text) + " | xsel -i -p");
    // xsel serves the selection from a child of its own: the paste waits until it answers.
    const std::string path = qelm_run::run_stem("selection");
    for (int i = 0; i < 100 && read_all(path) != text; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::system(("xsel -o -p >" + shell_word(path) + " 2>/dev/null").c_str());
    }
    std::remove(path.c_str());
    run(to + " click 2");
    run("xdotool key Return");
}

// A pasted text a geometry field refuses goes as a typed one does: the
// message says the program's last text stays, and the field shows it again.
TEST_F(XSettings, PastedValuesAreRefusedAsTypedOnesAre)
{
    viewer v;
    std::string settings, load;
    ASSERT_TRUE(start_geometry(v, dir, &settings, &load));
    const struct {
        const char* name;
        spot field;
        const char* pasted;
    } rows[] = {
        {"Distance", distance_field, "inf"},     {"Pixel size", pixelsize_field, "0"},
        {"Wavelength", wavelength_field, "nan"}, {"Two-theta", theta_field, "abc"},
        {"Beam X", beam_x_field, "inf"},         {"Beam Y", beam_y_field, "nan"},
    };
    for (const auto& r : rows) {
        const std::string before = field_text(settings, r.field);
        ASSERT_FALSE(before.empty()) << r.name;
        paste_and_enter(settings, r.field, r.pasted);
        const std::string refused = std::string(r.name) + " \"" + r.pasted + "\" refused: ";
        ASSERT_TRUE(wait_for_err(v.run, refused, 1, 20)) << r.name << "\n" << v.run.err();
        const std::string err = v.run.err();
        const size_t at = err.find(refused), end = err.find('\n', at);
        const std::string line = err.substr(at, end - at);
        EXPECT_NE(line.find("It stays " + before + "."), std::string::npos) << line;
        std::string shown;
        EXPECT_TRUE(field_shows(settings, r.field, before, &shown)) << r.name << " shows " << shown;
    }
}

// Home and End move the insertion cursor to the ends of a text field, under
// the server's own key map: in the Settings window's number fields, the Load
// window's text fields and the Control window's contrast field alike. A
// digit typed after each lands at that end.
TEST_F(XSettings, HomeAndEndMoveTheCursorToTheEndsOfEveryField)
{
    viewer v;
    std::string settings, load;
    ASSERT_TRUE(start_geometry(v, dir, &settings, &load));
    const std::string control = find_window("^Qelm Control$");
    const struct {
        const char* what;
        const std::string& window;
        spot field;
    } rows[] = {
        {"Settings distance", settings, distance_field}, {"Settings beam X", settings, beam_x_field},
        {"Load pattern", load, {300, 335}},               {"Load file", load, {300, 520}},
        {"Control maximum", control, {700, 292}},
    };
    for (const auto& r : rows) {
        const std::string before = field_text(r.window, r.field);
        run("xdotool windowraise " + r.window + " windowfocus " + r.window + " mousemove --window " + r.window + " " +
            std::to_string(r.field.x) + " " + std::to_string(r.field.y) + " click 1");
        run("xdotool key Home type 1");
        run("xdotool key End type 9");
        std::string shown;
        EXPECT_TRUE(field_shows(r.window, r.field, "1" + before + "9", &shown))
            << r.what << ": \"" << before << "\" became \"" << shown << '"';
    }
}

TEST_F(XSettings, FixedDistanceIsKeptOverLoadsAndAPressReleasedOutsideChangesNothing)
{
    viewer v;
    std::string settings, load;
    ASSERT_TRUE(start_geometry(v, dir, &settings, &load));
    // A press on Fix released outside it: neither the toggle nor the flag changes.
    type_and_enter(settings, distance_field, "200");
    press_released_outside(settings, fix_distance_box);
    EXPECT_FALSE(indicator_set(capture_window(settings), fix_distance_box));
    EXPECT_TRUE(reload_until(load, v.run, "Distance: 250 mm", 2)) << v.run.err();
    // Fixed, the typed distance outlasts the load; unfixed, the header's returns.
    type_and_enter(settings, distance_field, "200");
    click_at(settings, fix_distance_box);
    EXPECT_TRUE(indicator_set(capture_window(settings), fix_distance_box));
    EXPECT_TRUE(reload_until(load, v.run, "Distance: 200 mm", 1)) << v.run.err();
    click_at(settings, fix_distance_box);
    EXPECT_TRUE(reload_until(load, v.run, "Distance: 250 mm", 3)) << v.run.err();
}

TEST_F(XSettings, LeavingTheWindowTakesTypedFieldsAndRefusesABadOneAlone)
{
    viewer v;
    std::string settings, load;
    ASSERT_TRUE(start_geometry(v, dir, &settings, &load));
    click_at(settings, fix_distance_box);
    type_into(settings, wavelength_field, "-1");  // no Enter in either field
    type_into(settings, distance_field, "300");
    run("xdotool mousemove --window " + settings + " 2000 10");
    EXPECT_TRUE(wait_for_err(v.run, "Wavelength \"-1\" refused: a number above 0. It stays 0.97950.", 1, 20)) << v.run.err();
    std::string shown;
    EXPECT_TRUE(field_shows(settings, wavelength_field, "0.97950", &shown)) << shown;
    EXPECT_TRUE(reload_until(load, v.run, "Distance: 300 mm", 1)) << v.run.err();
    EXPECT_EQ(v.run.err().find("Distance \""), std::string::npos) << v.run.err();
}

TEST_F(XSettings, RingsFollowAnEnteredWavelengthButNotAnEnteredPixelSize)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-rings", "30,20", "-rings_only", dir + "/geometry.img"}, "^Qelm - .*geometry"));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor", 1, picture_seconds)) << v.run.err();
    const std::string settings = open_window(find_window("^Qelm Control$"), edit_x, 0, "Qelm Settings");
    ASSERT_FALSE(settings.empty()) << v.run.err();
    const capture before = settled_picture(v);
    ASSERT_FALSE(before.empty());
    type_and_enter(settings, pixelsize_field, "0.05");
    // A refused distance redraws nothing; its message shows the pixel size's Enter was handled.
    type_and_enter(settings, distance_field, "-5");
    ASSERT_TRUE(wait_for_err(v.run, "Distance \"-5\" refused", 1, 20)) << v.run.err();
    EXPECT_TRUE(same_picture(settled_picture(v), before)) << save_png(capture_window(v.window), test_file_name());
    type_and_enter(settings, wavelength_field, "0.5");
    capture shown;
    EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return !same_picture(c, before); }, shown));
}

TEST_F(XSettings, SmallSpotsAndWeakDataRedrawAndFixContrastFollowsItsToggle)
{
    viewer v;
    ASSERT_TRUE(start_viewer(v, {dir + "/noise.img"}, "^Qelm - .*noise"));
    ASSERT_TRUE(wait_for_err(v.run, "Scale factor", 1, picture_seconds)) << v.run.err();
    const std::string control = find_window("^Qelm Control$");
    const std::string settings = open_window(control, edit_x, 0, "Qelm Settings");
    ASSERT_FALSE(settings.empty()) << v.run.err();
    const capture plain = settled_picture(v);
    ASSERT_FALSE(plain.empty());
    // Each switch smooths the zoomed-out view; switched off again, the plain view returns.
    for (spot box : {small_spots_box, weak_data_box}) {
        capture shown;
        click_at(settings, box);
        EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return !same_picture(c, plain); }, shown));
        EXPECT_TRUE(indicator_set(capture_window(settings), box));
        click_at(settings, box);
        EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return same_picture(c, plain); }, shown));
    }
    // Fix Contrast shows the Control window's contrast fields in bold, and medium again.
    const int medium = dark_pixels(capture_window(control));
    click_at(settings, fix_contrast_box);
    int bold = medium;
    for (int i = 0; i < 100 && bold < medium + 200; i++, std::this_thread::sleep_for(std::chrono::milliseconds(200)))
        bold = dark_pixels(capture_window(control));
    EXPECT_GE(bold, medium + 200);
    EXPECT_TRUE(indicator_set(capture_window(settings), fix_contrast_box));
    click_at(settings, fix_contrast_box);
    int back = bold;
    for (int i = 0; i < 100 && back > bold - 200; i++, std::this_thread::sleep_for(std::chrono::milliseconds(200)))
        back = dark_pixels(capture_window(control));
    EXPECT_LE(back, bold - 200);
    EXPECT_FALSE(indicator_set(capture_window(settings), fix_contrast_box));
}

long modified_ns(const std::string& path)
{
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return long(st.st_mtim.tv_sec) * 1000000000L + st.st_mtim.tv_nsec;
}

// The x of a beam-centre file ("x y width height"), -1 when unreadable.
int centre_x(const std::string& path)
{
    int x = -1;
    return std::sscanf(read_all(path).c_str(), "%d", &x) == 1 ? x : -1;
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

TEST_F(XSettings, CommandLineBeamCentreUnderAnotherOriginWithArrowsAndUnits)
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
    click_at(settings, beam_x_field);
    run("xdotool key Return");  // Enter in X with its text as shown
    ASSERT_TRUE(file_begins(file, "100 200 ", 20)) << read_all(file) << "\n" << v.run.err();
    // Passing the pointer over the window without typing rewrites nothing.
    const long before = modified_ns(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int y : {100, 400, 700, 1000}) click_at(settings, {40, y});
    run("xdotool mousemove --window " + settings + " 2000 10");
    // Millimetres and back convert what the fields show and move nothing.
    std::string shown;
    // The centre is image pixel (100, 200): X shows 255 - 100 under the lower-right pixel
    // origin, and (100 + 0.5) x 0.1 mm in the millimetre frame, whose origin stays upper left.
    // The field answers only once the viewer has handled the passes before it.
    EXPECT_TRUE(field_shows(settings, beam_x_field, "155", &shown)) << shown;
    EXPECT_EQ(modified_ns(file), before) << read_all(file);
    click_at(settings, mm_box);
    EXPECT_TRUE(field_shows(settings, beam_x_field, "10.05", &shown)) << shown;
    click_at(settings, pixels_box);
    EXPECT_TRUE(field_shows(settings, beam_x_field, "155", &shown)) << shown;
    EXPECT_EQ(modified_ns(file), before) << read_all(file);
    // A click steps one image pixel (X falls: the origin is on the right); a held
    // arrow repeats until it is released.
    click_at(settings, right_arrow);
    ASSERT_TRUE(file_begins(file, "101 200 ", 20)) << read_all(file);
    EXPECT_TRUE(field_shows(settings, beam_x_field, "154", &shown)) << shown;
    run("xdotool windowraise " + settings + " mousemove --window " + settings + " " + std::to_string(right_arrow.x) +
        " " + std::to_string(right_arrow.y));
    const auto pressed = std::chrono::steady_clock::now();  // no later than the press
    run("xdotool mousedown 1");
    // Held, it repeats: a few steps come however slowly this machine runs.
    bool repeated = false;
    for (auto end = pressed + std::chrono::duration<double>(picture_seconds); !repeated && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        repeated = centre_x(file) - 101 >= 4;
    run("xdotool mouseup 1");
    EXPECT_TRUE(repeated) << read_all(file);
    // The viewer handles its events in order: once a click after the release
    // shows, the release was handled, and every step it took is in the file.
    // A second click later must find the file as it was.
    auto handled_click_on = [&](spot box) {
        click_at(settings, box);
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(picture_seconds);
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(50)))
            if (indicator_set(capture_window(settings), box)) return true;
        return false;
    };
    ASSERT_TRUE(handled_click_on(mm_box));
    const double held_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    const int held = centre_x(file) - 101;
    RecordProperty("held_steps", held);
    // At the press, after 250 ms, then every 50 ms after a step: never more
    // steps than the time the button can have been held allows.
    EXPECT_LE(held, 2 + int((held_seconds - 0.25) / 0.05)) << held_seconds << " s";
    ASSERT_TRUE(handled_click_on(pixels_box));
    EXPECT_EQ(centre_x(file) - 101, held) << "the repeat went on after the release";
}

TEST_F(XSettings, DoubleClickInTheHdf5ListChoosesTheDataset)
{
    viewer v;
    // Moved right of the Info window's own place.
    ASSERT_TRUE(start_viewer(v, {"-win_pos_delta_x", "1500", dir + "/two.h5"}, "^Qelm - .*two"));
    ASSERT_TRUE(wait_for_err(v.run, "64 x 48 pixels", 1, picture_seconds)) << v.run.err();
    std::string info = open_window(find_window("^Qelm Control$"), view_x, 1, "Qelm Info");
    ASSERT_FALSE(info.empty()) << v.run.err();
    // Lines: "/", "/entry/", "/entry/a ...", "/entry/b ..." from the list's top.
    for (int attempt = 0; attempt < 4 && !wait_for_err(v.run, "40 x 30 pixels", 1, 5); attempt++)
        run("xdotool windowraise " + info + " mousemove --window " + info + " 200 172 click --repeat 2 --delay 80 1");
    EXPECT_TRUE(wait_for_err(v.run, "40 x 30 pixels", 1, 20)) << v.run.err();
}

// An Eiger master lists its data files as link lines; a double-click on the
// second one shows that data file's first frame (the load's own report), not
// what the link's target would name in the master.
TEST_F(XSettings, DoubleClickOnADataLinkShowsThatDataFilesFrame)
{
    const std::string series = dir + "/series";
    ASSERT_EQ(std::system(("/usr/bin/python3 " +
                           shell_word(std::string(QELM_SOURCE_DIR) + "/tests/fixtures/beamline_fixtures.py") +
                           " eiger_series " + shell_word(series))
                              .c_str()),
              0);
    // "MaxI: ..., AvgI: ..." of a frame, from the fixture's "cutoff overflows max mean".
    auto report = [&](int frame) {
        int cutoff = 0, overflows = 0, max = 0, mean = 0;
        const std::string text = read_all(series + "/series16_frame" + std::to_string(frame) + ".stats");
        std::sscanf(text.c_str(), "%d %d %d %d", &cutoff, &overflows, &max, &mean);
        return "MaxI: " + std::to_string(max) + ", AvgI: " + std::to_string(mean) + "\n";
    };
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-win_pos_delta_x", "1500", series + "/series16_master.h5"}, "^Qelm - .*series16"));
    ASSERT_TRUE(wait_for_err(v.run, report(0), 1, picture_seconds)) << v.run.err();
    const capture first = settled_picture(v);
    std::string info = open_window(find_window("^Qelm Control$"), view_x, 1, "Qelm Info");
    ASSERT_FALSE(info.empty()) << v.run.err();
    // Lines: "/", "/entry/", "/entry/data/", then the links data_000001 (at y 172) and data_000002.
    const std::string second_link = "Found Dataset /entry/data/data_000002\n";
    for (int attempt = 0; attempt < 4 && !wait_for_err(v.run, second_link, 1, 5); attempt++)
        run("xdotool windowraise " + info + " mousemove --window " + info + " 200 " +
            std::to_string(172 + info_row_height) + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(wait_for_err(v.run, second_link, 1, 20)) << v.run.err();
    EXPECT_TRUE(wait_for_err(v.run, report(3), 1, picture_seconds)) << v.run.err();
    EXPECT_FALSE(same_picture(settled_picture(v), first));
}


// The viewer's port from its "listening" line, once it has said it.
int socket_port(const viewer& v)
{
    if (!wait_for_err(v.run, "qelm: listening on socket port ", 1, start_seconds)) return -1;
    const std::string err = v.run.err();
    return std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
}

// Sends commands as one client; returns once the viewer has run them all.
void send_commands(int port, const std::string& commands)
{
    const std::string path = qelm_run::run_stem("commands");
    std::ofstream(path, std::ios::binary) << commands;
    EXPECT_EQ(std::system(("timeout 300 /usr/bin/python3 " +
                           shell_word(std::string(QELM_SOURCE_DIR) + "/tests/remote/socket_client.py") + " " +
                           std::to_string(port) + " <" + shell_word(path) + " >/dev/null")
                              .c_str()),
              0)
        << commands;
    std::remove(path.c_str());
}

// The number after "KEY=" in the SMV header that "qelm -sa" writes for path alone.
double converted_value(const std::string& path, const std::string& key)
{
    const std::string out = qelm_run::run_stem("alone") + ".img";
    std::system(("env -u QELM_SHOW_PIXELS -u NO_QELM_BEAM_CENTER " + shell_word(QELM_BINARY) + " -sa " +
                 shell_word(path) + " " + shell_word(out) + " >/dev/null 2>&1")
                    .c_str());
    const std::string header = read_all(out).substr(0, 512);
    std::remove(out.c_str());
    const size_t at = header.find("\n" + key + "=");
    return at == std::string::npos ? -1.0 : std::atof(header.c_str() + at + key.size() + 2);
}

// Makes the header-value fixtures of kind ("values" or "series") in a new
// folder dir; the script's exit status.
int header_value_fixtures(const char* kind, const std::string& dir)
{
    run("mkdir -p " + shell_word(dir));
    const std::string script = std::string(QELM_SOURCE_DIR) + "/tests/fixtures/header_values_fixtures.py";
    return std::system(("/usr/bin/python3 " + shell_word(script) + " " + kind + " " + shell_word(dir)).c_str());
}

// Loads of several detectors' files in one session, as a beamline's folder
// holds them: each shows its own header's wavelength, pixel size and overload
// threshold (a missing one at its start value), as "-sa" gives them for the
// file alone.
TEST_F(XSettings, EachLoadShowsItsOwnHeadersValuesAsTheConversionDoes)
{
    const std::string own = qelm_run::run_stem("header_values");
    ASSERT_EQ(header_value_fixtures("values", own), 0);
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "-socket", "0", own + "/lambda.img"}, "^Qelm - .*lambda"));
    const int port = socket_port(v);
    ASSERT_GT(port, 0) << v.run.err();
    ASSERT_TRUE(wait_for_err(v.run, "Distance: 250 mm", 1, picture_seconds)) << v.run.err();
    const std::string settings = open_window(find_window("^Qelm Control$"), edit_x, 0, "Qelm Settings");
    ASSERT_FALSE(settings.empty()) << v.run.err();
    struct load {
        const char* name;
        const char* overflows;  // the after-load count line with the file's own threshold
    };
    const load loads[] = {{"lambda.img", "2 Overflows"}, {"bare.h5", "1 Overflow "}, {"cutoff.cbf", "0 Overflows"},
                          {"plain.img", "1 Overflow "},  {"bare.h5", "1 Overflow "}};
    int shown = 1;
    for (size_t i = 0; i < std::size(loads); i++) {
        const load& l = loads[i];
        SCOPED_TRACE(l.name);
        const std::string path = own + "/" + l.name;
        if (i > 0) {
            send_commands(port, "load_image " + path + "\n");
            ASSERT_TRUE(wait_for_err(v.run, "Distance: ", ++shown, picture_seconds)) << v.run.err();
        }
        const std::string err = v.run.err();
        const size_t last = err.rfind("Distance: ");
        EXPECT_NE(err.find(l.overflows, last), std::string::npos) << err.substr(last);
        const double wavelength = converted_value(path, "WAVELENGTH"), pixel = converted_value(path, "PIXEL_SIZE");
        // The report's three decimals.
        EXPECT_NEAR(std::atof(err.c_str() + err.find("Lambda: ", last) + 8), wavelength, 0.0006) << err.substr(last);
        std::string text;
        field_shows(settings, wavelength_field, "", &text, 0);
        EXPECT_NEAR(std::atof(text.c_str()), wavelength, 1e-5) << text;
        field_shows(settings, pixelsize_field, "", &text, 0);
        EXPECT_NEAR(std::atof(text.c_str()), pixel, 1e-5) << text;
    }
}

// Header centres of two series in one folder, viewed in turn: each keeps its
// own, and no beam-centre file is written until the user moves the centre.
TEST_F(XSettings, OnlyACentreTheUserSetGoesIntoTheBeamCentreFile)
{
    const std::string own = qelm_run::run_stem("header_centres");
    ASSERT_EQ(header_value_fixtures("series", own), 0);
    const std::string file = own + "/.qelm_beam_center";
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "-socket", "0", own + "/s1.h5"}, "^Qelm - .*s1\\.h5"));
    const int port = socket_port(v);
    ASSERT_GT(port, 0) << v.run.err();
    const std::string settings = open_window(find_window("^Qelm Control$"), edit_x, 0, "Qelm Settings");
    ASSERT_FALSE(settings.empty()) << v.run.err();
    std::string shown;
    // The fields show whole pixels (halves to even); the centre keeps its fraction.
    const struct {
        const char *name, *x;
    } series[] = {{"s1.h5", "30"}, {"s2.h5", "40"}, {"s1.h5", "30"}};
    int loaded = 1;
    for (const auto& s : series) {
        SCOPED_TRACE(s.name);
        if (&s != &series[0]) {
            send_commands(port, "load_image " + own + "/" + s.name + "\nrings on\nrings off\n");
            ASSERT_TRUE(wait_for_err(v.run, "Distance: ", ++loaded, picture_seconds)) << v.run.err();
        }
        EXPECT_TRUE(field_shows(settings, beam_x_field, s.x, &shown)) << shown;
        struct stat st;
        EXPECT_NE(stat(file.c_str(), &st), 0) << read_all(file);
    }
    // One step right from the shown (30, 21): the user's centre is saved, and
    // the next image of that size in the folder takes it over its header's.
    click_at(settings, right_arrow);
    ASSERT_TRUE(file_begins(file, "31 21 64 64", 20)) << read_all(file) << "\n" << v.run.err();
    send_commands(port, "load_image " + own + "/s2.h5\n");
    ASSERT_TRUE(wait_for_err(v.run, "Distance: ", ++loaded, picture_seconds)) << v.run.err();
    EXPECT_TRUE(field_shows(settings, beam_x_field, "31", &shown)) << shown;
}

}  // namespace
