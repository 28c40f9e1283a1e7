// The Statistics and Line windows built in this process on the server of
// $DISPLAY: the widget tables (names, classes, order, geometry, which fields
// take typing), the default places, and Close and reopen keeping the text.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/raw_layout.h"
#include "core/window_start.h"
#include "ui/support/text_fields.h"
#include "ui/views/line_window.h"
#include "ui/views/magnify_state.h"
#include "ui/views/state.h"
#include "ui/views/statistics_window.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {

// Each test builds one window into board, and TearDown destroys it with its shell and clears the
// globals the window code filled in. The statistics code reads those globals to find its fields,
// and a null box field reads as 11, so a pointer left over from one test would change or break the
// next.
class XStatisticsWindow : public xtest::toolkit_session {
protected:
    Widget board = nullptr;
    void SetUp() override
    {
        toolkit_session::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it goes on with the setup.
        if (IsSkipped()) return;
        label_pixmap_mode = 0;
        saved_height = screen_height;
        // The expected places are worked out for a 1920 x 1080 screen, so the size is set here
        // whatever the server's real screen is.
        screen_width = 1920;
        screen_height = 1080;
        // Earlier in-process tests may leave their placement options behind.
        no_default_win_pos = win_pos_delta_x = win_pos_delta_y = 0;
    }
    void TearDown() override
    {
        // The board's parent is its dialog shell, and destroying the shell takes the board and all
        // its children along. The board is null when a test never built one or has already
        // destroyed it.
        if (board) XtDestroyWidget(XtParent(board));
        statWindow = lineWindow = line_drawingArea = nullptr;
        for (Widget* w : {&cmass_box_x, &cmass_box_y, &cmass_x_pixels, &cmass_y_pixels, &cmass_x_mm, &cmass_y_mm,
                          &stat_avg, &stat_sdev, &stat_min, &stat_max})
            *w = nullptr;
        screen_height = saved_height;
        toolkit_session::TearDown();
    }
    int saved_height = 0;
};

struct geometry {
    Position x = 0, y = 0;
    Dimension w = 0, h = 0;
};
geometry geometry_of(Widget w)
{
    geometry g;
    // XtVaGetValues writes each value through its pointer in the resource's own size, so these
    // must be Position and Dimension variables; an int would be only partly filled.
    XtVaGetValues(w, XmNx, &g.x, XmNy, &g.y, XmNwidth, &g.w, XmNheight, &g.h, nullptr);
    return g;
}

TEST_F(XStatisticsWindow, TwentyOneChildrenInOrderWithTheirGeometry)
{
    board = create_statistics_window(shell);
    ASSERT_EQ(board, statWindow);
    EXPECT_STREQ(XtName(board), "statWindow");
    EXPECT_FALSE(XtIsManaged(board));
    Widget sh = XtParent(board);
    EXPECT_STREQ(XtName(sh), "qelmStat");
    EXPECT_TRUE(XtIsSubclass(sh, xmDialogShellWidgetClass));
    char* title = nullptr;
    XtVaGetValues(sh, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Qelm Statistics");
    geometry b = geometry_of(board);
    EXPECT_EQ(b.w, 969);
    EXPECT_EQ(b.h, 858);

    // Both field and box are text fields; they differ in that only a box, one of the two size
    // entries, accepts typing.
    enum { field, box, label, button };
    struct row {
        const char* name;
        int kind;
        int x, y, w, h;
        // Address of the global that must point to this child, or null for the labels and the
        // button, which have none.
        Widget* stored;
    } rows[] = {
        {"cmass_y_mm", field, 600, 345, 174, 69, &cmass_y_mm},
        {"cmass_y_pixels", field, 600, 240, 174, 69, &cmass_y_pixels},
        {"label49", label, 780, 345, 150, 66, nullptr},
        {"label48", label, 780, 240, 150, 66, nullptr},
        {"cmass_x_mm", field, 405, 345, 174, 69, &cmass_x_mm},
        {"cmass_x_pixels", field, 405, 240, 174, 69, &cmass_x_pixels},
        {"stat_sdev", field, 405, 750, 264, 69, &stat_sdev},
        {"stat_avg", field, 405, 660, 264, 69, &stat_avg},
        {"label46", label, 30, 750, 360, 66, nullptr},
        {"label44", label, 30, 90, 360, 66, nullptr},
        {"cmass_box_x", box, 405, 90, 114, 69, &cmass_box_x},
        {"cmass_box_y", box, 600, 90, 114, 69, &cmass_box_y},
        {"label45", label, 780, 90, 150, 66, nullptr},
        {"label43", label, 534, 90, 45, 66, nullptr},
        {"label40", label, 30, 240, 360, 66, nullptr},
        {"pushButton31", button, 759, 714, 165, 102, nullptr},
        {"label42", label, 30, 660, 360, 66, nullptr},
        {"label47", label, 30, 480, 360, 66, nullptr},
        {"stat_min", field, 405, 480, 264, 69, &stat_min},
        {"label50", label, 30, 570, 360, 66, nullptr},
        {"stat_max", field, 405, 570, 264, 69, &stat_max},
    };
    WidgetList children = nullptr;
    Cardinal count = 0;
    // XmNchildren hands out the board's own array, not a copy, so it must not be freed. The count
    // is asserted before the loop because i also indexes rows.
    XtVaGetValues(board, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    ASSERT_EQ(count, 21u);
    for (Cardinal i = 0; i < count; i++) {
        const row& r = rows[i];
        Widget w = children[i];
        EXPECT_STREQ(XtName(w), r.name) << i;
        EXPECT_TRUE(XtIsManaged(w)) << r.name;
        WidgetClass want = r.kind == label ? xmLabelWidgetClass
                           : r.kind == button ? xmPushButtonWidgetClass
                                              : xmTextFieldWidgetClass;
        EXPECT_EQ(XtClass(w), want) << r.name;
        geometry g = geometry_of(w);
        EXPECT_EQ(g.x, r.x) << r.name;
        EXPECT_EQ(g.y, r.y) << r.name;
        EXPECT_EQ(g.w, r.w) << r.name;
        EXPECT_EQ(g.h, r.h) << r.name;
        if (r.stored) {
            EXPECT_EQ(*r.stored, w) << r.name;
        }
        if (r.kind == field || r.kind == box) {
            Boolean editable = False;
            XtVaGetValues(w, XmNeditable, &editable, nullptr);
            EXPECT_EQ(bool(editable), r.kind == box) << r.name;
        }
    }
}

// Where the shown window's shell lies on the root for a 1920 x 1080 screen:
// the specified places (-630, 1416) and (693, 2019) would put the Statistics
// window out of sight and the Line window below the screen, so both move on.
TEST_F(XStatisticsWindow, DefaultPlaces)
{
    // Both windows end at the bottom edge of the screen: 222 + 858 = 1080 and 627 + 453 = 1080.
    // For the Line window, x is 1920 - 1227 = 693, already a multiple of 3.
    const struct {
        Widget (*build)(Widget);
        int x, y;
    } cases[] = {{create_statistics_window, 3, 1080 - 858}, {create_line_window, (1920 - 1227) / 3 * 3, 1080 - 453}};
    for (const auto& c : cases) {
        board = c.build(shell);
        XtManageChild(board);
        Widget top = XtParent(board);
        // XtWindow is 0 until the shell is realised, so that is tested before the window is passed
        // on; the position is read only once the window is on screen.
        ASSERT_TRUE(pump([&] { return XtWindow(top) && viewable(XtWindow(top)); }));
        Window child;
        int x = -1, y = -1;
        // Translating the shell's own corner to the root gives its true place even when a window
        // manager has put it inside a frame.
        XTranslateCoordinates(d, XtWindow(top), DefaultRootWindow(d), 0, 0, &x, &y, &child);
        EXPECT_EQ(x, c.x) << XtName(board);
        EXPECT_EQ(y, c.y) << XtName(board);
        XtDestroyWidget(top);
        board = nullptr;
    }
}

TEST_F(XStatisticsWindow, CloseAndReopenKeepTheText)
{
    board = create_statistics_window(shell);
    XtManageChild(board);
    set_text_string(stat_avg, "123.45");
    set_text_int(cmass_box_x, 11);
    // Closing only unmanages the board; the widgets live on, which is why their text is still
    // there when it is managed again.
    statistics_close_activateCb(nullptr, nullptr, nullptr);
    EXPECT_FALSE(XtIsManaged(board));
    XtManageChild(board);
    // The returned string is a copy that the caller must release with XtFree.
    char* avg = XmTextFieldGetString(stat_avg);
    char* box = XmTextFieldGetString(cmass_box_x);
    EXPECT_STREQ(avg, "123.45");
    EXPECT_STREQ(box, "11");
    XtFree(avg);
    XtFree(box);
}

// A box field of 0 makes both the centre of mass and the box statistics use
// the magnified region, 123 x 121 image pixels here, whatever the size of the
// magnify box in image-window pixels (31 at scale 0.25).
TEST_F(XStatisticsWindow, ABoxFieldOfZeroTakesTheMagnifiedRegionForBoth)
{
    board = create_statistics_window(shell);
    XtManageChild(board);
    image_nx = image_ny = 200;
    magnifyWindow = board;  // a managed widget: the Magnify window counts as shown
    // The region covers x from 39 to 161 and y from 40 to 160, so it reaches 61 and 60 pixels
    // either side of (100, 100).
    mag_nx = 123, mag_ny = 121, mag_x0 = 100 - 61, mag_y0 = 100 - 60;
    mag_region_w = mag_region_h = 31;
    const struct {
        const char* width;
        const char* height;
        int dx, dy;  // the one bright pixel, from the point (100, 100)
    } cases[] = {{"0", "11", 40, 0}, {"11", "0", 0, -45}, {"-3", "0", -55, 30}, {"0", "0", 61, 60}};
    // Every bright pixel lies outside both an 11 x 11 box (95 to 105) and a 31 x 31 one (85 to
    // 115), but inside the region; the last case is its far corner, (161, 160). A zero in either
    // field is enough to switch both directions, even beside 11 or -3. With a smaller box the sum
    // would be 0, the centre would stay at the clicked point and the maximum would not be 1000.
    for (const auto& c : cases) {
        std::vector<int32_t> image(200 * 200, 0);
        image[size_t(100 + c.dy) * 200 + 100 + c.dx] = 1000;
        set_text_string(cmass_box_x, c.width);
        set_text_string(cmass_box_y, c.height);
        double cx = 0, cy = 0;
        statistics_centre_of_mass(image.data(), 100, 100, &cx, &cy);
        EXPECT_EQ(cx, 100 + c.dx) << c.dx << "," << c.dy;
        EXPECT_EQ(cy, 100 + c.dy) << c.dx << "," << c.dy;
        update_statistics(image.data(), 100, 100, 0);
        char* max = XmTextFieldGetString(stat_max);
        EXPECT_STREQ(max, "1000") << c.dx << "," << c.dy;
        XtFree(max);
    }
    // The board only stood in as the Magnify window, so the pointer is dropped before TearDown
    // destroys it.
    magnifyWindow = nullptr;
    mag_nx = mag_ny = mag_x0 = mag_y0 = 0;
    image_nx = image_ny = 0;
}

TEST_F(XStatisticsWindow, LineWindowTreeAndPlace)
{
    board = create_line_window(shell);
    ASSERT_EQ(board, lineWindow);
    EXPECT_STREQ(XtName(board), "lineWindow");
    EXPECT_FALSE(XtIsManaged(board));
    EXPECT_STREQ(XtName(XtParent(board)), "qelmLine");
    geometry b = geometry_of(board);
    EXPECT_EQ(b.w, 1203);
    EXPECT_EQ(b.h, 453);
    // Asserted, not just expected, because the lines below read from this widget.
    ASSERT_NE(line_drawingArea, nullptr);
    EXPECT_STREQ(XtName(line_drawingArea), "line_drawingArea");
    EXPECT_TRUE(XtIsSubclass(line_drawingArea, xmDrawingAreaWidgetClass));
    geometry a = geometry_of(line_drawingArea);
    EXPECT_EQ(a.w, 1200);
    EXPECT_EQ(a.h, 450);
}

}  // namespace
