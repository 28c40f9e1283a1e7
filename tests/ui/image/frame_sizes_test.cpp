// The real viewer on frames smaller and larger than its 1800-pixel window, as
// detectors write them: at the fit scale the window shows the whole picture,
// centred, at the frame's size times the scale, with every corner's mark in
// its place, and the server holds no area larger than the window for it; with
// and without the background pixmap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

constexpr int window_side = 1800;

// The fit scale of a w x h frame in the window: the smaller ratio, to 1/1000,
// in single precision (what the viewer reports as "Scale factor: ").
float fit_scale(int w, int h)
{
    double s = double(window_side) / h > double(window_side) / w ? std::nearbyint(window_side * 1000.0 / w) / 1000.0
                                                                : std::nearbyint(window_side * 1000.0 / h) / 1000.0;
    return float(s);
}

// A frame on a flat background with a dark band along its edges and a dark
// mark of its own shape near each corner, so that a cut, a shift or a flip
// of the picture shows. Shrunk below scale 1 a one-pixel line may fall
// between the samples (or be averaged away by the smoothing), so the band is
// as wide as three display pixels' worth of frame pixels.
struct test_frame {
    int w, h;
    int band;  // width of the edge band, frame pixels
    int mark;  // side of the smallest mark, frame pixels
    int gap;   // distance of the marks from the edges, frame pixels
    // The marks: top-left m x m, top-right 2m x m, bottom-left m x 2m, bottom-right 2m x 2m.
    struct rect {
        int x, y, w, h;
    };
    std::vector<rect> marks() const
    {
        int m = mark, g = gap;
        return {{g, g, m, m}, {w - g - 2 * m, g, 2 * m, m}, {g, h - g - 2 * m, m, 2 * m},
                {w - g - 2 * m, h - g - 2 * m, 2 * m, 2 * m}};
    }
};

test_frame frame_for(int w, int h)
{
    float s = fit_scale(w, h);
    int band = s >= 1 ? 1 : int(std::ceil(3 / s));
    int mark = std::max(8, std::min(w, h) / 20);
    return {w, h, band, mark, band + mark};
}

// Writes the frame once per test process as an SMV file (a 512-byte header,
// then little-endian 16-bit values); returns its path. A format whose size
// only the file tells, so that the window meets it after start-up, as it
// meets every detector's frame.
std::string frame_file(const test_frame& f)
{
    static std::map<std::pair<int, int>, std::string> written;
    auto key = std::make_pair(f.w, f.h);
    if (written.count(key)) return written[key];
    std::vector<uint16_t> data(size_t(f.w) * f.h, 100);
    auto fill = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) data[size_t(y) * f.w + x] = 10000;
    };
    fill(0, 0, f.w, f.band);
    fill(0, f.h - f.band, f.w, f.band);
    fill(0, 0, f.band, f.h);
    fill(f.w - f.band, 0, f.band, f.h);
    for (const auto& m : f.marks()) fill(m.x, m.y, m.w, m.h);
    std::string header = "{\nHEADER_BYTES=  512;\nDIM=2;\nBYTE_ORDER=little_endian;\nTYPE=unsigned_short;\nSIZE1=" +
                         std::to_string(f.w) + ";\nSIZE2=" + std::to_string(f.h) + ";\n}\n";
    header.resize(512, ' ');
    std::string path = qelm_run::run_stem("frame") + "_" + std::to_string(f.w) + "x" + std::to_string(f.h) + ".img";
    std::ofstream out(path, std::ios::binary);
    out << header;
    out.write(reinterpret_cast<const char*>(data.data()), long(data.size() * 2));
    return written[key] = path;
}

bool dark(const capture& c, int x, int y) { return c.inside(x, y) && c.gray(x, y) < 200; }

// The picture's outline as the window shows it, found from its dark edge
// bands along the window's middle row and column: the first and last dark
// pixels of each (the beam-centre cross in the middle lies between them).
struct outline {
    int left = -1, right = -1, top = -1, bottom = -1;
    bool found() const { return left >= 0 && top >= 0; }
};
outline find_outline(const capture& c)
{
    outline o;
    int mid_y = c.height / 2 + 37, mid_x = c.width / 2 + 37;  // beside the cross's arms
    for (int x = 0; x < c.width; x++)
        if (dark(c, x, mid_y)) {
            if (o.left < 0) o.left = x;
            o.right = x;
        }
    for (int y = 0; y < c.height; y++)
        if (dark(c, mid_x, y)) {
            if (o.top < 0) o.top = y;
            o.bottom = y;
        }
    if (o.left < 0 || o.top < 0) return outline{};
    return o;
}

// Window position of frame point (x, y) in a picture whose top-left corner is at (left, top).
int at_scale(double frame_coordinate, float s, int origin) { return origin + int(frame_coordinate * s); }

// Whether every mark shows, each with its own shape: its middle is dark, and
// so are the points a quarter of the way in along its long side.
bool marks_shown(const capture& c, const test_frame& f, const outline& o, float s)
{
    for (const auto& m : f.marks()) {
        double cx = m.x + m.w / 2.0, cy = m.y + m.h / 2.0;
        const double probes[][2] = {{cx, cy}, {m.x + m.w / 4.0, m.y + m.h / 4.0}, {m.x + 3 * m.w / 4.0, m.y + 3 * m.h / 4.0}};
        for (const auto& p : probes)
            if (!dark(c, at_scale(p[0], s, o.left), at_scale(p[1], s, o.top))) return false;
        // Past its shorter side (its right edge when square) the background
        // shows again, where a mark of another shape would still be dark.
        bool wide = m.w > m.h;
        double beyond_x = wide ? cx : m.x + m.w + f.mark / 2.0;
        double beyond_y = wide ? m.y + m.h + f.mark / 2.0 : cy;
        if (dark(c, at_scale(beyond_x, s, o.left), at_scale(beyond_y, s, o.top))) return false;
    }
    return true;
}

// The largest width and height of any window under the viewer's image window,
// read from the server: the drawing area is one of them, and the pixmap behind
// the picture (or the backing store without one) has the area's size.
std::pair<int, int> largest_window_under(const std::string& window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return {-1, -1};
    std::pair<int, int> largest{0, 0};
    std::vector<Window> todo{Window(std::stoul(window))};
    while (!todo.empty()) {
        Window w = todo.back();
        todo.pop_back();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) continue;
        for (unsigned i = 0; i < n; i++) {
            int x, y;
            unsigned width, height, border, depth;
            if (XGetGeometry(d, children[i], &root, &x, &y, &width, &height, &border, &depth)) {
                largest.first = std::max(largest.first, int(width));
                largest.second = std::max(largest.second, int(height));
            }
            todo.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return largest;
}

struct frame_case {
    int w, h;
    bool nopixmap;
};

class XFrameSizes : public ::testing::TestWithParam<frame_case> {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
    }
};

TEST_P(XFrameSizes, FitScaleShowsTheWholeFrame)
{
    const frame_case& fc = GetParam();
    test_frame f = frame_for(fc.w, fc.h);
    std::string path = frame_file(f);
    float s = fit_scale(f.w, f.h);
    int zoom_w = std::max(1, int(std::nearbyint(float(f.w) * s)));
    int zoom_h = std::max(1, int(std::nearbyint(float(f.h) * s)));

    std::vector<std::string> args = {"-no_default_win_pos"};
    if (fc.nopixmap) args.push_back("-nopixmap");
    args.push_back(path);
    viewer v;
    std::string base = path.substr(path.rfind('/') + 1);
    ASSERT_TRUE(start_viewer(v, args, "^Qelm - .*" + base + "$"));

    // The picture is centred and as large as the frame times the scale; a
    // picture a pixel or two larger than the window fills it from edge to edge.
    auto axis_fits = [&](int first, int last, int zoom) {
        if (zoom <= window_side)
            return std::abs(last - first + 1 - zoom) <= 1 && std::fabs((first + last) / 2.0 - (window_side - 1) / 2.0) <= 1.5;
        return first <= 1 && last >= window_side - 2;
    };
    // Waits for the whole picture: without a pixmap it reaches the window
    // in strips, and the marks show before the last strips' edge band.
    capture shown;
    ASSERT_TRUE(wait_for_picture(
        v,
        [&](const capture& c) {
            outline o = find_outline(c);
            return o.found() && marks_shown(c, f, o, s) && axis_fits(o.left, o.right, zoom_w) &&
                   axis_fits(o.top, o.bottom, zoom_h);
        },
        shown));
    char printed[32];
    std::snprintf(printed, sizeof printed, "Scale factor: %1.2f", double(s));
    EXPECT_NE(v.run.err().find(printed), std::string::npos) << v.run.err();

    EXPECT_EQ(shown.width, window_side);
    EXPECT_EQ(shown.height, window_side);
    // What the server holds for the picture is what the window shows, however
    // large the frame: no window under it is larger than the window.
    const std::pair<int, int> largest = largest_window_under(v.window);
    EXPECT_LE(largest.first, window_side);
    EXPECT_LE(largest.second, window_side);
    if (HasFailure()) ADD_FAILURE() << "capture: " << save_png(shown, test_file_name());
}

std::string case_name(const testing::TestParamInfo<frame_case>& info)
{
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) +
           (info.param.nopixmap ? "_nopixmap" : "_pixmap");
}

std::vector<frame_case> all_cases()
{
    const int sizes[][2] = {{512, 512},   {1024, 1024}, {2048, 2048}, {2463, 2527},
                            {3000, 1000}, {1000, 3000}, {4096, 4096}, {4148, 4362}};
    std::vector<frame_case> cases;
    for (bool nopixmap : {false, true})
        for (const auto& s : sizes) cases.push_back({s[0], s[1], nopixmap});
    return cases;
}

// The prefix keeps the names in the X group (run with the X server, one at a time).
INSTANTIATE_TEST_SUITE_P(XDetectors, XFrameSizes, testing::ValuesIn(all_cases()), case_name);

}  // namespace
