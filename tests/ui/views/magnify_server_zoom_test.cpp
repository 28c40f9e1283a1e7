// The Magnify picture that a RENDER server enlarges from the region's own
// pixels is the client's enlargement pixel for pixel: one viewer on the
// test's server and one on a server of the test's own without RENDER show the
// same regions at magnifications 2 to 64, in the middle of the frame and
// where the region reaches past its edges and corners. Each picture is first
// waited for by what only it shows: every cell of the window in the colour
// of its image pixel (read from the image window) or, outside the frame, in
// the lowest colour.
#include <gtest/gtest.h>
// gtest before the X headers (their macros clash with it).
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/own_server.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

constexpr int side = 360;     // image side: the 1800-pixel window shows it at scale 5
constexpr int scale = 5;
constexpr int mag_side = 960; // the Magnify drawing area, pixels
constexpr int lowest_x = 200, lowest_y = 200;  // a pixel of value 0: the lowest colour, which fills outside
constexpr int mark_x = 100, mark_y = 100;      // the one brightest pixel, found in the image window

// Neighbours differ in value (and colour) along both axes, so a cell shifted
// by one shows; at most three digits, so the labels at 32 and 64 stay
// inside their cells.
uint16_t pattern_value(int x, int y)
{
    if (x == lowest_x && y == lowest_y) return 0;
    if (x == mark_x && y == mark_y) return 999;
    return uint16_t(20 + 40 * ((7 * x + 3 * y) % 21));
}

bool same(const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, 3) == 0; }

// A viewer of the pattern on the server DISPLAY names, with where the
// picture lies in its image window and the colour of every image pixel.
struct pattern_viewer {
    std::string display;
    viewer v;
    viewer mag;                        // the Magnify window, captured by its id
    int left = 0, top = 0;             // capture position of image pixel (0, 0)'s block
    std::vector<unsigned char> colour; // rgb of each image pixel, row-major
    unsigned char lowest[3] = {};
};

void use(const std::string& display) { setenv("DISPLAY", display.c_str(), 1); }

class XMagnifyServerZoom : public ::testing::Test {
protected:
    std::string image, shared;
    own_server plain;  // without RENDER
    pattern_viewer with_render, without_render;

    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        shared = d;
        image = qelm_run::run_stem("magzoom") + ".raw";
        std::vector<uint16_t> data(size_t(side) * side);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++) data[size_t(y) * side + x] = pattern_value(x, y);
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), long(data.size() * sizeof(uint16_t)));
        Display* dpy = XOpenDisplay(nullptr);
        ASSERT_NE(dpy, nullptr);
        const int depth = DefaultDepth(dpy, DefaultScreen(dpy));
        const int width = DisplayWidth(dpy, DefaultScreen(dpy)), height = DisplayHeight(dpy, DefaultScreen(dpy));
        XCloseDisplay(dpy);
        ASSERT_TRUE(plain.start(width, height, manager::none, "-extension RENDER", depth)) << "no Xvfb could be started";
        use(shared);
        with_render.display = shared;
        without_render.display = plain.display;
    }
    void TearDown() override
    {
        with_render.v.run.stop();
        without_render.v.run.stop();
        use(shared);
        std::remove(image.c_str());
    }

    void start(pattern_viewer& p)
    {
        use(p.display);
        ASSERT_TRUE(start_viewer(p.v, {"-no_default_win_pos", "-beam_center_pixels", "2000", "2000", "-ushort", "-nx",
                                       std::to_string(side), "-ny", std::to_string(side), "-contrast_min", "0",
                                       "-contrast_max", "1000", image},
                                 "^Qelm - .*magzoom.*raw$"));
        capture shown;
        ASSERT_TRUE(wait_for_picture(
            p.v,
            [&](const capture& c) {
                // The pixels of value 0 and 999 are the only blocks of their
                // colours, 5 x 5 each (at 16 bits the lowest colour is
                // another value's too); the top left one, the 999's, tells
                // where the picture lies.
                if (c.width < side * scale || c.height < side * scale) return false;
                struct extent {
                    long count = 0;
                    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
                };
                std::map<uint32_t, extent> colours;
                for (int y = 0; y < c.height; y++)
                    for (int x = 0; x < c.width; x++) {
                        const unsigned char* q = c.at(x, y);
                        extent& e = colours[uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]];
                        e.count++;
                        e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                        e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
                    }
                std::vector<extent> blocks;
                for (const auto& k : colours)
                    if (k.second.count == scale * scale && k.second.right - k.second.left == scale - 1 &&
                        k.second.bottom - k.second.top == scale - 1)
                        blocks.push_back(k.second);
                if (blocks.empty() || blocks.size() > 2) return false;
                const extent& mark = blocks[0].left <= blocks.back().left ? blocks[0] : blocks[1];
                p.left = mark.left - mark_x * scale, p.top = mark.top - mark_y * scale;
                return p.left >= -1 && p.top >= -1 && p.left + side * scale <= c.width + 1 &&
                       p.top + side * scale <= c.height + 1;
            },
            shown));
        p.colour.resize(size_t(side) * side * 3);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
                std::memcpy(&p.colour[(size_t(y) * side + x) * 3], shown.at(p.left + x * scale + 2, p.top + y * scale + 2),
                            3);
        std::memcpy(p.lowest, &p.colour[(size_t(lowest_y) * side + lowest_x) * 3], 3);
    }

    // Button 3 on image pixel (x, y); the Magnify window found.
    void magnify_at(pattern_viewer& p, int x, int y)
    {
        use(p.display);
        command_output("xdotool windowraise " + p.v.window + " mousemove --window " + p.v.window + " " +
                       std::to_string(p.left + x * scale + 2) + " " + std::to_string(p.top + y * scale + 2) +
                       " click 3");
        if (p.mag.window.empty()) p.mag.window = find_window("^Qelm Magnify$");
        ASSERT_FALSE(p.mag.window.empty()) << p.v.run.err();
        p.mag.run.err_path = p.v.run.err_path;
    }

    // The wheel over the Magnify window's middle: up doubles, down halves.
    void wheel(pattern_viewer& p, bool up)
    {
        use(p.display);
        command_output("xdotool windowraise " + p.mag.window + " mousemove --window " + p.mag.window + " " +
                       std::to_string(mag_side / 2) + " " + std::to_string(mag_side / 2) + " click " +
                       (up ? "4" : "5"));
    }

    // Waits until every cell of p's Magnify window shows its pixel's colour
    // for centre (cx, cy) at magnification m; the capture then.
    capture finished(pattern_viewer& p, int cx, int cy, int m)
    {
        use(p.display);
        const int cells = ((mag_side + m - 1) / m) | 1, overhang = (m * cells) / 2 - mag_side / 2;
        const int x0 = cx - cells / 2, y0 = cy - cells / 2;
        auto expected = [&](int i) -> const unsigned char* {
            const int x = x0 + i % cells, y = y0 + i / cells;
            if (x < 0 || y < 0 || x >= side || y >= side) return p.lowest;
            return &p.colour[(size_t(y) * side + x) * 3];
        };
        capture shown;
        EXPECT_TRUE(wait_for_picture(
            p.mag,
            [&](const capture& c) {
                if (c.width < mag_side || c.height < mag_side) return false;
                for (int j = 0; j < cells; j++)
                    for (int i = 0; i < cells; i++) {
                        // The cell's first pixel in the window (labels stay clear of it).
                        const int wx = std::max(0, m * i - overhang), wy = std::max(0, m * j - overhang);
                        if (wx >= mag_side || wy >= mag_side) continue;
                        if (!same(c.at(wx, wy), expected(j * cells + i))) return false;
                    }
                return true;
            },
            shown))
            << "magnification " << m << " about " << cx << "," << cy << " on " << p.display;
        return shown;
    }
};

TEST_F(XMagnifyServerZoom, TheServersEnlargementIsTheClientsPixelForPixel)
{
    ASSERT_NO_FATAL_FAILURE(start(with_render));
    ASSERT_NO_FATAL_FAILURE(start(without_render));
    // Each place is reached with Button 3 at the magnification the last left;
    // the wheel then walks the magnifications given (up or down by doubling).
    const struct {
        int x, y;
        std::vector<int> magnifications;  // the first is the one in force on arrival
    } places[] = {
        {180, 170, {8, 16, 32, 64}},
        {2, 3, {64, 32, 16, 8, 4, 2}},         // past the top and left edges
        {357, 355, {2, 4, 8}},                 // past the bottom and right edges
        {359, 0, {8, 16, 32}},                 // the top right corner
    };
    for (const auto& place : places) {
        SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.y));
        for (pattern_viewer* p : {&with_render, &without_render}) ASSERT_NO_FATAL_FAILURE(magnify_at(*p, place.x, place.y));
        for (size_t k = 0; k < place.magnifications.size(); k++) {
            const int m = place.magnifications[k];
            SCOPED_TRACE("magnification " + std::to_string(m));
            if (k > 0)
                for (pattern_viewer* p : {&with_render, &without_render}) wheel(*p, m > place.magnifications[k - 1]);
            const capture served = finished(with_render, place.x, place.y, m);
            const capture put = finished(without_render, place.x, place.y, m);
            ASSERT_FALSE(served.empty());
            ASSERT_TRUE(same_picture(served, put))
                << "with RENDER: " << save_png(served, test_file_name() + "_render")
                << "\nwithout: " << save_png(put, test_file_name() + "_plain");
        }
    }
}

}  // namespace
