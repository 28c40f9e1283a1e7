// The Help window of the running viewer on the X server of $DISPLAY: every
// entry of the Control window's Help menu shows its own page at the window's
// place (read back through the PRIMARY selection after select-all), the
// manual page in the monospaced font, a scrolled page keeps its place, Close
// hides the window and Help shows it again, and the Close button shows its
// picture or, with "-nolabelPixmap", its word.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/run_qelm.h"
#include "tests/ui/help/help_form.h"
#include "tests/ui/viewer_window.h"
#include "ui/help/help_texts.h"
#include "ui/support/label_keys.h"

namespace {
using namespace qelm_run;
using namespace xviewer;

constexpr int help_width = 1542, help_height = 1404;
constexpr int text_x = 300, text_y = 300;             // a point of every page's text
constexpr int scroll_x = 1471, scroll_y = 1118;       // the scroll bar's trough, below its slider
constexpr int close_x = 1167, close_y = 1266, close_w = 174, close_h = 111;  // the Close button
constexpr int help_cascade_x = 820, help_cascade_y = 38;  // in the Control window

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void run_quietly(const std::string& command) { std::system((command + " >/dev/null 2>&1").c_str()); }

struct screen_size {
    int width = 0, height = 0;
};
screen_size screen()
{
    screen_size s;
    if (Display* d = XOpenDisplay(nullptr)) {
        s.width = WidthOfScreen(DefaultScreenOfDisplay(d));
        s.height = HeightOfScreen(DefaultScreenOfDisplay(d));
        XCloseDisplay(d);
    }
    return s;
}

struct placement {
    int x = -1, y = -1, width = 0, height = 0;
    bool viewable = false;
};
placement placement_of(const std::string& window)
{
    placement p;
    std::istringstream in(command_output("xwininfo -id " + window));
    for (std::string line; std::getline(in, line);) {
        auto take = [&](const char* key, int& out) {
            size_t at = line.find(key);
            if (at != std::string::npos) out = std::atoi(line.c_str() + at + std::string(key).size());
        };
        take("Absolute upper-left X:", p.x);
        take("Absolute upper-left Y:", p.y);
        take("Width:", p.width);
        take("Height:", p.height);
        if (line.find("IsViewable") != std::string::npos) p.viewable = true;
    }
    return p;
}

bool viewable_within(const std::string& window, bool viewable, double seconds = 10)
{
    for (int i = 0; i < int(seconds * 10); i++, pause_ms(100))
        if (placement_of(window).viewable == viewable) return true;
    return false;
}

// The item windows of the posted pull-down menu, top to bottom (headings
// included): the viewable override-redirect child of the root is the menu
// shell, whose one viewable row column (the posted pane) holds the items.
std::vector<Window> posted_menu_items()
{
    std::vector<std::pair<int, Window>> items;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return {};
    auto children_of = [&](Window w) {
        Window root, parent, *list = nullptr;
        unsigned n = 0;
        std::vector<Window> out;
        if (XQueryTree(d, w, &root, &parent, &list, &n)) out.assign(list, list + n);
        if (list) XFree(list);
        return out;
    };
    auto viewable = [&](Window w, XWindowAttributes& a) {
        return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    };
    XWindowAttributes a;
    for (Window shell : children_of(DefaultRootWindow(d))) {
        if (!viewable(shell, a) || !a.override_redirect) continue;
        for (Window pane : children_of(shell))
            if (viewable(pane, a))
                for (Window item : children_of(pane))
                    if (XGetWindowAttributes(d, item, &a)) items.push_back({a.y, item});
    }
    XCloseDisplay(d);
    std::sort(items.begin(), items.end());
    std::vector<Window> out;
    for (const auto& item : items) out.push_back(item.second);
    return out;
}

// The Help menu's item for a page: its four headings come before pages 0, 4, 6 and 10.
size_t menu_index(int page) { return size_t(page + 1 + (page >= 4) + (page >= 6) + (page >= 10)); }

// A viewer with its Control and Help windows found.
struct help_viewer {
    viewer v;
    std::string control, help;
};

class XHelpViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }

    // The window lies wholly on the screen (else it cannot be read back):
    // on a screen too low for the usual place it is moved up by a delta.
    int delta_y() const
    {
        int over = 867 + help_height - screen().height;
        return over <= 0 ? 0 : -((over + 2) / 3 * 3);
    }

    testing::AssertionResult start(help_viewer& h, std::vector<std::string> args)
    {
        args.insert(args.begin(), {"-win_pos_delta_y", std::to_string(delta_y())});
        args.push_back(std::string(QELM_SOURCE_DIR) + "/samples/sample.img");
        testing::AssertionResult started = start_viewer(h.v, args, "^Qelm - ");
        if (!started) return started;
        h.control = find_window("^Qelm Control$");
        h.help = find_window("^Qelm Help$");
        if (h.control.empty() || h.help.empty())
            return testing::AssertionFailure() << "no Control or Help window\n" << h.v.run.err();
        return testing::AssertionSuccess();
    }

    // Chooses the Help menu entry of page by the mouse; true once the Help
    // window is viewable after it. On a loaded machine a click can come
    // before the menu is up: the menu is then closed and posted again.
    bool choose(const help_viewer& h, int page)
    {
        for (int attempt = 0; attempt < 4; attempt++) {
            run_quietly("xdotool windowraise " + h.control + " mousemove --window " + h.control + " " +
                        std::to_string(help_cascade_x) + " " + std::to_string(help_cascade_y) + " click 1");
            std::vector<Window> items;
            for (int i = 0; i < 50 && items.size() != 17; i++, pause_ms(100)) items = posted_menu_items();
            if (items.size() == 17) {
                run_quietly("xdotool mousemove --window " + std::to_string(items[menu_index(page)]) +
                            " 60 25 click 1");
                if (viewable_within(h.help, true)) return true;
            }
            run_quietly("xdotool key Escape Escape");
        }
        return false;
    }

    // Gives the keyboard focus to the Control window, so that the page's
    // insertion cursor no longer blinks in the pictures taken of it.
    void unfocus(const help_viewer& h)
    {
        run_quietly("xdotool windowfocus " + h.control);
        pause_ms(300);
    }

    // Selects all of the shown page with Motif's select-all key and reads the
    // PRIMARY selection until it is expected (a loaded viewer takes the key
    // late); the last selection read.
    std::string select_all(const help_viewer& h, const std::string& expected)
    {
        run_quietly("xdotool windowraise " + h.help + " windowfocus " + h.help + " mousemove --window " + h.help +
                    " " + std::to_string(text_x) + " " + std::to_string(text_y) + " click 1");
        pause_ms(200);
        run_quietly("xdotool key ctrl+slash");
        std::string path = run_stem("selection"), text;
        for (int i = 0; i < 25 && text != expected; i++, pause_ms(200)) {
            std::system(("xsel -o -p >" + shell_word(path) + " 2>/dev/null").c_str());
            text = read_all(path);
        }
        std::remove(path.c_str());
        return text;
    }

    // Chooses the page until select-all reads back exactly its text and the
    // builder's newline; then clears the selection again with one click.
    testing::AssertionResult show_page(const help_viewer& h, int page)
    {
        std::string expected = std::string(help_texts[page]) + "\n", got;
        for (int attempt = 0; attempt < 3; attempt++) {
            if (!choose(h, page)) continue;
            got = select_all(h, expected);
            if (got == expected) {
                run_quietly("xdotool mousemove --window " + h.help + " " + std::to_string(text_x) + " " +
                            std::to_string(text_y) + " click 1");
                unfocus(h);
                return testing::AssertionSuccess();
            }
        }
        return testing::AssertionFailure() << "page " << page << " never showed its text; the selection held "
                                           << got.size() << " characters:\n"
                                           << got.substr(0, 300) << "\nqelm's stderr:\n"
                                           << h.v.run.err();
    }
};

// The rightmost ink column of each text line in the page's text area, left of its scroll bar.
std::vector<int> line_right_edges(const capture& c)
{
    std::vector<int> edges;
    int right = -1;
    for (int y = 24; y < 1200 && y < c.height; y++) {
        int row_right = -1;
        for (int x = 44; x < 1400 && x < c.width; x++) {
            const unsigned char* p = c.at(x, y);
            if (p[0] + p[1] + p[2] < 200) row_right = x;
        }
        if (row_right >= 0) right = std::max(right, row_right);
        else if (right >= 0) edges.push_back(right), right = -1;
    }
    return edges;
}

// Lines whose right ends lie within a few pixels of the longest: in the
// monospaced font every justified line ends in the same column.
int lines_at_the_margin(const capture& c)
{
    std::vector<int> edges = line_right_edges(c);
    if (edges.empty()) return 0;
    int widest = *std::max_element(edges.begin(), edges.end());
    return int(std::count_if(edges.begin(), edges.end(), [&](int e) { return e >= widest - 10; }));
}

TEST_F(XHelpViewer, EveryEntryShowsItsPageAtItsPlace)
{
    help_viewer h;
    ASSERT_TRUE(start(h, {}));
    std::set<std::vector<unsigned char>> pictures;
    for (int page = 0; page < help_text_count; page++) {
        ASSERT_TRUE(show_page(h, page));
        EXPECT_EQ(help_form::check(help_texts[page], page == 0, page == 1 ? 2 : 1), std::vector<std::string>{})
            << page;
        // Its laid-out place covers the Control window and the picture: it
        // opens in the room right of the Control window.
        placement p = placement_of(h.help);
        const corner want = room_corner(help_width);
        EXPECT_EQ(p.x, want.x) << page;
        EXPECT_EQ(p.y, want.y) << page;
        EXPECT_EQ(p.width, help_width) << page;
        EXPECT_EQ(p.height, help_height) << page;
        capture shown = capture_window(h.help);
        ASSERT_FALSE(shown.empty()) << page;
        pictures.insert(shown.rgb);
        if (page <= 1) {
            int at_margin = lines_at_the_margin(shown);
            if (page == 0) EXPECT_GE(at_margin, 5) << "the manual page is not in a monospaced font";
            else EXPECT_LE(at_margin, 3) << "the Control page is in a monospaced font";
        }
    }
    EXPECT_EQ(pictures.size(), size_t(help_text_count)) << "two pages look alike";
}

// The top row of the page's scroll bar slider (its white top shadow) in the
// trough below the up arrow; -1 when none shows.
int slider_top(const capture& c)
{
    for (int y = 63; y < scroll_y + 40 && c.inside(scroll_x, y); y++) {
        const unsigned char* p = c.at(scroll_x, y);
        if (p[0] == 255 && p[1] == 255 && p[2] == 255) return y;
    }
    return -1;
}

TEST_F(XHelpViewer, ScrolledPageKeepsItsPlaceAndCloseOnlyHides)
{
    help_viewer h;
    ASSERT_TRUE(start(h, {}));
    ASSERT_TRUE(show_page(h, 0));
    capture top = capture_window(h.help), scrolled;
    run_quietly("xdotool mousemove --window " + h.help + " " + std::to_string(scroll_x) + " " +
                std::to_string(scroll_y) + " click 1");
    unfocus(h);
    for (int i = 0; i < 50; i++, pause_ms(100)) {
        scrolled = capture_window(h.help);
        if (!scrolled.empty() && scrolled.rgb != top.rgb) break;
    }
    ASSERT_NE(scrolled.rgb, top.rgb) << "the page did not scroll";
    // A page shown for the first time opens at its top, not where the page
    // before it was scrolled to: its slider starts where page 0's did.
    ASSERT_NE(slider_top(scrolled), slider_top(top));
    ASSERT_TRUE(choose(h, 12));
    unfocus(h);
    capture first;
    for (int i = 0; i < 50; i++, pause_ms(100))
        if (slider_top(first = capture_window(h.help)) == slider_top(top)) break;
    EXPECT_EQ(slider_top(first), slider_top(top)) << "page 12 opened scrolled: " << save_png(first, "help_first_shown");
    ASSERT_TRUE(choose(h, 3));
    ASSERT_TRUE(choose(h, 0));
    unfocus(h);
    capture again;
    for (int i = 0; i < 50; i++, pause_ms(100)) {
        again = capture_window(h.help);
        if (again.rgb == scrolled.rgb) break;
    }
    EXPECT_TRUE(again.rgb == scrolled.rgb) << "page 0 came back at another place: " << save_png(again, "help_again");

    // Close hides the window; the Help menu shows it again.
    run_quietly("xdotool windowraise " + h.help + " mousemove --window " + h.help + " " +
                std::to_string(close_x + close_w / 2) + " " + std::to_string(close_y + close_h / 2) + " click 1");
    EXPECT_TRUE(viewable_within(h.help, false));
    EXPECT_TRUE(choose(h, 5));
    EXPECT_EQ(h.v.run.exit_status(0.1), -1000) << h.v.run.err();
}

// True when the Close button's ink is exactly its built-in picture (three
// times magnified) somewhere inside the button.
bool shows_close_picture(const capture& c)
{
    const label_bitmap& picture = label_bitmaps[label_key_index("XClose")];
    const int pw = picture.width * label_magnification, ph = picture.height * label_magnification;
    auto ink = [&](int x, int y) {
        const unsigned char* p = c.at(x, y);
        return p[0] + p[1] + p[2] < 200;
    };
    auto bit = [&](int x, int y) {
        int nx = x / label_magnification, ny = y / label_magnification, row = (picture.width + 7) / 8;
        return (picture.bits[ny * row + nx / 8] >> (nx % 8)) & 1;
    };
    // Inside the button's shadows.
    const int x0 = close_x + 12, y0 = close_y + 12, x1 = close_x + close_w - 12, y1 = close_y + close_h - 12;
    for (int oy = y0; oy + ph <= y1; oy++)
        for (int ox = x0; ox + pw <= x1; ox++) {
            bool same = true;
            for (int y = y0; y < y1 && same; y++)
                for (int x = x0; x < x1 && same; x++) {
                    bool in_picture = x >= ox && x < ox + pw && y >= oy && y < oy + ph;
                    same = ink(x, y) == (in_picture && bit(x - ox, y - oy));
                }
            if (same) return true;
        }
    return false;
}

TEST_F(XHelpViewer, CloseShowsItsPictureOrWithoutLabelPicturesItsWord)
{
    for (bool pictures : {true, false}) {
        help_viewer h;
        ASSERT_TRUE(start(h, pictures ? std::vector<std::string>{} : std::vector<std::string>{"-nolabelPixmap"}));
        ASSERT_TRUE(choose(h, 7));
        // The button's ink, once the window is drawn.
        capture shown;
        int inked = 0;
        for (int i = 0; i < 100 && inked < 100; i++, pause_ms(100)) {
            shown = capture_window(h.help);
            inked = 0;
            for (int y = close_y + 12; shown.width >= help_width && y < close_y + close_h - 12; y++)
                for (int x = close_x + 12; x < close_x + close_w - 12; x++) {
                    const unsigned char* p = shown.at(x, y);
                    inked += p[0] + p[1] + p[2] < 200;
                }
        }
        ASSERT_GE(inked, 100) << "the Close button shows nothing";
        EXPECT_EQ(shows_close_picture(shown), pictures) << save_png(shown, pictures ? "close_picture" : "close_word");
    }
}

}  // namespace
