// The picture in the image window on the server of $DISPLAY, read back from
// the window: a ramp image with overloads at scale 1 with and without the
// background pixmap, after a resize with auto fit (enlarged 4 times), a
// refused shrink, and the cached X image after its buffer moved; the server's
// enlargement against the client's, and a picture larger than the window put
// only where it is in view, through pans. The route table and the enlargement
// are checked without a server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/raw_layout.h"
#include "display/display.h"
#include "display/display_x.h"
#include "display/expand.h"
#include "display/picture_buffers.h"
#include "display/picture_route.h"
#include "display/server_zoom.h"
#include "display/shown_area.h"
#include "tests/display/x_support.h"

namespace {

TEST(PictureRoute, FirstMatchingRowDecides)
{
    using r = picture_route;
    const struct {
        double scale;
        int readonly, smooth, weak;
        picture_route route;
    } cases[] = {
        {2.0, 1, 50, 0, r::map_then_expand}, {2.0, 0, 50, 1, r::expand},
        {1.0, 0, 0, 0, r::native},           {1.0, 1, 0, 0, r::native},
        {0.5, 1, 0, 0, r::map_padsmooth_scaled}, {0.5, 0, 0, 1, r::shrink},
        {0.5, 1, 50, 1, r::map_padsmooth_scaled}, {0.5, 1, 50, 0, r::map_scaled},
        {0.5, 0, 50, 1, r::filter3_padsmooth}, {0.5, 0, 50, 0, r::filter2},
        {0.6, 0, 50, 0, r::shrink},          {1.0, 0, 50, 0, r::native},
        {1.0, 0, 100, 0, r::filter2},        {1.0, 0, 100, 1, r::filter2},
        {1.0, 1, 100, 0, r::filter2},        {0.3, 0, 25, 0, r::shrink},
        {0.25, 0, 25, 0, r::filter2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose_picture_route(c.scale, c.readonly, c.smooth, c.weak), c.route)
            << c.scale << " " << c.readonly << " " << c.smooth << " " << c.weak;
}

TEST(PictureRoute, TrueColorRedrawReusesPrescaledDataOnlyWhenSmoothingWasNotChosen)
{
    EXPECT_EQ(choose_truecolor_redraw(1, 0.8, 50), truecolor_redraw::prepare_scaled);
    EXPECT_EQ(choose_truecolor_redraw(1, 2.0, 50), truecolor_redraw::map_whole);
    EXPECT_EQ(choose_truecolor_redraw(0, 0.8, 50), truecolor_redraw::map_whole);
    EXPECT_EQ(choose_truecolor_redraw(0, 0.5, 50), truecolor_redraw::reuse);
    EXPECT_EQ(choose_truecolor_redraw(0, 0.5, 0), truecolor_redraw::map_whole);
}

TEST(ExpandPicture, EachDisplayPixelTakesItsSourcePixel)
{
    // 3 x 2 shown at 2.5: 8 x 5 (rint(7.5) = 8, rint(5) = 5); column j shows int(j / 2.5).
    const uint16_t src[6] = {1, 2, 3, 4, 5, 6};
    std::vector<uint16_t> out(40);
    std::vector<int32_t> columns;
    expand_picture_t16(src, 3, 2, out.data(), 8, 5, 2.5, columns);
    const uint16_t expected_row0[8] = {1, 1, 1, 2, 2, 3, 3, 3};  // 7 / 2.5 = 2.8 -> 2
    for (int j = 0; j < 8; j++) EXPECT_EQ(out[j], expected_row0[j]) << j;
    EXPECT_EQ(out[2 * 8 + 0], 1);  // row 2: 2 / 2.5 = 0.8 -> source row 0
    EXPECT_EQ(out[3 * 8 + 7], 6);  // row 3: 1.2 -> source row 1
}

class XDisplay : public xtest::session {
protected:
    Window top = 0;  // the image window; image_win is its child, the drawing area
    static constexpr int image_w = 64, image_h = 16;

    void SetUp() override
    {
        session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        init_fixed_colors();
        fill_color_table(64);
        beam_x_px = beam_y_px = -1000;  // the beam-centre cross off the window, out of the picture's way
    }
    void TearDown() override
    {
        if (d && image_pixmap) XFreePixmap(d, image_pixmap);
        if (d && top) XDestroyWindow(d, top);
        session::TearDown();
    }

    // The image window w x h with its drawing area and GC.
    void make_image_window(int w, int h)
    {
        image_window_width = w;
        image_window_height = h;
        top = make_window(w, h);
        image_win = make_window(w, h, top);
        image_gc = XCreateGC(d, image_win, 0, nullptr);
    }

    // Column x holds 100 x; a few pixels of row 5 are overloads.
    void load_ramp(int w = image_w, int h = image_h, int value = -1)
    {
        image_nx = w;
        image_ny = h;
        ASSERT_EQ(alloc_idata(int64_t(w) * h), 1);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) main_image.Idata[int64_t(y) * w + x] = value >= 0 ? value : x * 100;
        if (value < 0)
            for (int x : {10, 11, 40}) main_image.Idata[5 * w + x] = 70000;
        contrast_min = 0;
        contrast_max = 6300;
        ovf_value = 65000;
        show_ovf = 1;
        data_min = 0;
        data_max = value >= 0 ? value : 70000;
        main_image.total_pixels_x = w;
        main_image.total_pixels_y = h;
    }

    // What start-up and the loader do before the first picture: buffers and pixmap.
    void prepare_buffers(int fit)
    {
        ASSERT_EQ(alloc_zoom_buffers(image_nx, image_ny, fit), 1);
        if (!create_image_pixmap()) image_drawable = image_win;
        image_loaded = 1;
    }

    // A w x h image whose colour tells its column and row: entry (3 x + 5 y) mod 64.
    static int mixed_colour(int x, int y) { return (3 * x + 5 * y) % 64; }
    void load_mixed(int w, int h)
    {
        load_ramp(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) main_image.Idata[int64_t(y) * w + x] = 100 * mixed_colour(x, y);
        data_max = 6300;
    }

    unsigned long expected_ramp(int x, int y)
    {
        bool overload = y == 5 && (x == 10 || x == 11 || x == 40);
        return overload ? overload_pixel : color_table[x].pixel;
    }

    // Every display pixel of image rows 3..6 at scale s that falls inside the
    // image window, read from the window.
    void expect_ramp_shown(int s)
    {
        std::vector<unsigned long> shown = read_back(top, 0, 0, image_window_width, image_window_height);
        int left = image_area_x + image_xoff, top_edge = image_area_y + image_yoff;
        int checked = 0;
        for (int y = 3; y < 7; y++)
            for (int x = 0; x < image_w; x++)
                for (int k = 0; k < s * s; k++) {
                    int wx = left + x * s + k % s, wy = top_edge + y * s + k / s;
                    if (wx < 0 || wy < 0 || wx >= image_window_width || wy >= image_window_height) continue;
                    ASSERT_EQ(shown[size_t(wy) * image_window_width + wx], expected_ramp(x, y))
                        << "image pixel " << x << "," << y;
                    checked++;
                }
        EXPECT_GT(checked, 4 * image_w * s * s / 2);
    }
};

TEST_F(XDisplay, RampAndOverloadsShowWithAndWithoutPixmap)
{
    for (int without_pixmap : {0, 1}) {
        SCOPED_TRACE(without_pixmap ? "-nopixmap" : "pixmap");
        nopixmap = without_pixmap;
        last_width = last_height = 0;  // a new window: the first picture centres its area
        auto_scale = 0;
        scale_factor = 1.0;
        make_image_window(300, 200);
        load_ramp();
        prepare_buffers(0);
        EXPECT_EQ(image_in_pixmap, 1 - without_pixmap);
        EXPECT_EQ(image_drawable, without_pixmap ? Drawable(image_win) : Drawable(image_pixmap));
        redraw_image();
        EXPECT_EQ(image_ximage->data, reinterpret_cast<char*>(main_image.pixel_image));  // no copy at scale 1
        // The area is the window (both exceed the image + 2), centred at (-1, -1).
        EXPECT_EQ(pixmap_width, 300);
        EXPECT_EQ(image_area_x, -1);
        EXPECT_EQ(image_xoff, (300 - image_w) / 2);
        expect_ramp_shown(1);
        EXPECT_EQ(pixel_at(top, 5, 5), color_table[0].pixel);  // background in the first colour
        XDestroyWindow(d, top);
        top = 0;
        if (image_pixmap) XFreePixmap(d, image_pixmap);
        image_pixmap = 0;
        pixmap_width = pixmap_height = 0;
    }
}

// A resize with auto fit: the scale becomes 4.00 (256 / 64), announced once,
// and every image pixel shows as a 4 x 4 block.
TEST_F(XDisplay, ResizeWithAutoFitEnlargesThePicture)
{
    auto_scale = 1;
    make_image_window(300, 200);
    load_ramp();
    prepare_buffers(1);
    testing::internal::CaptureStderr();
    redraw_image();

    XResizeWindow(d, top, 256, 200);
    image_window_width = 256;
    image_window_height = 200;
    ASSERT_EQ(alloc_zoom_buffers(image_nx, image_ny, 1), 1);
    if (!create_image_pixmap()) image_drawable = image_win;
    if (readonly_colormap) scale_image_truecolor();
    display_main_image();
    display_main_image();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Scale factor: 4.69\nScale factor: 4.00\n");
    EXPECT_FLOAT_EQ(float(scale_factor), 4.0f);
    EXPECT_EQ(zoom_width, 256);
    EXPECT_EQ(zoom_height, 64);
    expect_ramp_shown(4);
}

// Wherever the server enlarges the picture itself (RENDER on a direct-colour
// visual), the window shows exactly the pixels of the client's enlargement,
// at whole and at odd fit scales; the frame is sent again only when its pixels
// change.
TEST_F(XDisplay, ServerEnlargementShowsTheClientsPixels)
{
    auto_scale = 1;
    make_image_window(300, 200);
    load_mixed(64, 16);
    prepare_buffers(1);
    int by_server = 0;
    for (int width : {128, 192, 233, 256, 299}) {
        SCOPED_TRACE(width);
        XResizeWindow(d, top, unsigned(width), 200);
        image_window_width = width;
        ASSERT_EQ(alloc_zoom_buffers(image_nx, image_ny, 1), 1);
        if (!create_image_pixmap()) image_drawable = image_win;
        testing::internal::CaptureStderr();
        if (readonly_colormap) scale_image_truecolor();
        server_zoom_support = -1;  // asked again: the server may enlarge
        redraw_image();
        by_server += server_zoom_shown;
        std::vector<unsigned long> served = read_back(top, 0, 0, width, 200);
        server_zoom_support = 0;  // the client's enlargement, put whole
        redraw_image();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(server_zoom_shown, 0);
        std::vector<unsigned long> put = read_back(top, 0, 0, width, 200);
        ASSERT_EQ(served, put) << "scale " << scale_factor;
    }
    server_zoom_support = -1;
    if (server_can_zoom()) {
        EXPECT_GE(by_server, 4);  // all but a scale whose single-precision quotients round down
        // The same pixels are not sent again; new ones are.
        const std::vector<uint8_t> frame(main_image.pixel_image, main_image.pixel_image + 64 * 16 * bytes_per_pixel);
        ASSERT_TRUE(ready_server_zoom(frame.data(), 64, 16, 4.0, 256, 64));
        EXPECT_TRUE(put_server_zoom(image_drawable, {0, 0, 256, 64}, 0, 0));
        EXPECT_EQ(image_frame.unsent, 0);
        ASSERT_TRUE(ready_server_zoom(frame.data(), 64, 16, 4.0, 256, 64));
        EXPECT_EQ(image_frame.unsent, 0);
        std::vector<uint8_t> changed = frame;
        changed[0] ^= 1;
        ASSERT_TRUE(ready_server_zoom(changed.data(), 64, 16, 4.0, 256, 64));
        EXPECT_EQ(image_frame.unsent, 1);
    }
}

// A picture larger than the window is put only where the window shows it; a
// pan draws the strips that come into view, the border with them, and the
// window then shows what a whole picture would; before a save the rest is drawn.
TEST_F(XDisplay, OnlyWhatIsInViewIsPut)
{
    auto_scale = 0;
    scale_factor = 1.0;
    border_flags = 2;
    make_image_window(300, 200);
    load_mixed(700, 500);
    prepare_buffers(0);
    redraw_image();
    ASSERT_EQ(image_in_pixmap, 1);
    ASSERT_EQ(pixmap_width, 702);
    const unsigned long low = color_table[0].pixel, high = color_table[ncolors - 1].pixel;
    // What the area shows at (x, y): the picture, its border, else the lowest colour.
    auto expected = [&](int x, int y) {
        const int px = x - image_xoff, py = y - image_yoff;
        if (px >= 0 && py >= 0 && px < 700 && py < 500) return color_table[mixed_colour(px, py)].pixel;
        if (px >= -1 && py >= -1 && px <= 700 && py <= 500) return high;
        return low;
    };
    auto expect_window = [&](const char* when) {
        std::vector<unsigned long> shown = read_back(top, 0, 0, 300, 200);
        for (int wy = 0; wy < 200; wy++)
            for (int wx = 0; wx < 300; wx++) {
                const int x = wx - image_area_x, y = wy - image_area_y;
                if (x < 0 || y < 0 || x >= pixmap_width || y >= pixmap_height) continue;  // beside the area
                ASSERT_EQ(shown[size_t(wy) * 300 + wx], expected(x, y)) << when << ": window " << wx << "," << wy;
            }
    };
    expect_window("first picture");
    // Outside the view the pixmap holds the lowest colour: nothing was put there.
    EXPECT_EQ(pixel_at(image_pixmap, 10, 10), low);
    EXPECT_EQ(pixel_at(image_pixmap, 600, 400), low);

    // Pans as the Button 2 handler makes them: what comes into view is drawn, then the area moves.
    const struct {
        int dx, dy;
    } steps[] = {{-40, 0}, {-35, -50}, {120, 30}, {300, 160}, {15, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "pan by " << step.dx << "," << step.dy);
        image_area_x += step.dx;
        image_area_y += step.dy;
        show_area_at(image_area_x, image_area_y);
        XMoveWindow(d, image_win, image_area_x, image_area_y);
        expect_window("after a pan");
    }
    EXPECT_EQ(pixel_at(image_pixmap, 1, 1), low);  // the far corner never came into view

    show_whole_picture();
    std::vector<unsigned long> whole = read_back(image_pixmap, 0, 0, 702, 502);
    for (int y = 0; y < 502; y++)
        for (int x = 0; x < 702; x++) ASSERT_EQ(whole[size_t(y) * 702 + x], expected(x, y)) << x << "," << y;
}

// A shrink that refuses (wider than its column table) leaves the lowest
// colour, never what the buffer held before.
TEST_F(XDisplay, RefusedShrinkShowsLowestColour)
{
    auto_scale = 0;
    smooth_mode = 0;
    scale_factor = 0.9;
    make_image_window(400, 300);
    load_ramp(20000, 2, 6300);
    prepare_buffers(0);
    if (readonly_colormap) scale_image_truecolor();
    ASSERT_EQ(alloc_zoom_buffers(image_nx, image_ny, 0), 1);
    std::memset(main_image.zoom_image, 0x5a, size_t(18000) * 2 * bytes_per_pixel);
    testing::internal::CaptureStderr();
    redraw_image();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(zoom_width, 18000);
    int row = image_area_y + image_yoff;
    EXPECT_EQ(pixel_at(top, 200, row), color_table[0].pixel);
    EXPECT_EQ(pixel_at(top, 200, row + 1), color_table[0].pixel);
}

// After the buffers were grown for a larger image, the cached X image no
// longer points at released memory when the picture is put again.
TEST_F(XDisplay, RedisplayNeverPutsReleasedPixels)
{
    auto_scale = 0;
    scale_factor = 1.0;
    make_image_window(300, 200);
    load_ramp();
    prepare_buffers(0);
    redraw_image();
    ASSERT_NE(image_ximage, nullptr);
    ASSERT_EQ(alloc_zoom_buffers(2000, 2000, 0), 1);
    redisplay_main_image();
    if (image_ximage) {
        char* data = image_ximage->data;
        EXPECT_TRUE(data == reinterpret_cast<char*>(main_image.pixel_image) ||
                    data == reinterpret_cast<char*>(main_image.zoom_image));
    }
}

// Buffers that cannot be had (here: sizes beyond what may be allocated) leave
// no picture and no cached X image pointing at the old buffers.
TEST_F(XDisplay, UnaffordableBuffersDropThePicture)
{
    auto_scale = 0;
    scale_factor = 1.0;
    make_image_window(300, 200);
    load_ramp();
    prepare_buffers(0);
    redraw_image();
    ASSERT_NE(image_ximage, nullptr);
    image_nx = image_ny = 200000;
    testing::internal::CaptureStderr();
    display_main_image();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("qelm: not enough memory...\n"), std::string::npos) << err;
    EXPECT_EQ(image_ximage, nullptr);
    redisplay_main_image();  // nothing to put
}

}  // namespace
