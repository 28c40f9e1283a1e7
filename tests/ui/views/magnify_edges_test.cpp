// Edges of the Magnify code that the sanitizer tree watches: regions wider
// than the old fixed tables and regions of one pixel in the 3-D view, a
// picture buffer that cannot grow, and the option fonts' substitutes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "display/state.h"
#include "ui/views/gl_mesh.h"
#include "ui/views/magnify_resize.h"
#include "ui/views/magnify_state.h"
#include "ui/views/magnify_window.h"
#include "ui/views/mesh.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

namespace {

// The emitter's callbacks capture nothing, so they reach this tally through its context pointer.
struct face_count {
    int vertices = 0;
};

TEST(MagnifyEdges, WideAndOnePixelRegionsInThe3dViews)
{
    const struct {
        int nx, ny;
    } cases[] = {{5000, 3}, {1, 1}, {1, 7}, {7, 1}};
    // A global, put back after the last case so that later tests find their own value.
    const int saved_m = magnification;
    magnification = 1;
    for (const auto& c : cases) {
        std::vector<int32_t> v(size_t(c.nx) * c.ny, 50);
        // Index 7500 of the 5000 x 3 region is column 2500 of row 1; in the 1 x 1 region the spike
        // is the only value.
        v[v.size() / 2] = 2000000000;  // a spike far beyond the 16-bit window range
        ASSERT_EQ(project_mesh(v.data(), c.nx, c.ny, 972, 960), 1) << c.nx << "x" << c.ny;
        // The buffer must have its room before the points are ordered into it; the loop below
        // reads two points for each pixel, 30000 for the widest region.
        ASSERT_EQ(grow_mesh_lines(v.size()), 1);
        order_mesh_points(c.nx, c.ny, mesh_lines);
        for (size_t i = 0; i < 2 * v.size(); i++) {
            EXPECT_LE(std::abs(int(mesh_lines[i].x)), 32000);
            EXPECT_LE(std::abs(int(mesh_lines[i].y)), 32000);
        }
        double base = 0, range = 0;
        gl_mesh_base(v.data(), c.nx, c.ny, &base, &range);
        // One pixel has no spread between lowest and highest, yet its range must still be above
        // zero.
        EXPECT_GT(range, 0);
        face_count n;
        // Only the last callback counts; the others are there because the emitter needs them.
        const mesh_emitter e{&n, [](void*, mesh_primitive) {}, [](void*) {}, [](void*, size_t) {},
                             [](void*, double, double, double) {},
                             [](void* ctx, double, double, double) { static_cast<face_count*>(ctx)->vertices++; }};
        emit_mesh_geometry(v.data(), c.nx, c.ny, 972, 960, 1, base, range, 0, 1, e);
        // Four vertices for each pixel: at least 60000 for 5000 x 3 and 4 for a single pixel.
        EXPECT_GE(n.vertices, 4 * c.nx * c.ny);  // at least every top
    }
    magnification = saved_m;
}

// Reports failure and leaves the vector as it was.
bool failing_resize(std::vector<uint8_t>&, size_t) { return false; }

TEST(MagnifyEdges, PictureBufferThatCannotGrowKeepsTheOldOne)
{
    const int saved_bpp = bytes_per_pixel;
    bytes_per_pixel = 4;
    // Buffer and recorded area are cleared together, so the first growth starts from nothing: 10 x
    // 10 pixels of 4 bytes make 400.
    mag_buffer.clear();
    mag_buffer_area = 0;
    ASSERT_EQ(grow_mag_buffer(10, 10), 1);
    EXPECT_EQ(mag_buffer.size(), 400u);
    auto* saved = resize_mag_buffer;
    resize_mag_buffer = failing_resize;
    // Area decides, not the sides: 5 x 20 is again 100 pixels, so the failing resize does no harm.
    EXPECT_EQ(grow_mag_buffer(5, 20), 1);  // no larger: nothing to allocate
    EXPECT_EQ(grow_mag_buffer(20, 20), -1);
    EXPECT_EQ(mag_buffer.size(), 400u);
    EXPECT_EQ(mag_buffer_area, 100u);
    resize_mag_buffer = saved;
    // The request that just failed now succeeds with 1600 bytes, so the failure left nothing
    // behind.
    ASSERT_EQ(grow_mag_buffer(20, 20), 1);
    EXPECT_EQ(mag_buffer.size(), 1600u);
    mag_buffer.clear();
    mag_buffer_area = 0;
    bytes_per_pixel = saved_bpp;
}

TEST(OptionFont, TheFiveLucidaNamesHaveBookmanSubstitutes)
{
    // The third name has "m" in the spacing field where its substitute has "*"; the fourth differs
    // from it only there and gets none.
    const struct {
        const char* name;
        const char* substitute;  // null: none, "fixed" is tried next
    } cases[] = {
        {"-*-lucidatypewriter-medium-r-*-*-*-80-75-75-*-*-iso8859-1", "-urw-urw bookman l-medium-r-*-*-*-80-75-75-*-*-iso8859-1"},
        {"-*-lucidatypewriter-bold-r-*-*-*-140-75-75-*-*-iso8859-1", "-urw-urw bookman l-bold-r-*-*-*-140-75-75-*-*-iso8859-1"},
        {"-*-lucidatypewriter-bold-r-*-*-*-180-75-75-m-*-iso8859-1", "-urw-urw bookman l-bold-r-*-*-*-180-75-75-*-*-iso8859-1"},
        {"-*-lucidatypewriter-bold-r-*-*-*-180-75-75-*-*-iso8859-1", nullptr},  // only the exact name
        {"fixed", nullptr},
    };
    for (const auto& c : cases) {
        const char* got = option_font_substitute(c.name);
        // EXPECT_STREQ counts a null result as a mismatch, so a missing substitute fails without a
        // crash.
        if (!c.substitute) EXPECT_EQ(got, nullptr) << c.name;
        else EXPECT_STREQ(got, c.substitute) << c.name;
    }
}

}  // namespace
