// The image window under the X server of $DISPLAY: its widget tree and
// resources, the handlers start-up installs (resize, map and unmap, expose),
// and the beam-centre cross in the image and Magnify windows, read back from
// the screen. Destroying the drawing area ends the process, checked without X.
#include <gtest/gtest.h>

#include <Xm/BulletinB.h>
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/raw_layout.h"
#include "core/window_start.h"
#include "display/display.h"
#include "display/picture_buffers.h"
#include "tests/display/x_support.h"
#include "ui/image/beam_center.h"
#include "ui/image/coords.h"
#include "ui/image/image_window.h"
#include "ui/image/image_window_x.h"
#include "ui/image/overlays.h"
#include "ui/support/busy_x.h"
#include "ui/views/state.h"

namespace {

TEST(ImageWindowDeathTest, DestroyingTheDrawingAreaEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(image_dA_destroyCallback(nullptr, nullptr, nullptr), testing::ExitedWithCode(0), "");
}

class XImageWindow : public xtest::session {
protected:
    Widget shell = nullptr;
    static constexpr int image_w = 64, image_h = 16;

    void SetUp() override
    {
        session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_toolkit();
        if (IsSkipped() || HasFatalFailure()) return;
        init_fixed_colors();
        fill_color_table(64);
        screen_width = WidthOfScreen(DefaultScreenOfDisplay(d));
        screen_height = HeightOfScreen(DefaultScreenOfDisplay(d));
        use_beam_center_file = 0;
        backing_store = 0;
    }
    void TearDown() override
    {
        destroy_image_window();
        session::TearDown();
    }

    Widget make_shell(int w, int h)
    {
        Arg a[8];
        int n = 0;
        if (visual != default_visual) {
            XtSetArg(a[n], XmNvisual, visual), n++;
            XtSetArg(a[n], XmNdepth, depth), n++;
            XtSetArg(a[n], XmNcolormap, colormap), n++;
        }
        XtSetArg(a[n], XmNwidth, w), n++;
        XtSetArg(a[n], XmNheight, h), n++;
        XtSetArg(a[n], XmNx, 0), n++;
        XtSetArg(a[n], XmNy, 0), n++;
        shell = XtAppCreateShell("Qelm", "Qelm", topLevelShellWidgetClass, d, a, Cardinal(n));
        image_shell = shell;
        return shell;
    }

    // What start-up does: the shell and the window, realised and shown; then,
    // as the application set-up does, the window's size, the drawing area's X
    // window and GC, and the handlers.
    void show_image_window(int w, int h)
    {
        create_image_window(make_shell(w, h));
        XtManageChild(imageWindow);
        XtRealizeWidget(shell);
        XtMapWidget(shell);
        ASSERT_TRUE(pump([&] { return viewable(XtWindow(image_drawingArea)); }));
        Dimension width = 0, height = 0;
        XtVaGetValues(imageWindow, XmNwidth, &width, XmNheight, &height, nullptr);
        image_window_width = width;
        image_window_height = height;
        image_win = XtWindow(image_drawingArea);
        image_gc = XCreateGC(d, image_win, 0, nullptr);
        image_drawable = image_win;
        XtAddEventHandler(imageWindow, StructureNotifyMask, False, imageWindow_resizeCallback, nullptr);
        XtAddEventHandler(shell, StructureNotifyMask, False, imageShell_mapCallback, nullptr);
        XtAddEventHandler(image_drawingArea, ExposureMask, False, i_expose_func, nullptr);
    }

    void destroy_image_window()
    {
        if (!d) return;
        if (image_pixmap) XFreePixmap(d, image_pixmap);
        image_pixmap = 0;
        if (image_gc) XFreeGC(d, image_gc);
        image_gc = nullptr;
        if (image_drawingArea) XtRemoveCallback(image_drawingArea, XmNdestroyCallback, image_dA_destroyCallback, nullptr);
        if (shell) XtDestroyWidget(shell);
        XSync(d, False);
        shell = imageWindow = image_drawingArea = image_shell = nullptr;
        image_win = 0;
        image_drawable = 0;
        pixmap_width = pixmap_height = 0;
        image_in_pixmap = 0;
        image_loaded = 0;
        last_width = last_height = 0;
    }

    // A w x h image of 100 x colour(x, y), shown in that colour at contrast
    // 0..6300, with its buffers and pixmap as a load leaves them.
    template <class Colour>
    void load_colours(int w, int h, Colour colour, int fit)
    {
        image_nx = w;
        image_ny = h;
        ASSERT_EQ(alloc_idata(int64_t(image_nx) * image_ny), 1);
        for (int y = 0; y < image_ny; y++)
            for (int x = 0; x < image_nx; x++) main_image.Idata[int64_t(y) * image_nx + x] = 100 * colour(x, y);
        contrast_min = 0;
        contrast_max = 6300;
        data_min = 0;
        data_max = 6300;
        main_image.total_pixels_x = image_nx;
        main_image.total_pixels_y = image_ny;
        ASSERT_EQ(alloc_zoom_buffers(image_nx, image_ny, fit), 1);
        if (!create_image_pixmap()) image_drawable = image_win;
        image_loaded = 1;
    }
    // Column x in colour x.
    void load_ramp()
    {
        load_colours(image_w, image_h, [](int x, int) { return x; }, 0);
    }
    // A frame whose colours tell where a pixel lies: the quadrant in steps of
    // 8 colours, the position within it by (x + 3 y) mod 8.
    static int pattern_colour(int x, int y, int w, int h)
    {
        int quadrant = (x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0);
        return 8 * (quadrant + 1) + (x + 3 * y) % 8;
    }
    void load_pattern(int w, int h)
    {
        load_colours(w, h, [w, h](int x, int y) { return pattern_colour(x, y, w, h); }, auto_scale);
    }

    // The part of the drawing area that the window shows (the area sits at -1, -1).
    std::vector<unsigned long> visible_area()
    {
        return read_back(image_win, 1, 1, image_window_width - 2, image_window_height - 2);
    }
    unsigned long at(const std::vector<unsigned long>& area, int x, int y)
    {
        return area[size_t(y - 1) * size_t(image_window_width - 2) + size_t(x - 1)];
    }
};

TEST_F(XImageWindow, WidgetTreeAndResources)
{
    create_image_window(make_shell(300, 200));
    ASSERT_NE(imageWindow, nullptr);
    ASSERT_NE(image_drawingArea, nullptr);
    EXPECT_STREQ(XtName(imageWindow), "imageWindow");
    EXPECT_STREQ(XtName(image_drawingArea), "image_drawingArea");
    EXPECT_TRUE(XmIsBulletinBoard(imageWindow));
    EXPECT_TRUE(XmIsDrawingArea(image_drawingArea));
    EXPECT_EQ(XtParent(imageWindow), shell);
    EXPECT_EQ(XtParent(image_drawingArea), imageWindow);
    EXPECT_FALSE(XtIsManaged(imageWindow));  // start-up manages it
    EXPECT_TRUE(XtIsManaged(image_drawingArea));
    for (String name : {XmNdestroyCallback, XmNresizeCallback, XmNexposeCallback})
        EXPECT_EQ(XtHasCallbacks(image_drawingArea, name), XtCallbackHasSome) << name;

    Dimension shadow = 0, margin_w = 9, margin_h = 9, width = 0;
    unsigned char policy = 0;
    Boolean default_position = True, no_resize = True;
    Pixel background = 0, foreground = 0, border = 0;
    XtVaGetValues(imageWindow, XmNshadowThickness, &shadow, XmNmarginWidth, &margin_w, XmNmarginHeight, &margin_h,
                  XmNresizePolicy, &policy, XmNdefaultPosition, &default_position, XmNnoResize, &no_resize,
                  XmNbackground, &background, XmNforeground, &foreground, XmNborderColor, &border, XmNwidth, &width,
                  nullptr);
    EXPECT_EQ(shadow, 3);
    EXPECT_EQ(margin_w, 0);
    EXPECT_EQ(margin_h, 0);
    EXPECT_EQ(policy, XmRESIZE_ANY);
    EXPECT_FALSE(default_position);
    EXPECT_FALSE(no_resize);
    EXPECT_EQ(background, white_pixel);
    EXPECT_EQ(foreground, black_pixel);
    EXPECT_EQ(border, black_pixel);
    EXPECT_EQ(width, 5400);

    Dimension border_width = 9;
    XtVaGetValues(image_drawingArea, XmNbackground, &background, XmNborderColor, &border, XmNborderWidth,
                  &border_width, XmNresizePolicy, &policy, XmNwidth, &width, nullptr);
    EXPECT_EQ(background, white_pixel);
    EXPECT_EQ(border, black_pixel);
    EXPECT_EQ(border_width, 0);
    EXPECT_EQ(policy, XmRESIZE_ANY);
    EXPECT_EQ(width, 5400);

    EXPECT_EQ(find_shell(image_drawingArea), shell);
    EXPECT_EQ(find_shell(shell), shell);
    EXPECT_EQ(find_shell(nullptr), nullptr);

    set_image_window_title("frame_0001.img");
    String title = nullptr, icon_name = nullptr;
    XtVaGetValues(shell, XmNtitle, &title, XmNiconName, &icon_name, nullptr);
    EXPECT_STREQ(title, "frame_0001.img");
    EXPECT_STREQ(icon_name, "frame_0001.img");
    set_image_window_border(1);
    XtVaGetValues(image_drawingArea, XmNborderWidth, &border_width, nullptr);
    EXPECT_EQ(border_width, 1);
}

// The window's place: near the right edge of the screen, shifted by the
// "-win_pos_delta" options, in steps of 3; none with "-no_default_win_pos".
TEST_F(XImageWindow, PositionArguments)
{
    make_shell(300, 200);
    private_colormap = 0;
    const struct {
        int screen, dx, dy, no_position;
        int x, y;
    } cases[] = {
        {1920, 0, 0, 0, 96, 93},         // 3 x (96 / 3), 3 x (95 / 3)
        {1920, -200, 10, 0, -102, 105},  // -104 / 3 truncates toward zero to -34
        {1280, 0, -200, 0, -543, -105},  // -544 / 3 is -181; -105 / 3 is -35
        {1920, 0, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.dx << " " << c.dy << " " << c.no_position);
        screen_width = c.screen;
        win_pos_delta_x = c.dx;
        win_pos_delta_y = c.dy;
        no_default_win_pos = c.no_position;
        Arg args[image_window_arg_capacity];
        int n = image_window_args(shell, args);
        std::vector<std::string> names;
        for (int i = 0; i < n; i++) names.emplace_back(args[i].name);
        std::vector<std::string> expected;
        if (visual != default_visual) expected = {XmNdepth, XmNvisual, XmNcolormap};
        for (const char* name : {XmNbackground, XmNborderColor, XmNforeground, XmNshadowThickness, XmNmarginWidth,
                                 XmNmarginHeight, XmNdefaultPosition, XmNresizePolicy, XmNnoResize})
            expected.emplace_back(name);
        if (!c.no_position) {
            expected.emplace_back(XmNx);
            expected.emplace_back(XmNy);
            EXPECT_EQ(int(args[n - 4].value), c.x);
            EXPECT_EQ(int(args[n - 3].value), c.y);
        }
        expected.emplace_back(XmNwidth);
        expected.emplace_back(XmNheight);
        EXPECT_EQ(names, expected);
    }
    no_default_win_pos = 1;  // the drawing area sits at 0, 0 whatever the options
    Arg args[image_window_arg_capacity];
    int n = image_drawing_area_args(shell, args);
    int found = 0;
    for (int i = 0; i < n; i++)
        if (!std::strcmp(args[i].name, XmNx) || !std::strcmp(args[i].name, XmNy)) {
            EXPECT_EQ(args[i].value, 0);
            found++;
        }
    EXPECT_EQ(found, 2);
}

// Before the first image a resize keeps the size, remakes the pixmap and shows
// the lowest colour; it does not try to show a picture, even when a raw image
// size is already known from the options.
TEST_F(XImageWindow, ResizeFollowsTheWindowBeforeAnyImage)
{
    image_nx = image_ny = 64;
    show_image_window(300, 200);
    EXPECT_EQ(image_window_width, 300);
    EXPECT_EQ(image_window_height, 200);
    XtVaSetValues(shell, XmNwidth, 360, XmNheight, 240, nullptr);
    ASSERT_TRUE(pump([] { return image_window_width == 360 && image_window_height == 240; }))
        << image_window_width << " x " << image_window_height;
    EXPECT_EQ(image_loaded, 0);
    ASSERT_NE(image_pixmap, 0u);
    EXPECT_EQ(pixmap_width, 360);
    EXPECT_EQ(pixmap_height, 240);
    EXPECT_EQ(image_drawable, Drawable(image_pixmap));
    XSync(d, False);
    EXPECT_EQ(pixel_at(image_win, 10, 10), color_table[0].pixel);
    EXPECT_EQ(pixel_at(image_win, 350, 230), color_table[0].pixel);
}

// After an image, a resize shows it again in the new window.
TEST_F(XImageWindow, ResizeRedrawsTheImage)
{
    auto_scale = 0;
    scale_factor = 1.0;
    beam_x_px = beam_y_px = -1000;  // no cross on the picture
    show_image_window(300, 200);
    load_ramp();
    redraw_image();
    XtVaSetValues(shell, XmNwidth, 420, XmNheight, 260, nullptr);
    ASSERT_TRUE(pump([] { return image_window_width == 420 && pixmap_width == 420; }));
    EXPECT_EQ(image_xoff, (420 - image_w) / 2);
    for (int x : {0, 17, 63})
        EXPECT_TRUE(pump([&] { return pixel_at(image_win, image_xoff + x, image_yoff + 2) == color_table[x].pixel; }))
            << x;

    // Other structure events (the window mapped) resize buffers and pixmap but do not redraw.
    image_xoff = -5;
    XEvent mapped = {};
    mapped.type = MapNotify;
    Boolean go_on = True;
    imageWindow_resizeCallback(imageWindow, nullptr, &mapped, &go_on);
    EXPECT_EQ(image_xoff, -5);
    XEvent configured = {};
    configured.type = ConfigureNotify;
    imageWindow_resizeCallback(imageWindow, nullptr, &configured, &go_on);
    EXPECT_EQ(image_xoff, (420 - image_w) / 2);
}

TEST_F(XImageWindow, IconifiedWhileUnmapped)
{
    show_image_window(300, 200);
    image_iconified = 0;
    XtUnmapWidget(shell);
    EXPECT_TRUE(pump([] { return image_iconified == 1; }));
    XtMapWidget(shell);
    EXPECT_TRUE(pump([] { return image_iconified == 0; }));
}

// Drawing straight into the window: only the last expose of a series redraws.
TEST_F(XImageWindow, OnlyTheLastExposeOfASeriesRedraws)
{
    nopixmap = 1;
    auto_scale = 0;
    scale_factor = 1.0;
    show_image_window(300, 200);
    load_ramp();
    ASSERT_EQ(image_in_pixmap, 0);
    redraw_image();
    int x = image_xoff + 30, y = image_yoff + 5;
    ASSERT_EQ(pixel_at(image_win, x, y), color_table[30].pixel);
    XSetForeground(d, image_gc, red_pixel);
    XFillRectangle(d, image_win, image_gc, 0, 0, 300, 200);
    XEvent expose = {};
    expose.type = Expose;
    expose.xexpose.window = image_win;
    expose.xexpose.count = 2;
    Boolean go_on = True;
    i_expose_func(image_drawingArea, nullptr, &expose, &go_on);
    EXPECT_EQ(pixel_at(image_win, x, y), red_pixel);
    expose.xexpose.count = 0;
    i_expose_func(image_drawingArea, nullptr, &expose, &go_on);
    EXPECT_EQ(pixel_at(image_win, x, y), color_table[30].pixel);
}

// The cross is drawn on the beam pixel in red (dashed with white from scale 1
// on) and taken away again pixel for pixel, with and without the background
// pixmap; moving it leaves one cross.
TEST_F(XImageWindow, BeamCrossDrawnAndTakenAway)
{
    const struct {
        double scale;
        int cx, cy, size;  // centre in picture pixels, arm length
        bool dashed;
    } cases[] = {
        {0.5, 10, 4, 13, false},  // pixel (20, 8) starts at (10, 4)
        {1.0, 20, 8, 25, true},   // the beam pixel itself
        {2.0, 41, 17, 51, true},  // the middle of its 2 x 2 cell
    };
    for (int without_pixmap : {0, 1})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "scale " << c.scale << (without_pixmap ? " -nopixmap" : " pixmap"));
            nopixmap = without_pixmap;
            auto_scale = 0;
            smooth_mode = 0;
            scale_factor = c.scale;
            show_image_window(300, 200);
            load_ramp();
            beam_x_px = beam_y_px = -1000;  // off the window: a clean picture
            redraw_image();
            std::vector<unsigned long> clean = visible_area();

            beam_x_px = 20.4;
            beam_y_px = 8.5;  // rounds to the even 8
            draw_beam_center(1);
            std::vector<unsigned long> shown = visible_area();
            int cx = image_xoff + c.cx, cy = image_yoff + c.cy, half = c.size / 2;
            for (int i = 0; i < c.size; i++) {
                unsigned long colour = !c.dashed || (i / 5) % 2 == 0 ? red_pixel : white_pixel;
                EXPECT_EQ(at(shown, cx - half + i, cy), colour) << "horizontal " << i;
                EXPECT_EQ(at(shown, cx, cy - half + i), colour) << "vertical " << i;
            }
            EXPECT_EQ(at(shown, cx - half - 1, cy), at(clean, cx - half - 1, cy));
            EXPECT_EQ(at(shown, cx + 1, cy + 1), at(clean, cx + 1, cy + 1));

            beam_x_px = 40;
            beam_y_px = 3;
            draw_beam_center(1);
            shown = visible_area();
            for (int i = 0; i < c.size; i++) {
                EXPECT_EQ(at(shown, cx - half + i, cy), at(clean, cx - half + i, cy)) << "old horizontal " << i;
                EXPECT_EQ(at(shown, cx, cy - half + i), at(clean, cx, cy - half + i)) << "old vertical " << i;
            }
            beam_x_px = beam_y_px = -1000;
            draw_beam_center(1);
            EXPECT_TRUE(visible_area() == clean);
            destroy_image_window();
        }
}

// The Magnify cross follows the beam centre in the Pixels view, drawn as the
// outline of arms one cell thick, and is repainted from the window's picture;
// the 3-D view gets none.
TEST_F(XImageWindow, MagnifyCross)
{
    show_image_window(300, 200);  // a managed widget to stand for the Magnify window
    magnifyWindow = imageWindow;
    magnify_win = make_window(300, 200);
    Pixmap picture = XCreatePixmap(d, magnify_win, 300, 200, unsigned(depth));
    magnify_gc = XCreateGC(d, magnify_win, 0, nullptr);
    for (int x = 0; x < 300; x += 10) {
        XSetForeground(d, magnify_gc, color_table[x / 10 % 2 ? 3 : 9].pixel);
        XFillRectangle(d, picture, magnify_gc, x, 0, 10, 200);
    }
    XSetWindowBackgroundPixmap(d, magnify_win, picture);
    XClearWindow(d, magnify_win);
    XSetTile(d, magnify_gc, picture);
    std::vector<unsigned long> clean = read_back(magnify_win, 0, 0, 300, 200);
    auto pixel = [](const std::vector<unsigned long>& v, int x, int y) { return v[size_t(y) * 300 + size_t(x)]; };

    magnification = 8;
    mag_width = 300;  // 39 x 25 cells about pixel (20, 8)
    mag_height = 200;
    mag_xc = 20;
    mag_yc = 8;
    beam_x_px = 20;
    beam_y_px = 8;
    magnify_mode = 4;
    draw_beam_center(0);
    EXPECT_TRUE(read_back(magnify_win, 0, 0, 300, 200) == clean);

    magnify_mode = 3;
    draw_beam_center(0);  // the beam pixel's middle, (150, 100), less one
    std::vector<unsigned long> shown = read_back(magnify_win, 0, 0, 300, 200);
    EXPECT_EQ(pixel(shown, 60, 95), red_pixel);   // top edge of the left arm, y - 4
    EXPECT_EQ(pixel(shown, 60, 103), red_pixel);  // its bottom edge, y + 4
    EXPECT_EQ(pixel(shown, 49, 99), red_pixel);   // its end, x - 100
    EXPECT_EQ(pixel(shown, 149, 0), pixel(clean, 149, 0));  // the upper arm ends at y - 100, above the window
    EXPECT_EQ(pixel(shown, 153, 20), red_pixel);  // right edge of the upper arm
    EXPECT_EQ(pixel(shown, 60, 99), pixel(clean, 60, 99));  // inside the outline
    EXPECT_EQ(pixel(shown, 48, 99), pixel(clean, 48, 99));

    draw_mag_cross(magnify_win, magnify_gc, 0, 0, 0);
    EXPECT_TRUE(read_back(magnify_win, 0, 0, 300, 200) == clean);

    magnification = 2;  // thinner than 3: two plain lines
    draw_mag_cross(magnify_win, magnify_gc, 100, 50, 1);
    shown = read_back(magnify_win, 0, 0, 300, 200);
    EXPECT_EQ(pixel(shown, 100 - 25, 50), red_pixel);
    EXPECT_EQ(pixel(shown, 100, 50 + 25), red_pixel);
    EXPECT_EQ(pixel(shown, 100 + 1, 50 + 1), pixel(clean, 101, 51));
    draw_mag_cross(magnify_win, magnify_gc, 0, 0, 0);
    EXPECT_TRUE(read_back(magnify_win, 0, 0, 300, 200) == clean);

    XFreeGC(d, magnify_gc);
    XFreePixmap(d, picture);
    XDestroyWindow(d, magnify_win);
    magnify_gc = nullptr;
    magnify_win = 0;
    magnifyWindow = nullptr;
    magnify_mode = 3;
    magnification = 8;
    mag_width = mag_height = mag_xc = mag_yc = 0;
}

// Frames larger than the window: the drawing area takes the size of its pixmap
// (the picture shown + 2, at least the window; the window at the fit scale) and is centred, so the window shows the
// middle of the picture at a fixed scale and the whole picture at the fit
// scale; the pixel under every window point inside the picture is the one the
// coordinate conversions name.
TEST_F(XImageWindow, FramesLargerThanTheWindowAreShownWhole)
{
    const struct {
        int window_w, window_h, w, h;
        double scale;  // 0: fit the window
    } cases[] = {
        {300, 200, 700, 500, 1.0},  {300, 200, 700, 500, 0.5}, {300, 200, 1100, 300, 0.25},
        {300, 200, 300, 900, 1.0},  {300, 200, 700, 500, 0},   {300, 200, 240, 900, 0},
        {300, 200, 1200, 200, 0},   {1800, 1800, 4096, 4096, 1.0},
    };
    beam_x_px = beam_y_px = -1000;  // no cross on the picture
    smooth_mode = 0;                // plain nearest-neighbour shrinks: every colour is a frame pixel's
    for (int without_pixmap : {0, 1})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << (c.scale ? c.scale : -1.0)
                                            << (without_pixmap ? " -nopixmap" : " pixmap"));
            nopixmap = without_pixmap;
            auto_scale = c.scale == 0;
            scale_factor = c.scale;
            show_image_window(c.window_w, c.window_h);
            load_pattern(c.w, c.h);
            // As a load shows a new image: data prepared for the scale, then displayed.
            testing::internal::CaptureStderr();
            if (readonly_colormap) scale_image_truecolor();
            else redraw_image();
            display_main_image();
            testing::internal::GetCapturedStderr();
            set_image_window_border(1);  // the loader's default border, drawn around the area
            // Straight into the window, the parts the move uncovered are drawn by the expose handler.
            for (int round = 0; round < 5; round++) pump([] { return true; });

            // The area is as large as its pixmap and centred in the window: the
            // window's size at the fit scale; else the picture shown (zoomed
            // out the zoomed frame, zoomed in the frame) and its border, when
            // that is larger than the window.
            auto area_side = [&](int frame, int window) {
                if (c.scale == 0) return window;
                int shown = c.scale < 1 ? int(std::lrint(float(frame) * float(c.scale))) : frame;
                return std::max(shown + 2, window);
            };
            int area_w = area_side(c.w, c.window_w), area_h = area_side(c.h, c.window_h);
            Window root;
            int ax = 0, ay = 0;
            unsigned aw = 0, ah = 0, border = 0, area_depth = 0;
            XSync(d, False);
            ASSERT_TRUE(XGetGeometry(d, image_win, &root, &ax, &ay, &aw, &ah, &border, &area_depth));
            EXPECT_EQ(int(aw), area_w);
            EXPECT_EQ(int(ah), area_h);
            EXPECT_EQ(border, 1u);
            EXPECT_EQ(ax, (c.window_w - area_w) / 2 - 1);
            EXPECT_EQ(ay, (c.window_h - area_h) / 2 - 1);
            EXPECT_EQ(ax, image_area_x);
            EXPECT_EQ(ay, image_area_y);
            ax += int(border), ay += int(border);  // where the area's own pixels begin

            // The picture's place in the window; at the fit scale it lies wholly inside.
            int left = ax + image_xoff, top_edge = ay + image_yoff;
            if (c.scale == 0) {
                EXPECT_GE(left, 0);
                EXPECT_GE(top_edge, 0);
                EXPECT_LE(left + zoom_width, c.window_w);
                EXPECT_LE(top_edge + zoom_height, c.window_h);
            }
            std::vector<unsigned long> shown = read_back(XtWindow(imageWindow), 0, 0, c.window_w, c.window_h);
            double s = scale_factor;
            int tolerance = int(std::ceil(1 / s));  // a display pixel stands for up to 1/s frame pixels
            int checked = 0;
            for (int wy = 0; wy < c.window_h; wy += 5)
                for (int wx = 0; wx < c.window_w; wx += 5) {
                    int jx = wx - left, jy = wy - top_edge;  // position in the picture
                    unsigned long here = shown[size_t(wy) * c.window_w + wx];
                    if (jx < 0 || jy < 0 || jx >= zoom_width || jy >= zoom_height) {
                        ASSERT_EQ(here, color_table[0].pixel) << "outside the picture at " << wx << "," << wy;
                        continue;
                    }
                    int px = 0, py = 0;
                    screen_to_pixel(wx - ax, wy - ay, &px, &py);
                    ASSERT_TRUE(px >= 0 && py >= 0 && px < c.w && py < c.h) << px << "," << py;
                    if (s >= 1.0 || s == 0.5 || s == 0.25) {
                        // Whole steps: the pixel shown is the one named or, where a window
                        // point lies half-way between two pixel centres (rounded to the
                        // even one), its neighbour.
                        bool named = false;
                        for (int dy : {0, 1})
                            for (int dx : {0, 1})
                                named |= px + dx < c.w && py + dy < c.h &&
                                         here == color_table[pattern_colour(px + dx, py + dy, c.w, c.h)].pixel;
                        ASSERT_TRUE(named) << "window " << wx << "," << wy << " pixel " << px << "," << py;
                    } else {
                        int quadrant_colour = pattern_colour(px, py, c.w, c.h) & ~7;
                        bool near_middle = std::abs(px - c.w / 2) <= tolerance || std::abs(py - c.h / 2) <= tolerance;
                        bool same_quadrant = false;
                        for (int k = 0; k < 8; k++) same_quadrant |= here == color_table[quadrant_colour + k].pixel;
                        if (!near_middle) {
                            ASSERT_TRUE(same_quadrant) << "window " << wx << "," << wy;
                        }
                    }
                    checked++;
                }
            EXPECT_GT(checked, 100);

            // The pointer at the picture's corners is over the frame's corners.
            if (c.scale == 0) {
                int px = 0, py = 0;
                screen_to_pixel(image_xoff, image_yoff, &px, &py);
                EXPECT_EQ(px, 0);
                EXPECT_EQ(py, 0);
                screen_to_pixel(image_xoff + zoom_width - 1, image_yoff + zoom_height - 1, &px, &py);
                EXPECT_NEAR(px, c.w - 1, tolerance);
                EXPECT_NEAR(py, c.h - 1, tolerance);
            }
            destroy_image_window();
        }
}

}  // namespace
