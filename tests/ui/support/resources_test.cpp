// The visual arguments every widget list opens with, and the storing of
// run-time and converted values, without a display.
// gtest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "core/display_settings.h"
#include "display/state.h"
#include "display/xstate.h"
#include "tests/ui/support/arg_lists.h"
#include "ui/support/resources.h"

namespace {

using namespace arg_lists;

class VisualArgs : public ::testing::Test {
protected:
    Visual* saved_visual = visual;
    Visual* saved_default = default_visual;
    Colormap saved_colormap = colormap;
    int saved_depth = depth;
    int saved_private = private_colormap;
    unsigned long saved_black = black_pixel;
    Visual chosen{}, screen_default{};

    void SetUp() override
    {
        colormap = 77;
        depth = 24;
        black_pixel = 5;
    }
    void TearDown() override
    {
        visual = saved_visual;
        default_visual = saved_default;
        colormap = saved_colormap;
        depth = saved_depth;
        private_colormap = saved_private;
        black_pixel = saved_black;
    }
    std::vector<named_value> appended()
    {
        Arg args[8];
        int n = 1;  // after one argument already in the list
        XtSetArg(args[0], XmNx, 3);
        add_visual_args(&n, args);
        return listed(args + 1, n - 1);
    }
};

TEST_F(VisualArgs, DependOnTheVisualAndColormap)
{
    visual = default_visual = &screen_default;
    private_colormap = 0;
    EXPECT_TRUE(appended().empty());
    private_colormap = 1;
    EXPECT_EQ(appended(), (std::vector<named_value>{{XmNcolormap, 77}, {XmNforeground, 5}}));
    visual = &chosen;
    EXPECT_EQ(appended(), (std::vector<named_value>{
                              {XmNdepth, 24}, {XmNvisual, reinterpret_cast<XtArgVal>(&chosen)}, {XmNcolormap, 77}}));
}

TEST(ArgLists, GeometryValuesTripledAndFailedConversionsOverwritten)
{
    Arg args[4];
    int n = 0;
    add_run_time_arg(args, &n, XmNwidth, 17);
    add_converted_arg(args, &n, XmNforeground, 9, False);  // failed: the next argument takes its place
    add_converted_arg(args, &n, XmNmarginHeight, 4, True);
    add_run_time_arg(args, &n, XmNlabelPixmap, 1234);
    EXPECT_EQ(listed(args, n), (std::vector<named_value>{
                                   {XmNwidth, 51}, {XmNmarginHeight, 12}, {XmNlabelPixmap, 1234}}));
}

}  // namespace
