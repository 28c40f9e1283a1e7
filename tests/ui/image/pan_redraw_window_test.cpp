// The real viewer panned with Button 2 over a picture with resolution rings,
// a border, spot circles and boxes and the beam-centre cross: what the window
// shows after the pan (the parts that came into view drawn then, the
// pointer's readout drawn and taken away) is what a whole redraw at the same
// place shows, pixel for pixel. At 100% of a frame larger than the window
// the parts come from the picture's own pixels; enlarged by the Auto fit, a
// part pushed out of the window while the picture was drawn again comes
// back as it was before.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/ui/image/beam_cross.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;
using beam_cross::cross_centre;
using beam_cross::point;

bool same(const capture& a, const capture& b) { return a.width == b.width && a.height == b.height && a.rgb == b.rgb; }

// How many pixels differ and the box round them, for failure messages.
std::string differences(const capture& a, const capture& b)
{
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    int n = 0, left = a.width, right = -1, top = a.height, bottom = -1;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0)
                n++, left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                     bottom = std::max(bottom, y);
    if (n == 0) return "none";
    return std::to_string(n) + " pixels in " + std::to_string(left) + "," + std::to_string(top) + " .. " +
           std::to_string(right) + "," + std::to_string(bottom);
}

std::string xdotool(const std::string& args) { return command_output("xdotool " + args); }

struct pan_case {
    const char* name;
    int side;             // of the square frame
    bool full_size;       // shown at 100% (else the Auto fit enlarges it)
    bool pixmap;          // drawn into the backing pixmap (else -nopixmap)
    int steps, dx, dy;    // the drag: steps of (dx, dy) window pixels
    bool back;            // drawn again there, then dragged back to where it started
};

// A case by its name, in test names and messages.
void PrintTo(const pan_case& p, std::ostream* os) { *os << p.name; }

class XPanRedraw : public ::testing::TestWithParam<pan_case> {
protected:
    viewer v;
    std::string dir, control;
    int port = -1;

    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        dir = qelm_run::run_stem("pan");
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    }
    void TearDown() override
    {
        v.run.stop();
        std::system(("rm -rf " + shell_word(dir)).c_str());
    }

    // A textured frame of unsigned 16-bit values, so that a part put in the
    // wrong place shows.
    std::string write_frame(int side)
    {
        std::string path = dir + "/texture.raw";
        std::vector<uint16_t> data(size_t(side) * side);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) data[size_t(y) * side + x] = uint16_t((x / 3 * 31 + y / 5 * 17) % 3900 + 50);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), long(data.size() * 2));
        return path;
    }

    void send(const std::string& commands)
    {
        std::string path = dir + "/commands";
        std::ofstream(path, std::ios::binary) << commands;
        std::string run = "timeout 300 /usr/bin/python3 " +
                          shell_word(std::string(QELM_SOURCE_DIR) + "/tests/remote/socket_client.py") + " " +
                          std::to_string(port) + " <" + shell_word(path);
        ASSERT_EQ(std::system(run.c_str()), 0);
    }

    template <class Ready>
    capture wait_until(Ready ready)
    {
        capture shown;
        EXPECT_TRUE(wait_for_picture(v, ready, shown));
        return shown;
    }
    // The window once two captures in a row agree and ready holds.
    template <class Ready>
    capture settled(Ready ready)
    {
        capture last;
        return wait_until([&](const capture& c) {
            bool still = same(c, last);
            last = c;
            return still && ready(c);
        });
    }

    void start(const pan_case& p)
    {
        const std::string frame = write_frame(p.side), beam = std::to_string(p.side * 2 / 5);
        std::vector<std::string> args = {"-no_default_win_pos", "-socket", "0", "-ushort", "-nx",
                                         std::to_string(p.side), "-ny", std::to_string(p.side), "-contrast", "0",
                                         "4000", "-distance", "100", "-pixelsize", "0.1", "-wavelength", "1",
                                         "-beam_center_pixels", beam, beam, "-rings", "-border"};
        if (!p.pixmap) args.push_back("-nopixmap");
        args.push_back(frame);
        ASSERT_TRUE(start_viewer(v, args, "^Qelm - .*texture.raw$"));
        ASSERT_TRUE(wait_for_err(v.run, "listening on socket port ", 1, start_seconds)) << v.run.err();
        const std::string err = v.run.err();
        port = std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
        ASSERT_GT(port, 0);
        control = find_window("^Qelm Control$");
        ASSERT_FALSE(control.empty());
        // Blue circles with boxes on a grid, many across the parts a pan brings in.
        std::string pack = "define_type 1 t blue t 5\nbox 14 10\n";
        std::string spots;
        int count = 0;
        for (int y = 20; y < p.side; y += 40)
            for (int x = 20; x < p.side; x += 40, count++) spots += std::to_string(x) + " " + std::to_string(y) + " 1\n";
        ASSERT_NO_FATAL_FAILURE(send(pack + "load_spots " + std::to_string(count) + "\n" + spots + "end_of_pack\n"));
        ASSERT_TRUE(wait_for_err(v.run, "Read " + std::to_string(count) + " spots.", 1, start_seconds));
        if (!p.full_size) return;
        // The 100% toggle moves the cross; a click before the window is up is tried again.
        xdotool("mousemove 3830 2150");
        point fitted;
        settled([&](const capture& c) { return (fitted = cross_centre(c)).found(); });
        ASSERT_FALSE(HasFailure());
        bool scaled = false;
        for (int i = 0; i < 20 && !scaled; i++) {
            xdotool("windowraise " + control + " mousemove --window " + control + " 430 168 click 1");
            capture shown;
            scaled = wait_for_picture(
                v, [&](const capture& c) { return cross_centre(c).found() && !(cross_centre(c) == fitted); }, shown,
                3);
        }
        ASSERT_TRUE(scaled) << v.run.err();
    }

    // Draws the whole picture again where it is, and expects the window to
    // show then what it showed: without the rings the whole is drawn anew;
    // with them once more they are drawn over it, and then the whole again.
    void redrawn_shows(const capture& shown)
    {
        ASSERT_NO_FATAL_FAILURE(send("rings off\n"));
        wait_until([&](const capture& c) { return !same(c, shown); });
        ASSERT_NO_FATAL_FAILURE(send("rings on\nrings on\n"));
        capture redrawn;
        EXPECT_TRUE(wait_for_picture(v, [&](const capture& c) { return same(c, shown); }, redrawn, 20))
            << differences(shown, redrawn);
        if (HasFailure())
            ADD_FAILURE() << save_png(shown, test_file_name() + "_shown") << " "
                          << save_png(redrawn, test_file_name() + "_redrawn");
    }

    // Drags with Button 2 from the window's middle in steps, each one drawn
    // before the next (the motion's place is taken in the area that moves),
    // and leaves the window; false when the cross did not follow.
    bool drag(point& cross, int steps, int dx, int dy)
    {
        xdotool("mousemove --window " + v.window + " 900 900 mousedown 2");
        for (int i = 0; i < steps && !HasFailure(); i++) {
            xdotool("mousemove_relative --sync -- " + std::to_string(dx) + " " + std::to_string(dy));
            const point next = {cross.x + dx, cross.y + dy};
            point at;
            wait_until([&](const capture& c) { return (at = cross_centre(c)) == next; });
            if (HasFailure()) ADD_FAILURE() << "cross at " << at.x << "," << at.y << ", not " << next.x << "," << next.y;
            cross = next;
        }
        xdotool("mouseup 2");
        xdotool("mousemove 3830 2150");
        return !HasFailure();
    }
};

TEST_P(XPanRedraw, ThePannedWindowIsWhatAWholeRedrawShows)
{
    const pan_case& p = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(p));
    xdotool("mousemove 3830 2150");
    point first;
    const capture before = settled([&](const capture& c) { return (first = cross_centre(c)).found(); });
    ASSERT_FALSE(HasFailure());
    point cross = first;
    ASSERT_TRUE(drag(cross, p.steps, p.dx, p.dy));
    capture panned = settled([&](const capture& c) { return cross_centre(c) == cross; });
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(redrawn_shows(panned));
    if (!p.back) return;
    // Drawn again while pushed out, the part comes back at the drag back.
    ASSERT_TRUE(drag(cross, p.steps, -p.dx, -p.dy));
    panned = settled([&](const capture& c) { return cross_centre(c) == first; });
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(differences(before, panned), "none");
    if (HasFailure()) ADD_FAILURE() << save_png(panned, test_file_name() + "_back");
    ASSERT_NO_FATAL_FAILURE(redrawn_shows(panned));
}

// Many quick steps, none waited for (each comes while the one before may
// still be drawn): the area ends where the pointer put it
// (a motion made before the area's last move reached the server is counted
// where the pointer was on the screen), and shows what a whole redraw does.
TEST_P(XPanRedraw, AQuickDragEndsWhereThePointerPutsTheArea)
{
    const pan_case& p = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(p));
    xdotool("mousemove 3830 2150");
    point first;
    settled([&](const capture& c) { return (first = cross_centre(c)).found(); });
    ASSERT_FALSE(HasFailure());
    const int steps = 4 * p.steps, dx = p.dx / 2, dy = p.dy / 2;
    std::string moves = "mousemove --window " + v.window + " 900 900 mousedown 2";
    for (int i = 0; i < steps; i++)
        moves += " sleep 0.02 mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy);
    xdotool(moves + " mouseup 2");
    xdotool("mousemove 3830 2150");
    const point moved = {first.x + steps * dx, first.y + steps * dy};
    point at;
    const capture panned = settled([&](const capture& c) { return (at = cross_centre(c)) == moved; });
    ASSERT_FALSE(HasFailure()) << "cross at " << at.x << "," << at.y << ", not " << moved.x << "," << moved.y;
    ASSERT_NO_FATAL_FAILURE(redrawn_shows(panned));
}

const pan_case cases[] = {
    {"FullSizePixmap", 2400, true, true, 6, -31, -19, false},
    {"FullSizeWindow", 2400, true, false, 6, -31, -19, false},
    {"EnlargedOutAndBack", 600, false, true, 5, 37, 23, true},
};
INSTANTIATE_TEST_SUITE_P(XPans, XPanRedraw, ::testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<pan_case>& i) { return std::string(i.param.name); });

}  // namespace
