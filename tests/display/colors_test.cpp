// Colour cells on the server of $DISPLAY: the fixed, overlay and interface
// colours, the bisection for image cells, the private-colormap fallback and
// the colour bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/colors_x.h"
#include "tests/display/x_support.h"

namespace {

class XColors : public xtest::session {
protected:
    // The colour the server shows for pixel in cmap, within what the visual can resolve.
    void expect_colour(Colormap cmap, unsigned long pixel, int r, int g, int b, const char* what)
    {
        XColor c = {};
        c.pixel = pixel;
        XQueryColor(d, cmap, &c);
        const int slack = 2200;  // 5-bit channels of 16-bit visuals
        EXPECT_NEAR(c.red, r, slack) << what;
        EXPECT_NEAR(c.green, g, slack) << what;
        EXPECT_NEAR(c.blue, b, slack) << what;
    }
    // Takes all but leave free cells of cmap from another client, which keeps them.
    std::vector<unsigned long> hold_cells(Display* other, Colormap cmap, int leave)
    {
        std::vector<unsigned long> cells;
        unsigned long cell;
        while (XAllocColorCells(other, cmap, False, nullptr, 0, &cell, 1)) cells.push_back(cell);
        for (int i = 0; i < leave && !cells.empty(); i++) {
            XFreeColors(other, cmap, &cells.back(), 1, 0);
            cells.pop_back();
        }
        XSync(other, False);
        return cells;
    }
};

TEST_F(XColors, FixedOverlayAndInterfaceColoursShowTheirValues)
{
    init_fixed_colors();
    const struct {
        unsigned long pixel;
        int r, g, b;
        const char* what;
    } cases[] = {
        {black_pixel, 0, 0, 0, "black"},
        {white_pixel, 65535, 65535, 65535, "white"},
        {red_pixel, 65535, 0, 0, "red"},
        {underload_pixel, 65535, 0, 0, "underload"},
        {green_pixel, 0, 65535, 0, "green"},
        {overload_pixel, 65535, 65535, 0, "overload"},
        {pred_color_overlap, 65535, 0, 0, "overlap"},
        {pred_color_too_wide, 0, 65535, 0, "too wide"},
        {pred_color_full, 0, 0, 65535, "full"},
        {pred_color_partial, 65535, 52428, 0, "partial"},
        {peach_puff_pixel, 65535, 56026, 47545, "Peach Puff"},
        {papaya_whip_pixel, 65281, 61423, 54741, "Papaya Whip"},
        {gray40_pixel, 26214, 26214, 26214, "Gray40"},
        {gray65_pixel, 42662, 42662, 42662, "Gray65"},
        {select_pixel, 29298, 40863, 65535, "#729fff"},
    };
    for (const auto& c : cases) expect_colour(colormap, c.pixel, c.r, c.g, c.b, c.what);
    if (writable()) {
        EXPECT_EQ(highlight_pixel, overload_pixel);
    }
}

// With the default colormap full, the colours go into a private colormap.
TEST_F(XColors, FullDefaultColormapFallsBackToPrivateOne)
{
    if (!writable()) GTEST_SKIP() << "read-only visual: nothing is allocated";
    Display* other = xtest::open_display();
    ASSERT_NE(other, nullptr);
    hold_cells(other, DefaultColormap(d, screen_number), 5);
    testing::internal::CaptureStderr();
    init_fixed_colors();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Couldn't Allocate 18 colors. Creating New colormap.\n");
    EXPECT_EQ(private_colormap, 1);
    EXPECT_NE(colormap, DefaultColormap(d, screen_number));
    expect_colour(colormap, overload_pixel, 65535, 65535, 0, "overload");
    expect_colour(colormap, peach_puff_pixel, 65535, 56026, 47545, "Peach Puff");
    XCloseDisplay(other);
}

// How many image cells a request gets from a colormap with so many cells free.
TEST_F(XColors, ImageCellsSettleOnWhatIsFree)
{
    if (!writable()) {
        EXPECT_EQ(init_colormap(colormap, 64, color_pixels), 64);
        testing::internal::CaptureStderr();
        EXPECT_EQ(init_colormap(colormap, 0, color_pixels), 1024);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "1024 Colors.\n");
        return;
    }
    const struct {
        int free_cells, requested, expected;
        const char* message;
    } cases[] = {
        {200, 0, 200, "200 Colors.\n"},
        {40, 64, 40, ""},
        {100, 64, 64, ""},
        {3, 20, 3, ""},
        {1, 64, 0, "Error: could not allocate 2 colors\n"},
        {100, 5000, 100, "100 Colors.\n"},
    };
    Display* other = xtest::open_display();
    ASSERT_NE(other, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.free_cells) + " free, " + std::to_string(c.requested) + " asked");
        Colormap cmap = XCreateColormap(d, RootWindow(d, screen_number), visual, AllocNone);
        XSync(d, False);
        hold_cells(other, cmap, c.free_cells);
        testing::internal::CaptureStderr();
        EXPECT_EQ(init_colormap(cmap, c.requested, color_pixels), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        XFreeColormap(d, cmap);
    }
    XCloseDisplay(other);
}

// The bar puts the highest colour at the top and colour 0 at the bottom, 561 rows.
TEST_F(XColors, ColourBarRunsFromHighestAtTopToLowestAtBottom)
{
    init_fixed_colors();
    fill_color_table(64);
    color_window = make_window(240, 561);
    image_gc = XCreateGC(d, color_window, 0, nullptr);
    draw_colorscale();
    // Band i starts at rint(i * 561 / 64) and shows colour 63 - i.
    const struct {
        int row, colour;
    } rows[] = {{0, 63}, {8, 63}, {9, 62}, {280, 31}, {552, 0}, {560, 0}};
    for (const auto& r : rows) EXPECT_EQ(pixel_at(color_window, 120, r.row), color_table[r.colour].pixel) << r.row;
    EXPECT_EQ(pixel_at(color_window, 239, 300), pixel_at(color_window, 0, 300));
}

}  // namespace
