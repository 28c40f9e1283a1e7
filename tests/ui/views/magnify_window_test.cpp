// The Magnify window in the real viewer: Button 3 on a lone bright pixel of
// the image window shows that pixel as one enlarged block in the middle of
// the Magnify window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

constexpr int side = 360;  // image side: the 1800-pixel window shows it at scale 5

struct box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool found() const { return right >= 0; }
    void add(int x, int y) { left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y); }
};

// Pixels of colour rgb inside the rectangle (x0, y0)-(x1, y1) of c.
box colour_box(const capture& c, const unsigned char* rgb, int x0, int y0, int x1, int y1)
{
    box b;
    for (int y = std::max(0, y0); y < std::min(c.height, y1); y++)
        for (int x = std::max(0, x0); x < std::min(c.width, x1); x++)
            if (std::memcmp(c.at(x, y), rgb, 3) == 0) b.add(x, y);
    return b;
}

class XMagnify : public ::testing::Test {
protected:
    viewer v;
    std::string image;
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        image = qelm_run::run_stem("magnify") + ".raw";
        std::vector<uint16_t> data(size_t(side) * side, 100);
        data[size_t(200) * side + 170] = 60000;
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), long(data.size() * sizeof(uint16_t)));
    }
    void TearDown() override
    {
        v.run.stop();
        std::remove(image.c_str());
    }
};

TEST_F(XMagnify, Button3ShowsTheBrightPixelAsOneBlockInTheMiddle)
{
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "-ushort", "-nx", std::to_string(side), "-ny",
                                 std::to_string(side), "-beam_center_pixels", "20", "20", image},
                             "^Qelm - .*magnify.*raw$"));
    // The bright pixel: the one block in the middle of the picture unlike the background.
    capture shown;
    box spot;
    unsigned char bright[3] = {0, 0, 0};
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            if (c.width < 1400 || c.height < 1400) return false;
            const unsigned char* bg = c.at(1300, 1300);
            spot = box{};
            for (int y = 400; y < 1400; y++)
                for (int x = 400; x < 1400; x++)
                    if (std::memcmp(c.at(x, y), bg, 3) != 0) spot.add(x, y);
            if (!spot.found() || spot.right - spot.left > 8 || spot.bottom - spot.top > 8) return false;
            std::memcpy(bright, c.at((spot.left + spot.right) / 2, (spot.top + spot.bottom) / 2), 3);
            return true;
        },
        shown));
    const std::string at = std::to_string((spot.left + spot.right) / 2) + " " + std::to_string((spot.top + spot.bottom) / 2);
    command_output("xdotool mousemove --window " + v.window + " " + at + " click 3");
    const std::string magnify = find_window("^Qelm Magnify$");
    ASSERT_FALSE(magnify.empty()) << v.run.err();
    viewer m;
    m.window = magnify;
    box block;
    capture mag;
    EXPECT_TRUE(wait_for_picture(
        m,
        [&](const capture& c) {
            block = colour_box(c, bright, 0, 0, c.width, c.height);
            return block.found() && block.right - block.left == 7 && block.bottom - block.top == 7;
        },
        mag))
        << "block " << block.left << "," << block.top << " .. " << block.right << "," << block.bottom;
    // The block's centre is the window's (960 x 960 at magnification 8).
    EXPECT_NEAR((block.left + block.right) / 2.0, 480, 4.5);
    EXPECT_NEAR((block.top + block.bottom) / 2.0, 480, 4.5);
}

}  // namespace
