// The Load window of the running viewer on the X server of $DISPLAY: its
// place and size, both label modes, the numeric fields, relisting, the sort
// popup, resizing, file and slab stepping over fabio and h5py files, and the
// movies.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/read_support.h"
#include "tests/run_qelm.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;
using clock_type = std::chrono::steady_clock;

int screen_width_now()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    const int w = WidthOfScreen(DefaultScreenOfDisplay(d));
    XCloseDisplay(d);
    return w;
}

// The window options that put the Form at x 81 whatever the screen's width
// (as on a 2560-pixel screen) and, for the driven tests, wholly on the screen.
std::vector<std::string> place(bool high)
{
    std::vector<std::string> a = {"-win_pos_delta_x", std::to_string(2560 - screen_width_now())};
    if (high) a.insert(a.end(), {"-win_pos_delta_y", "-600"});
    return a;
}

struct window_box {
    int x = -1, y = -1, width = 0, height = 0;
};

window_box box_of(const std::string& window)
{
    window_box b;
    std::istringstream in(command_output("xwininfo -id " + window));
    for (std::string line; std::getline(in, line);) {
        auto take = [&](const char* key, int& out) {
            const size_t at = line.find(key);
            if (at != std::string::npos) out = std::atoi(line.c_str() + at + std::strlen(key));
        };
        take("Absolute upper-left X:", b.x);
        take("Absolute upper-left Y:", b.y);
        take("Width:", b.width);
        take("Height:", b.height);
    }
    return b;
}

// The Load window's widgets, in its own coordinates.
struct spot {
    int x, y;
};
constexpr spot directory_field{300, 150}, pattern_field{300, 335}, file_field{300, 520}, files_field{80, 710},
    slab_field{280, 710}, slabs_field{480, 710}, next_button{30 + 369 + 80, 807 + 65},
    previous_button{30 + 162 + 80, 807 + 65}, forward_movie{30 + 576 + 45, 807 + 75},
    reverse_movie{30 + 21 + 45, 807 + 75}, slabs_toggle{30 + 33 + 24, 807 + 159 + 30},
    stride_field{30 + 600, 807 + 185}, file_list{1000, 500};

class XLoadWindow : public ::testing::Test {
protected:
    static std::string dir;  // the fixture files
    static void SetUpTestSuite()
    {
        dir = make_scratch_dir();
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(run_fixture_script("load_window_fixtures.py", dir));
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + dir + "'").c_str()); }
    void TearDown() override
    {
        run.stop();
        wait_no_window("^Qelm Load$", 30);
    }

    background_run run;
    std::string load;  // the Load window's id

    // Starts qelm with args and waits for its Load window.
    void open(std::vector<std::string> args)
    {
        start_qelm(run, args);
        ASSERT_GT(run.pid, 0);
        load = find_window("^Qelm Load$");
        ASSERT_FALSE(load.empty()) << run.err();
    }
    // The file list drawn with names (dark text on its light background): the
    // window's first listing is done. Typed before, a name can be lost to the
    // start-up work on a loaded machine.
    testing::AssertionResult list_shows_names()
    {
        int dark = 0, light = 0;
        for (auto end = clock_type::now() + std::chrono::duration<double>(picture_seconds); clock_type::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
            const capture c = capture_window(load);
            dark = light = 0;
            for (int y = 240; y < 700 && y < c.height; y++)
                for (int x = 770; x < 1000 && x < c.width; x++) {
                    dark += c.gray(x, y) < 100;
                    light += c.gray(x, y) > 200;
                }
            if (dark > 500 && light > dark) return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "list: " << dark << " dark, " << light << " light pixels\n" << run.err();
    }
    // Raised first: the image window, shown by each load, may cover it.
    void act(const std::string& actions)
    {
        std::system(("xdotool windowraise " + load + " sleep 0.3 " + actions + " >/dev/null 2>&1").c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    void click(spot s, int button = 1)
    {
        act("mousemove --window " + load + " " + std::to_string(s.x) + " " + std::to_string(s.y) + " click " +
            std::to_string(button));
    }
    // Replaces a field's text (a triple click selects it) and presses Return
    // when asked. "type" takes the rest of its command line as text, so the
    // text and the key go in commands of their own.
    void type(spot s, const std::string& text, bool enter = true)
    {
        act("mousemove --window " + load + " " + std::to_string(s.x) + " " + std::to_string(s.y) +
            " click --repeat 3 --delay 80 1");
        std::system(("xdotool type --delay 20 -- " + shell_word(text) + " >/dev/null 2>&1").c_str());
        if (enter) std::system("xdotool key Return >/dev/null 2>&1");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Replaces a field's text by pasting it (the numeric fields refuse
    // letters typed one at a time, not a paste), and presses Return.
    void paste(spot s, const std::string& text)
    {
        type(s, "", false);
        std::system("xdotool key BackSpace >/dev/null 2>&1");
        std::system(("printf %s " + shell_word(text) + " | xsel -p -i >/dev/null 2>&1").c_str());
        act("mousemove --window " + load + " " + std::to_string(s.x) + " " + std::to_string(s.y) + " click 2");
        std::system("xdotool key Return >/dev/null 2>&1");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    static std::string title()
    {
        return command_output("xdotool search --name '^Qelm - ' getwindowname %@ 2>/dev/null | head -1");
    }
    testing::AssertionResult shows(const std::string& want, double seconds = picture_seconds)
    {
        std::string seen;
        for (auto end = clock_type::now() + std::chrono::duration<double>(seconds); clock_type::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(100)))
            if ((seen = title()) == want) {
                // The title is set halfway through a load; let it finish.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return testing::AssertionSuccess();
            }
        return testing::AssertionFailure() << "title \"" << seen << "\", wanted \"" << want << "\"\n" << run.err();
    }
    testing::AssertionResult said(const std::string& text, int times = 1)
    {
        if (wait_for_err(run, text, times, picture_seconds)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "never said \"" << text << "\":\n" << run.err();
    }
    std::string named(const std::string& path) const { return "Qelm - " + dir + "/" + path; }
};
std::string XLoadWindow::dir;

// Dark pixels of the "Directory:" label: its text or picture was drawn.
int label_ink(const capture& c)
{
    int n = 0;
    for (int y = 45; y < 105 && y < c.height; y++)
        for (int x = 30; x < 246 && x < c.width; x++) n += c.gray(x, y) < 90;
    return n;
}

TEST_F(XLoadWindow, OpensOnTheCurrentDirectoryAtItsPlaceInBothLabelModes)
{
    int ink[2] = {0, 0};
    for (int text_mode = 0; text_mode < 2; text_mode++) {
        std::vector<std::string> args = place(false);
        if (text_mode) args.push_back("-nolabelPixmap");
        open(args);
        // The shell maps at its own resource position first, then moves to the Form's.
        // Its laid-out place covers the Control window: it opens in the room
        // right of the Control window.
        window_box b = box_of(load);
        const corner want = room_corner(1416);
        for (auto end = clock_type::now() + std::chrono::seconds(30);
             (b.x != want.x || b.y != want.y) && clock_type::now() < end; b = box_of(load))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(b.x, want.x);
        EXPECT_EQ(b.y, want.y);
        EXPECT_EQ(b.width, 1416);
        EXPECT_EQ(b.height, 1221);
        capture c;
        for (auto end = clock_type::now() + std::chrono::seconds(30); clock_type::now() < end;) {
            c = capture_window(load);
            if ((ink[text_mode] = label_ink(c)) > 100) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_GT(ink[text_mode], 100) << (text_mode ? "text" : "picture") << " labels: " << save_png(c, test_file_name());
        // The Directory field holds the current directory: a relative File loads from there.
        const std::string relative = dir.substr(dir.rfind('/') + 1) + "/series/a_002.img";
        type(file_field, relative);
        EXPECT_TRUE(shows("Qelm - " + testing::TempDir() + (testing::TempDir().back() == '/' ? "" : "/") + relative));
        run.stop();
        ASSERT_TRUE(wait_no_window("^Qelm Load$", 30));
    }
    EXPECT_NE(ink[0], ink[1]);  // the pictures are not the font's text
}

TEST_F(XLoadWindow, StepsThroughListedFilesAndRefusesLettersInNumberFields)
{
    std::vector<std::string> args = place(true);
    args.push_back(dir + "/series/none_001.img");
    open(args);
    type(file_field, "a_003.img");
    ASSERT_TRUE(shows(named("series/a_003.img")));
    click(next_button);
    ASSERT_TRUE(shows(named("series/a_004.img")));
    type(stride_field, "x2");  // the letter is refused: stride 2 steps past the list
    click(next_button);
    EXPECT_TRUE(said("No such file: " + dir + "/series/a_006.img"));
    const std::string fifo = dir + "/series/pipe.img";  // made after the listing: not a list entry
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    type(file_field, "pipe.img");
    EXPECT_TRUE(said("Not a regular file: " + fifo));
    type(file_field, "a_002.img");  // the window still works
    EXPECT_TRUE(shows(named("series/a_002.img")));
    type(file_field, "a_003.img", false);
    type(files_field, "x2");  // two frames summed
    EXPECT_TRUE(shows(named("series/a_003.img (2)")));
    std::remove(fifo.c_str());
}

// A Stride of 0, empty or beyond int is refused with a message; the stride
// in force steps on.
TEST_F(XLoadWindow, RefusedStridesKeepTheStrideInForce)
{
    std::vector<std::string> args = place(true);
    args.push_back(dir + "/series/none_001.img");
    open(args);
    type(stride_field, "2");
    type(file_field, "a_001.img");
    ASSERT_TRUE(shows(named("series/a_001.img")));
    type(stride_field, "0");
    EXPECT_TRUE(said("Stride \"0\" refused: a whole number from -2147483648 to 2147483647 other than 0. It stays 2."));
    click(next_button);
    EXPECT_TRUE(shows(named("series/a_003.img")));
    type(stride_field, "99999999999", false);
    click(next_button);  // the step reads the field: refused, and the kept stride steps
    EXPECT_TRUE(said("Stride \"99999999999\" refused"));
    EXPECT_TRUE(shows(named("series/a_005.img")));
    type(stride_field, "", false);  // the selected text deleted: an empty field
    std::system("xdotool key BackSpace Return >/dev/null 2>&1");
    EXPECT_TRUE(said("Stride \"\" refused"));
}

TEST_F(XLoadWindow, StepsInNumberOrderThroughCompressedFormsAndRelistsOnReturn)
{
    std::vector<std::string> args = place(true);
    args.push_back(dir + "/scan/none_1.img");
    open(args);
    type(file_field, "scan_2.img");
    ASSERT_TRUE(shows(named("scan/scan_2.img")));
    for (const char* name : {"scan_10.img", "scan_33.img", "scan_50.img.gz"}) {
        click(next_button);
        ASSERT_TRUE(shows(named(std::string("scan/") + name)));
    }
    click(next_button);  // scan_60.img.xz is not listed: the frame number goes on
    EXPECT_TRUE(said("No such file: " + dir + "/scan/scan_51.img.gz"));
    EXPECT_EQ(run.err().find("scan_60"), std::string::npos);

    type(pattern_field, "*_1*.img");  // lists only scan_10.img
    type(file_field, "scan_10.img");
    ASSERT_TRUE(shows(named("scan/scan_10.img")));
    click(next_button);
    EXPECT_TRUE(said("No such file: " + dir + "/scan/scan_11.img"));
}

TEST_F(XLoadWindow, SortByTimeFromThePopupReordersTheList)
{
    // Newest first: scan_2, scan_33, scan_10, scan_50.img.gz.
    long seconds = 2000000000;
    for (const char* name : {"scan_2.img", "scan_33.img", "scan_10.img", "scan_50.img.gz"}) {
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        utimensat(AT_FDCWD, (dir + "/scan/" + name).c_str(), times, 0);
        seconds -= 1000;
    }
    std::vector<std::string> args = place(true);
    args.push_back(dir + "/scan/none_1.img");
    open(args);
    // Button 3 posts the menu at the pointer; the first item is "Sort by Time".
    act("mousemove --window " + load + " " + std::to_string(file_list.x) + " " + std::to_string(file_list.y) +
        " mousedown 3 sleep 0.5 mousemove_relative 40 20 sleep 0.3 mouseup 3");
    type(file_field, "scan_2.img");
    ASSERT_TRUE(shows(named("scan/scan_2.img")));
    click(next_button);
    EXPECT_TRUE(shows(named("scan/scan_33.img")));
}

// The middle of the list's k-th row (1-based), in the Load window.
spot list_row(int k) { return {900, 247 + 38 * (k - 1)}; }

TEST_F(XLoadWindow, AFifoOnTheCommandLineOpensTheWindowAndDoubleClicksLoadEntries)
{
    const std::string fifo = dir + "/pipe_cmd.img";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::vector<std::string> args = place(true);
    args.push_back(fifo);
    open(args);
    EXPECT_TRUE(said("Not a regular file: " + fifo));
    // ../, scan/, series/, stack/, pipe_cmd.img: a double click on a directory enters it.
    act("mousemove --window " + load + " " + std::to_string(list_row(3).x) + " " + std::to_string(list_row(3).y) +
        " click --repeat 2 --delay 80 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    act("mousemove --window " + load + " " + std::to_string(list_row(3).x) + " " + std::to_string(list_row(3).y) +
        " click --repeat 2 --delay 80 1");  // ../, a_001.img, a_002.img, ...
    EXPECT_TRUE(shows(named("series/a_002.img")));
    std::remove(fifo.c_str());
}

// The right and bottom edges of the list's white area along a row and a column inside it.
std::pair<int, int> list_edges(const capture& c)
{
    auto white = [&](int x, int y) { return c.at(x, y)[0] > 240 && c.at(x, y)[1] > 240 && c.at(x, y)[2] > 240; };
    int right = file_list.x, bottom = file_list.y;
    while (right + 1 < c.width && white(right + 1, file_list.y)) right++;
    while (bottom + 1 < c.height && white(file_list.x, bottom + 1)) bottom++;
    return {right, bottom};
}

TEST_F(XLoadWindow, ResizingMovesTheListsRightAndBottomEdges)
{
    std::vector<std::string> args = place(true);
    args.push_back(dir + "/stack/none.h5");  // a short list: no names reach the middle of the list
    open(args);
    capture before;
    for (auto end = clock_type::now() + std::chrono::seconds(30); clock_type::now() < end;) {
        before = capture_window(load);
        if (!before.empty() && before.inside(file_list.x, file_list.y) && list_edges(before).first > file_list.x + 100 &&
            list_edges(before).second > 1000)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const auto old_edges = list_edges(before);
    // It opens beside the Control window at the screen's right edge: moved
    // to the left edge first, the larger size lies on the screen.
    act("windowmove --sync " + load + " 3 3");
    act("windowsize " + load + " 1716 1421");
    capture after;
    std::pair<int, int> new_edges;
    for (auto end = clock_type::now() + std::chrono::seconds(30); clock_type::now() < end;) {
        after = capture_window(load);
        if (!after.empty() && after.width == 1716 && (new_edges = list_edges(after)).first > old_edges.first + 250 &&
            new_edges.second > old_edges.second + 150)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The panes share out the new size to within a pixel.
    EXPECT_NEAR(new_edges.first, old_edges.first + 300, 2) << save_png(after, test_file_name());
    EXPECT_NEAR(new_edges.second, old_edges.second + 200, 2);
}

TEST_F(XLoadWindow, SlabsStepWithinAStackBeforeTheNextFile)
{
    std::vector<std::string> args = place(true);
    args.insert(args.end(), {"-slab", "7", "-slabs", "2", "-stride", "2", dir + "/stack/none.h5"});
    open(args);
    type(file_field, "s_1.h5");
    ASSERT_TRUE(shows(named("stack/s_1.h5 ( [7-8]/10)")));
    type(slab_field, "x5");
    EXPECT_TRUE(shows(named("stack/s_1.h5 ( [5-6]/10)")));
    type(slabs_field, "x3");
    EXPECT_TRUE(shows(named("stack/s_1.h5 ( [5-7]/10)")));
    type(slabs_field, "2");
    type(slab_field, "7");
    ASSERT_TRUE(shows(named("stack/s_1.h5 ( [7-8]/10)")));
    click(slabs_toggle);
    click(next_button);
    EXPECT_TRUE(shows(named("stack/s_1.h5 ( [9-10]/10)")));
    click(next_button);
    EXPECT_TRUE(shows(named("stack/s_2.h5 ( [1-2]/10)")));
    click(previous_button);  // from the first slabs: the previous file at its last group
    EXPECT_TRUE(shows(named("stack/s_1.h5 ( [9-10]/10)")));
}

// Slabs a stack does not hold are refused and never stay in force: "-slab"
// beyond the stack on the command line, then the Slab and Slabs fields
// beyond the stack shown; each time the next load reads the slabs shown.
TEST_F(XLoadWindow, SlabsBeyondTheStackAreRefusedAndTheNextLoadReads)
{
    std::vector<std::string> args = place(true);
    args.insert(args.end(), {"-slab", "99", dir + "/stack/s_1.h5"});
    open(args);
    EXPECT_TRUE(said("WARNING: Bad slab value. Range is 1 - 10\n"));
    EXPECT_TRUE(said("Slab 99 refused: the stack has 10 slabs. Back to slab 1.\n"));
    type(file_field, "s_1.h5");
    ASSERT_TRUE(shows(named("stack/s_1.h5 (1/10)")));
    type(slab_field, "4");
    ASSERT_TRUE(shows(named("stack/s_1.h5 (4/10)")));
    const int reads = int(run.err().size());
    type(slab_field, "11");
    EXPECT_TRUE(said("Slab 11 refused: the stack has 10 slabs. Back to slab 4.\n"));
    type(slabs_field, "8");
    EXPECT_TRUE(said("Slabs 4-11 refused: the stack has 10 slabs. Back to slab 4.\n"));
    EXPECT_EQ(run.err().find("Loading ", size_t(reads)), std::string::npos) << "nothing was read";
    type(files_field, "1");  // Return in the Files field loads the fields again
    EXPECT_TRUE(said("Reading slab 4 of 10", 2));
    EXPECT_TRUE(shows(named("stack/s_1.h5 (4/10)")));
}

// The Slab and Slabs fields refuse what the socket's slab commands refuse (0,
// negatives, nothing, no whole number, past the end), in the same words, and
// show the slabs in force again; nothing is read, and the next load reads
// the slab in force.
TEST_F(XLoadWindow, SlabFieldsRefuseWhatTheSocketRefuses)
{
    std::vector<std::string> args = place(true);
    args.push_back(dir + "/stack/none.h5");
    open(args);
    ASSERT_TRUE(list_shows_names());
    type(file_field, "s_1.h5");
    ASSERT_TRUE(shows(named("stack/s_1.h5 (1/10)")));
    type(slab_field, "4");
    ASSERT_TRUE(shows(named("stack/s_1.h5 (4/10)")));
    const size_t reads = run.err().size();
    const std::string not_whole = "\" refused: a whole number from -2147483648 to 2147483647. It stays ";
    const struct {
        spot field;
        const char* text;
        bool pasted;
        const char* said;
    } cases[] = {
        {slab_field, "0", false, "WARNING: Bad slab value. Range is 1 - 10\nSlab 0 refused: the stack has 10 slabs. "
                                 "Back to slab 4.\n"},
        {slab_field, "-1", false, "WARNING: Bad slab value. Range is 1 - 10\nSlab -1 refused: the stack has 10 slabs. "
                                  "Back to slab 4.\n"},
        {slab_field, "11", false, "Slab 11 refused: the stack has 10 slabs. Back to slab 4.\n"},
        {slab_field, "", false, nullptr},
        {slab_field, "abc", true, nullptr},
        {slab_field, "2.5", false, nullptr},
        {slabs_field, "0", false, "WARNING: Bad slab thickness. Range is 1 - 10\nSlab 4 with 0 slabs refused: the "
                                  "stack has 10 slabs. Back to slab 4.\n"},
        {slabs_field, "8", false, "WARNING: current_slab + slab_thickness > total_slabs\nSlabs 4-11 refused"},
        {slabs_field, "", false, nullptr},
        {slabs_field, "1e999", false, nullptr},
    };
    for (const auto& c : cases) {
        if (c.pasted) {
            paste(c.field, c.text);
        } else if (!*c.text) {
            type(c.field, "", false);  // the selected text deleted: an empty field
            std::system("xdotool key BackSpace Return >/dev/null 2>&1");
        } else {
            type(c.field, c.text);
        }
        const bool slab = c.field.x == slab_field.x;
        const std::string wanted = c.said ? c.said : std::string(slab ? "Slab \"" : "Slabs \"") + c.text + not_whole +
                                                        (slab ? "4." : "1.");
        EXPECT_TRUE(said(wanted)) << c.text;
    }
    EXPECT_EQ(run.err().find("Reading slab", reads), std::string::npos) << "nothing was read:\n" << run.err().substr(reads);
    EXPECT_EQ(title(), named("stack/s_1.h5 (4/10)"));
    type(files_field, "1");  // Return in the Files field loads what the fields say
    EXPECT_TRUE(said("Reading slab 4 of 10", 2));
    EXPECT_TRUE(shows(named("stack/s_1.h5 (4/10)")));
}

// A directory named with a blank is used as named: the frame in it survives
// a reload, a step to the next file and a slab step.
TEST_F(XLoadWindow, AFrameInADirectoryNamedWithABlankReloadsAndSteps)
{
    const std::string blank = dir + "/d e";
    ASSERT_EQ(std::system(("mkdir -p " + shell_word(blank) + " && cp " + shell_word(dir + "/series/a_001.img") + " " +
                           shell_word(dir + "/series/a_002.img") + " " + shell_word(dir + "/stack/s_1.h5") + " " +
                           shell_word(blank))
                              .c_str()),
              0);
    std::vector<std::string> args = place(true);
    args.insert(args.end(), {"-slabs", "2", blank + "/none_001.img"});
    open(args);
    type(file_field, "a_001.img");
    ASSERT_TRUE(shows(named("d e/a_001.img")));
    type(files_field, "1");  // Return in the Files field loads the fields again
    EXPECT_TRUE(said("Loading " + blank + "/a_001.img", 2));
    click(next_button);
    EXPECT_TRUE(shows(named("d e/a_002.img")));
    type(file_field, "s_1.h5");
    ASSERT_TRUE(shows(named("d e/s_1.h5 ( [1-2]/10)")));
    click(slabs_toggle);
    click(next_button);
    EXPECT_TRUE(shows(named("d e/s_1.h5 ( [2-3]/10)")));
    const std::string err = run.err();  // only the name given at the start is missing
    EXPECT_EQ(err.find("No such file"), err.find("No such file: " + blank + "/none_001.img")) << err;
    EXPECT_EQ(err.find("No such file", err.find("No such file") + 1), std::string::npos) << err;
}

// The list holds every name of a directory of 25,000 frames: the movie walks
// the listed files to the last one (a name beyond the list would stop it at once).
TEST_F(XLoadWindow, ListsEveryNameOfTwentyFiveThousand)
{
    const std::string many = dir + "/many";
    ASSERT_EQ(mkdir(many.c_str(), 0755), 0);
    for (int i = 0; i < 25000; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "/f_%05d.img", i);
        if (i < 24997) {
            close(::open((many + name).c_str(), O_CREAT | O_WRONLY, 0644));
            continue;
        }
        ASSERT_EQ(std::system(("cp " + shell_word(dir + "/series/a_001.img") + " " + shell_word(many + name)).c_str()), 0);
    }
    std::vector<std::string> args = place(true);
    args.push_back(many + "/none.img");
    open(args);
    ASSERT_TRUE(list_shows_names());
    type(file_field, "f_24997.img");
    ASSERT_TRUE(shows(named("many/f_24997.img")));
    click(forward_movie);
    EXPECT_TRUE(shows(named("many/f_24999.img")));
    std::system(("rm -rf " + shell_word(many)).c_str());
}

// A movie button's picture: the box of 70 pixels around its spot.
std::vector<unsigned char> button_picture(const capture& c, spot button)
{
    std::vector<unsigned char> out;
    for (int y = button.y - 35; y < button.y + 35 && y < c.height; y++)
        for (int x = button.x - 35; x < button.x + 35 && x < c.width; x++) out.push_back(c.at(x, y)[1]);
    return out;
}

TEST_F(XLoadWindow, ForwardMovieStopsByItselfAtTheLastListedFile)
{
    std::vector<std::string> args = place(true);
    args.push_back(dir + "/series/none_001.img");
    open(args);
    type(file_field, "a_001.img");
    ASSERT_TRUE(shows(named("series/a_001.img")));
    const std::vector<unsigned char> idle = button_picture(capture_window(load), forward_movie);
    click(forward_movie);
    ASSERT_TRUE(shows(named("series/a_005.img")));
    bool triangles = false;
    for (auto end = clock_type::now() + std::chrono::seconds(30); !triangles && clock_type::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(200)))
        triangles = button_picture(capture_window(load), forward_movie) == idle;
    EXPECT_TRUE(triangles);
    EXPECT_TRUE(said("Loading " + dir + "/series/a_005.img"));
    EXPECT_EQ(run.err().find("a_006"), std::string::npos);  // no step past the list
}

TEST_F(XLoadWindow, MovieDelayPausesBetweenFrames)
{
    std::vector<std::string> args = place(true);
    args.insert(args.end(), {"-delay", "500", dir + "/series/none_001.img"});
    open(args);
    type(file_field, "a_001.img");
    ASSERT_TRUE(shows(named("series/a_001.img")));
    // Each frame's load starts with its "Loading" line, which the viewer
    // writes straight to its error file (the title goes through the X server,
    // whose delay on a busy machine differs from one request to the next).
    // A line is known to have been written after the start of the last read
    // of the file that lacked it (the first frame's after the click began)
    // and before the end of the read that found it; the longest the gap
    // between two frames can have been must reach the pause. A busy machine
    // only makes the reads slower and that bound longer.
    struct frame_seen {
        std::string line;
        clock_type::time_point after, before;
    };
    std::vector<frame_seen> frames;
    for (const char* name : {"a_002", "a_003", "a_004", "a_005"})
        frames.push_back({"Loading " + dir + "/series/" + name + ".img\n", {}, {}});
    clock_type::time_point previous_start = clock_type::now();
    click(forward_movie);
    size_t next = 0;
    for (auto end = clock_type::now() + std::chrono::duration<double>(picture_seconds);
         next < frames.size() && clock_type::now() < end;) {
        const auto start = clock_type::now();
        const std::string err = run.err();
        const auto read_end = clock_type::now();
        for (; next < frames.size() && err.find(frames[next].line) != std::string::npos; next++)
            frames[next].after = previous_start, frames[next].before = read_end;
        previous_start = start;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(next, frames.size()) << run.err();
    for (size_t i = 1; i < frames.size(); i++)
        EXPECT_GE(std::chrono::duration<double>(frames[i].before - frames[i - 1].after).count(), 0.5)
            << frames[i].line;
}

// Distinct grays of a capture: the picture shows many, an unpainted window one.
int grays(const capture& c)
{
    std::vector<bool> seen(256, false);
    int n = 0;
    for (size_t i = 1; i < c.rgb.size(); i += 3) n += !seen[c.rgb[i]] ? (seen[c.rgb[i]] = true, 1) : 0;
    return n;
}

TEST_F(XLoadWindow, DuringAPauseTheWindowsRedrawAndTheButtonsStopOrTurnTheMovie)
{
    std::vector<std::string> args = place(true);
    // A pause far longer than all the test does within it, however slow the
    // machine: nothing below waits for it to end.
    args.insert(args.end(), {"-delay", "600000", dir + "/series/none_001.img"});
    open(args);
    type(file_field, "a_002.img");
    ASSERT_TRUE(shows(named("series/a_002.img")));
    const std::string image = find_window("^Qelm - ");
    const capture before = capture_window(load);
    const std::vector<unsigned char> forward_idle = button_picture(before, forward_movie),
                                     reverse_idle = button_picture(before, reverse_movie);
    click(forward_movie);  // the first frame at once, then the pause
    ASSERT_TRUE(shows(named("series/a_003.img")));
    std::system(("xdotool windowunmap --sync " + image + " windowmap --sync " + image + " >/dev/null 2>&1").c_str());
    bool redrawn = false;
    for (auto end = clock_type::now() + std::chrono::duration<double>(picture_seconds); !redrawn && clock_type::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
        redrawn = grays(capture_window(image)) > 20;
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(title(), named("series/a_003.img"));  // still in the pause
    click(reverse_movie);  // turns the movie: back to a_002 at once
    EXPECT_TRUE(shows(named("series/a_002.img")));
    click(reverse_movie);  // stops it: both buttons show their idle pictures again
    bool idle = false;
    for (auto end = clock_type::now() + std::chrono::duration<double>(picture_seconds); !idle && clock_type::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
        const capture now = capture_window(load);
        idle = button_picture(now, forward_movie) == forward_idle && button_picture(now, reverse_movie) == reverse_idle;
    }
    EXPECT_TRUE(idle);
    EXPECT_EQ(title(), named("series/a_002.img"));
    const std::string err = run.err();  // one step each way, never a further one
    EXPECT_EQ(err.find("series/a_004"), std::string::npos) << err;
    EXPECT_EQ(err.find("series/a_001"), std::string::npos) << err;
}

}  // namespace
