// The visual choice on the server of $DISPLAY (run at depths 8, 16 and 24 by
// tests/run_x_depths.sh), and the mask helpers.
// gtest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "display/state.h"
#include "display/visual_x.h"
#include "display/xstate.h"
#include "tests/display/x_support.h"

namespace {

TEST(VisualMasks, TrailingZeroBits)
{
    const struct {
        uint32_t mask;
        int bits;
    } cases[] = {{0, 0}, {1, 0}, {0xff0000, 16}, {0xf800, 11}, {0x07e0, 5}, {0x80000000u, 31}};
    for (const auto& c : cases) EXPECT_EQ(trailing_zero_bits(c.mask), c.bits) << std::hex << c.mask;
}

class XVisual : public xtest::session {};

// What start-up must choose on each kind of server with no options.
TEST_F(XVisual, DefaultVisualGivesDepthBytesAndColours)
{
    Visual* root_visual = DefaultVisual(d, screen_number);
    int root_depth = DefaultDepth(d, screen_number);
    EXPECT_EQ(visual, root_visual);
    EXPECT_EQ(colormap, DefaultColormap(d, screen_number));
    EXPECT_EQ(depth, root_depth);
    EXPECT_EQ(swap_pixel_bytes, ImageByteOrder(d) == MSBFirst ? 1 : 0);  // the hosts here are little-endian
    if (root_depth == 8) {
        ASSERT_EQ(root_visual->c_class, PseudoColor);
        EXPECT_EQ(visual_class, PseudoColor);
        EXPECT_EQ(bytes_per_pixel, 1);
        EXPECT_EQ(readonly_colormap, 0);
        EXPECT_EQ(ncolors, 64);
    } else {
        EXPECT_EQ(visual_class, TrueColor);
        EXPECT_EQ(bytes_per_pixel, root_depth == 16 ? 2 : 4);
        EXPECT_EQ(readonly_colormap, 1);
        EXPECT_EQ(ncolors, 1024);
        EXPECT_EQ(uint32_t(1) << red_shift & red_mask, uint32_t(1) << red_shift);
        EXPECT_EQ(red_mask >> red_shift & 1u, 1u);
    }
}

TEST_F(XVisual, StartUpReportsTheVisual)
{
    testing::internal::CaptureStderr();
    ASSERT_EQ(choose_visual(d), 0);
    std::string err = testing::internal::GetCapturedStderr();
    std::string expected = "Using " + std::to_string(depth) + "-bit " + visual_class_names[visual_class] + " visual\n";
    EXPECT_EQ(err, expected);
}

// A class asked for takes the default visual when it is of that class, else the
// class's deepest visual with a colormap of its own; a class the screen lacks
// fails outright (no second search).
TEST_F(XVisual, ClassAskedForTakesDefaultOrDeepestVisual)
{
    for (int cls : {StaticGray, PseudoColor, TrueColor, DirectColor}) {
        SCOPED_TRACE(visual_class_names[cls]);
        XVisualInfo want = {};
        want.screen = screen_number;
        want.c_class = cls;
        int count = 0;
        XVisualInfo* list = XGetVisualInfo(d, VisualScreenMask | VisualClassMask, &want, &count);
        int deepest = -1;
        for (int i = 0; i < count; i++)
            if (list[i].depth > deepest) deepest = list[i].depth;
        if (list) XFree(list);

        visual_id = 0;
        visual_class = cls;
        testing::internal::CaptureStderr();
        int chosen = choose_visual(d);
        std::string err = testing::internal::GetCapturedStderr();
        if (deepest < 0) {
            EXPECT_EQ(chosen, -1);
            EXPECT_EQ(err, "No Visual.\n");
            continue;
        }
        ASSERT_EQ(chosen, 0);
        EXPECT_EQ(visual_class, cls);
        bool default_of_class = DefaultVisual(d, screen_number)->c_class == cls;
        EXPECT_EQ(visual == DefaultVisual(d, screen_number), default_of_class);
        EXPECT_EQ(depth, default_of_class ? DefaultDepth(d, screen_number) : deepest);
        EXPECT_EQ(colormap == DefaultColormap(d, screen_number), default_of_class);
    }
}

TEST_F(XVisual, UnknownVisualIdFails)
{
    visual_id = 0x7ffffff;
    testing::internal::CaptureStderr();
    EXPECT_EQ(choose_visual(d), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No visual with id " + std::to_string(0x7ffffff) + " found.\nNo Visual.\n");
}

// With the OpenGL view GLX chooses, unless a visual id was asked for: then the
// ordinary choice takes it without asking GLX.
TEST_F(XVisual, OpenGlViewTakesGlxVisualOrTheAskedId)
{
    int op, ev, er;
    if (!XQueryExtension(d, "GLX", &op, &ev, &er)) GTEST_SKIP() << "no GLX";
    use_gl = 1;
    visual_id = 0;  // the first choice remembered the default visual's id
    visual_class = -1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(choose_visual(d), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Visual Class: ", 0), 0u) << err;
    EXPECT_EQ(visual_info.visual, visual);

    visual_id = XVisualIDFromVisual(DefaultVisual(d, screen_number));
    testing::internal::CaptureStderr();
    ASSERT_EQ(choose_visual(d), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Visual Class"), std::string::npos);
    EXPECT_EQ(visual, DefaultVisual(d, screen_number));
}

// The program itself ends with status -1 (255) on an unknown "-visual" id.
TEST_F(XVisual, ProgramExitsOnUnknownVisualId)
{
    std::string command = std::string(QELM_BINARY) + " -nofp -visual 0x7ffffff >/dev/null 2>&1";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 255);
}

}  // namespace
