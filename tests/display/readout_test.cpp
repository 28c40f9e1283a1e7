// The pointer readout: texts, cell differences and line places without a
// server; drawn over a picture of the server of $DISPLAY and erased again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/raw_layout.h"
#include "display/display.h"
#include "display/picture_buffers.h"
#include "display/readout.h"
#include "display/readout_text.h"
#include "tests/display/x_support.h"

namespace {

TEST(ReadoutText, IsigmaDecimalsAndAngstromForms)
{
    // The decimal goes away for 100000 with 12.3 but stays when either number is smaller: 9.99
    // prints as 10.0, and 99999 keeps 50.0. Without glyphs a blank replaces the ^ before the A.
    const struct {
        int value;
        double isigma;
        bool glyphs;
        const char* line;
    } cases[] = {
        {100000, 12.3, true, "I: 100000 [12], 2.50^A"},
        {100000, 9.99, true, "I: 100000 [10.0], 2.50^A"},
        {99999, 50.0, false, "I: 99999 [50.0], 2.50 A"},
    };
    for (const auto& c : cases) {
        char lines[3][128];
        format_readout_lines(c.value, c.isigma, 2.5, 1.25, 3.0, 7, 8, c.glyphs, lines);
        EXPECT_STREQ(lines[0], c.line);
        // 1.25 is exact in binary, a true tie, and rounds to the even digit, 1.2.
        EXPECT_STREQ(lines[1], "   Mm: 1.2,3.0");
        EXPECT_STREQ(lines[2], "Pixel: 7,8");
    }
}

TEST(ReadoutText, ExtremeValuesAreCut)
{
    char lines[3][128];
    // Printed in full, 1e300 takes 301 digits before the point, more than a line of 128 holds; at
    // most 127 characters and the terminator remain.
    format_readout_lines(-2147483647, 1e300, -1e300, 1e300, 1e300, 0, 0, true, lines);
    for (auto& l : lines) EXPECT_LE(std::strlen(l), 127u);
}

TEST(ReadoutText, OnlyChangedCellsAreDrawnAndErased)
{
    // Cells that stay the same are blank in both outputs, and each output ends with its own text:
    // after a shortened line the old tail appears only in the erase text. In the last row ^ is
    // repeated in both although it is unchanged, next to the changed digit.
    const struct {
        const char* old_text;
        const char* new_text;
        const char* draw;
        const char* erase;
    } cases[] = {
        {"Pixel: 10,20", "Pixel: 10,21", "           1", "           0"},
        {"I: 12345 [1.0], 2.00^A", "I: 7 [1.0], 2.00^A", "   7 [1.0], 2.00^A", "   12345 [1.0], 2.00^A"},
        {"", "abc", "abc", ""},
        {"abcdef", "abc", "   ", "   def"},
        {"1^A", "2^A", "2^ ", "1^ "},
    };
    for (const auto& c : cases) {
        char draw[128], erase[128];
        diff_readout_text(c.old_text, c.new_text, draw, erase, sizeof draw);
        EXPECT_STREQ(draw, c.draw) << c.old_text << " -> " << c.new_text;
        EXPECT_STREQ(erase, c.erase) << c.old_text << " -> " << c.new_text;
    }
}

TEST(ReadoutText, LinePlacesStayInsideTheVisibleArea)
{
    readout_frame f{20, 1000, 800, 0, 0, 800, {300, 250, 220}};
    int x[3], y[3];
    readout_positions(f, x, y);
    EXPECT_EQ(y[0], 30);  // a + 9 >= a: moved to a + 10
    EXPECT_EQ(y[1], 730);  // 800 - 3.5 a
    EXPECT_EQ(y[2], 760);  // 800 - 2 a
    for (int i : {0, 1, 2}) EXPECT_EQ(x[i], 5);
    // The area panned 100 right and 50 down inside a 600-high window, and so
    // narrow that the lines keep 10 pixels from its right edge.
    readout_frame g{20, 400, 800, -100, -50, 600, {300, 250, 220}};
    readout_positions(g, x, y);
    EXPECT_EQ(x[0], 90);   // 105 >= 400 - 300 - 9: 400 - 300 - 10
    EXPECT_EQ(x[2], 105);
    // The pan adds 50 to y: the first line sits at 50 + 20, the last at 50 + 600 - 2 * 20 = 610,
    // counted from the window's height and not from the area's 800.
    EXPECT_EQ(y[0], 70);
    EXPECT_EQ(y[2], 610);
}

// Fixture with a 64 x 16 picture in a 300 x 200 window. The member picture keeps the pixels read
// back before text is drawn, as the reference for the erase.
class XReadout : public xtest::session {
protected:
    Window top = 0;
    std::vector<unsigned long> picture;

    void SetUp() override
    {
        session::SetUp();
        if (IsSkipped()) return;
        init_fixed_colors();
        fill_color_table(16);
        image_window_width = 300;
        image_window_height = 200;
        top = make_window(300, 200);
        image_win = make_window(300, 200, top);
        image_gc = XCreateGC(d, image_win, 0, nullptr);
        image_font = XLoadQueryFont(d, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1");
        ASSERT_NE(image_font, nullptr);
        make_glyph_pixmaps(d, image_win, "A0123456789-:MmPixelsI.,[]", image_glyphs, image_font);
        auto_scale = 0;
        image_nx = 64;
        image_ny = 16;
        ASSERT_EQ(alloc_idata(image_nx * image_ny), 1);
        for (int i = 0; i < image_nx * image_ny; i++) main_image.Idata[i] = (i % image_nx) * 20;
        contrast_min = 0;
        // The highest column value is 63 * 20 = 1260, so the picture spans the whole contrast
        // range.
        contrast_max = 1260;
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, so what is released here may never
        // have been made.
        if (d) {
            free_glyph_pixmaps(d, image_glyphs);
            if (image_font) XFreeFont(d, image_font);
            if (image_pixmap) XFreePixmap(d, image_pixmap);
            if (top) XDestroyWindow(d, top);
        }
        session::TearDown();
    }
    void show_picture()
    {
        ASSERT_EQ(alloc_zoom_buffers(image_nx, image_ny, 0), 1);
        if (!create_image_pixmap()) image_drawable = image_win;
        image_loaded = 1;
        redraw_image();
        picture = read_back(top, 0, 0, 300, 200);
    }
};

// In both drawing modes the readout changes the window and its erase gives
// the picture back exactly.
TEST_F(XReadout, DrawnOverThePictureAndErasedAgain)
{
    for (int plain : {0, 1}) {
        SCOPED_TRACE(plain ? "plain text" : "glyph text");
        nopixmap = plain;  // plain text without the pixmap
        outline_text = 1;
        // The pixmap of the round before has been freed, so its recorded size is cleared before a
        // new one is made.
        pixmap_width = pixmap_height = 0;
        show_picture();
        draw_pixel_readout(10, 5, 12345, 3.5, 2.25);
        // Nothing is redrawn between the two calls, so remains of the longer first text would show
        // in the comparison after the erase.
        draw_pixel_readout(10, 6, 7, 3.5, 2.25);  // shorter I line, one changed pixel digit
        std::vector<unsigned long> with_readout = read_back(top, 0, 0, 300, 200);
        EXPECT_NE(with_readout, picture);
        EXPECT_STREQ(pixel_readout.text[0], plain ? "I: 7 [3.5], 2.25 A" : "I: 7 [3.5], 2.25^A");
        EXPECT_STREQ(pixel_readout.text[2], "Pixel: 10,6");
        // The negative distance asks for the erase.
        draw_pixel_readout(0, 0, 0, 0.0, -1.0);
        EXPECT_EQ(read_back(top, 0, 0, 300, 200), picture);
        if (image_pixmap) XFreePixmap(d, image_pixmap);
        // Cleared so that TearDown doesn't free it a second time.
        image_pixmap = 0;
    }
}

}  // namespace
