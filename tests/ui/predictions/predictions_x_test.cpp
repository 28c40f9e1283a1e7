// Predictions drawn over the real viewer's picture: a ".qel" list named on
// the command line shows blue boxes at the window positions the display scale
// gives each spot, and a genfile's four classes show in their four colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/run_qelm.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

const std::string sample = std::string(QELM_SOURCE_DIR) + "/samples/sample.img";
constexpr double fit_scale = 1800.0 / 512;  // the sample's 512 pixels fill the 1800-pixel window

struct rgb {
    int r, g, b;
};

// A spot's box as the image window draws it: corner W / 2 (integer) before
// the spot, at the display scale, W = 7.
struct window_box {
    int x, y, side;
};
window_box box_of(double x, double y)
{
    return {int(std::nearbyint((x - 3) * fit_scale)), int(std::nearbyint((y - 3) * fit_scale)),
            int(std::nearbyint(7 * fit_scale))};
}

// All four edges of the box (an X rectangle outline: side + 1 pixels a side)
// in the colour; a 16-bit visual widens 5 or 6 bits a channel, so 0xcccc
// reads back as 206 there, not 204.
bool box_shown(const capture& c, const window_box& b, rgb colour)
{
    auto is = [&](int x, int y) {
        if (!c.inside(x, y)) return false;
        const unsigned char* p = c.at(x, y);
        return std::abs(p[0] - colour.r) <= 3 && std::abs(p[1] - colour.g) <= 3 && std::abs(p[2] - colour.b) <= 3;
    };
    for (int i = 0; i <= b.side; i++)
        if (!is(b.x + i, b.y) || !is(b.x + i, b.y + b.side) || !is(b.x, b.y + i) || !is(b.x + b.side, b.y + i))
            return false;
    return true;
}

class XPredictions : public testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }
};

TEST_F(XPredictions, QelSpotsShowBlueBoxesWhereTheScalePutsThem)
{
    const std::string spots = qelm_run::run_stem("spots") + ".qel";
    std::FILE* f = std::fopen(spots.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("100 100\n400 120 7.5\n150 400 1 2 3\n", f);
    std::fclose(f);
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", sample, spots}, "^Qelm - .*sample.img$"));
    const std::vector<window_box> boxes = {box_of(100, 100), box_of(400, 120), box_of(150, 400)};
    capture shown;
    EXPECT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            for (const window_box& b : boxes)
                if (!box_shown(c, b, {0, 0, 255})) return false;
            return true;
        },
        shown));
    // Inside a box the picture shows through: outlines only.
    const unsigned char* inside = shown.at(boxes[0].x + boxes[0].side / 2, boxes[0].y + 3);
    EXPECT_FALSE(inside[0] == 0 && inside[1] == 0 && inside[2] == 255);
    EXPECT_NE(v.run.err().find("Read 3 spots.\n"), std::string::npos) << v.run.err();
    std::remove(spots.c_str());
}

TEST_F(XPredictions, GenfileClassesInTheirFourColours)
{
    // The image's name gives the frame: 0007, the pack's id.
    const std::string stem = qelm_run::run_stem("gen");
    const std::string image = stem + "_0007.img", gen = stem + ".gen", json = stem + ".json";
    ASSERT_EQ(std::system(("cp " + qelm_run::shell_word(sample) + " " + qelm_run::shell_word(image)).c_str()), 0);
    // Pixel size 1 and the beam at (200, 300): a record (X, Y) lands at
    // x = Y + 200, y = X + 300 with every orientation default.
    struct target {
        double x, y;
        int spot_class, partial;
        rgb colour;
    };
    const target targets[] = {
        {100, 100, 0, 0, {0, 0, 255}},   // full: blue
        {400, 100, 0, 1, {255, 204, 0}}, // partial: yellow
        {100, 450, 2, 0, {255, 0, 0}},   // overlap: red
        {400, 450, 3, 0, {0, 255, 0}},   // too wide: green
    };
    std::string records;
    for (const target& t : targets)
        records += std::string(records.empty() ? "" : ", ") + "[1, 2, 3, " + std::to_string(t.spot_class) + ", " +
                   std::to_string(t.partial) + ", " + std::to_string(int(t.y) - 300) + ", " +
                   std::to_string(int(t.x) - 200) + "]";
    std::FILE* f = std::fopen(json.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "{\"pixel_size\": 1.0, \"packs\": [{\"id\": 6, \"records\": [[9, 9, 9, 0, 0, 0, 0]]},"
                    "{\"id\": 7, \"records\": [%s]}]}", records.c_str());
    std::fclose(f);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + std::string(QELM_SOURCE_DIR) + "/tests/fixtures/make_genfile.py " +
                           qelm_run::shell_word(json) + " " + qelm_run::shell_word(gen))
                              .c_str()),
              0);
    viewer v;
    const std::string base = image.substr(image.rfind('/') + 1);
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "-newgen", "-beam_center_pixels", "200", "300", image, gen},
                             "^Qelm - .*" + base + "$"));
    // The beam centre reaches the positions through the millimetre
    // conversion: a box may sit one window pixel off its exact place.
    auto near_box = [](const capture& c, window_box b, rgb colour) {
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (box_shown(c, {b.x + dx, b.y + dy, b.side}, colour)) return true;
        return false;
    };
    capture shown;
    EXPECT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            for (const target& t : targets)
                if (!near_box(c, box_of(t.x, t.y), t.colour)) return false;
            return true;
        },
        shown));
    EXPECT_NE(v.run.err().find("4 spots. (1 full, 1 partial, 1 overlap, 1 too wide)\n"), std::string::npos)
        << v.run.err();
    for (const std::string& p : {image, gen, json}) std::remove(p.c_str());
}

// Button 3 on a spot shows it in the Magnify window (magnification 8): a
// blue box of 7 x 7 magnified pixels centred on the spot's cell, with the
// red cross on the spot.
TEST_F(XPredictions, MagnifyShowsTheBoxAndCrossAroundTheSpot)
{
    const std::string spots = qelm_run::run_stem("mag_spots") + ".qel";
    std::ofstream(spots) << "100 100\n";
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", sample, spots}, "^Qelm - .*sample.img$"));
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, [](const capture& c) { return box_shown(c, box_of(100, 100), {0, 0, 255}); }, shown));
    const int at = int((100 + 0.5) * fit_scale);
    command_output("xdotool mousemove --window " + v.window + " " + std::to_string(at) + " " +
                   std::to_string(at) + " click 3");
    viewer m;
    m.window = find_window("^Qelm Magnify$");
    ASSERT_FALSE(m.window.empty()) << v.run.err();
    m.run.err_path = v.run.err_path;
    // The bounds of a colour's pixels in the capture.
    struct bounds {
        int left, top, right, bottom;
    };
    auto of_colour = [](const capture& c, rgb colour) {
        bounds b{1 << 30, 1 << 30, -1, -1};
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                const unsigned char* p = c.at(x, y);
                if (p[0] != colour.r || p[1] != colour.g || p[2] != colour.b) continue;
                b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
            }
        return b;
    };
    bounds box{}, cross{};
    capture mag;
    EXPECT_TRUE(wait_for_picture(
        m,
        [&](const capture& c) {
            box = of_colour(c, {0, 0, 255});
            cross = of_colour(c, {255, 0, 0});
            return box.right >= 0 && cross.right >= 0 && box.right - box.left >= 56;
        },
        mag));
    // 2-pixel lines with projecting caps: the outline spans 56 pixels plus its width.
    EXPECT_NEAR(box.right - box.left, 57, 1.5);
    EXPECT_NEAR(box.bottom - box.top, 57, 1.5);
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    EXPECT_NEAR((cross.left + cross.right) / 2.0, cx, 1.5);
    EXPECT_NEAR((cross.top + cross.bottom) / 2.0, cy, 1.5);
    EXPECT_NEAR(cross.right - cross.left, 16, 1.5) << "arms of one magnified pixel each way";
    std::remove(spots.c_str());
}

// A series: the next image loaded (here through the socket) brings its own
// prediction file, named after it, and its spots replace the first image's.
TEST_F(XPredictions, TheNextImagesPredictionFileFollowsIt)
{
    const std::string dir = qelm_run::run_stem("series");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    for (const char* n : {"001", "002"})
        ASSERT_EQ(std::system(("cp " + qelm_run::shell_word(sample) + " " + qelm_run::shell_word(dir + "/lyso_1_" + n + ".img"))
                                  .c_str()),
                  0);
    std::ofstream(dir + "/lyso_1_001.qel") << "100 100\n";
    std::ofstream(dir + "/lyso_1_002.qel") << "400 400\n";
    viewer v;
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "-socket", "0", dir + "/lyso_1_001.img", dir + "/lyso_1_001.qel"},
                             "^Qelm - .*lyso_1_001.img$"));
    capture shown;
    ASSERT_TRUE(wait_for_picture(v, [](const capture& c) { return box_shown(c, box_of(100, 100), {0, 0, 255}); }, shown));
    ASSERT_TRUE(wait_for_err(v.run, "qelm: listening on socket port ", 1, start_seconds)) << v.run.err();
    const std::string err = v.run.err();
    const int port = std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
    ASSERT_GT(port, 0) << err;
    const std::string commands = dir + "/commands";
    std::ofstream(commands) << "load_image " << dir << "/lyso_1_002.img\n";
    ASSERT_EQ(std::system(("timeout 300 /usr/bin/python3 " + std::string(QELM_SOURCE_DIR) + "/tests/remote/socket_client.py " +
                           std::to_string(port) + " <" + qelm_run::shell_word(commands))
                              .c_str()),
              0);
    v.window = find_window("^Qelm - .*lyso_1_002.img$");
    ASSERT_FALSE(v.window.empty()) << v.run.err();
    EXPECT_TRUE(wait_for_picture(
        v,
        [](const capture& c) {
            return box_shown(c, box_of(400, 400), {0, 0, 255}) && !box_shown(c, box_of(100, 100), {0, 0, 255});
        },
        shown));
    EXPECT_NE(v.run.err().find("Loading predictions from: " + dir + "/lyso_1_002.qel\n"), std::string::npos)
        << v.run.err();
    std::system(("rm -rf " + qelm_run::shell_word(dir)).c_str());
}

}  // namespace
