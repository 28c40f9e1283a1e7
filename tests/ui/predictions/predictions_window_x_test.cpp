// The Predictions window built in this process on the server of $DISPLAY:
// its widget tree (names, classes, parents, order, geometry, texts, states),
// its default place, and its callbacks driven through the toolkit: the arrow
// steppers, the picking radio, the Spot Info units and fields, and the Show
// Predictions toggle.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "core/window_start.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "tests/peaks/peak_support.h"
#include "ui/predictions/predictions_window.h"
#include "ui/predictions/spot_actions.h"
#include "ui/predictions/state.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/text_fields.h"

namespace {

// Fixture for the tests that build the window in this process. Its settings live in globals, so
// they are reset both before and after each test, and no test sees what another one typed, loaded
// or switched. build() is left to the test, so that settings the window depends on can be set
// first.
class XPredictionsWindow : public xtest::toolkit_session {
protected:
    // Null until build(). TearDown destroys the window only when this is set, so a test that
    // destroys it itself must set it back to null.
    Widget board = nullptr;
    void SetUp() override
    {
        toolkit_session::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before anything else is touched.
        if (IsSkipped()) return;
        plain_dialog_options();
        reset_predictions_window_state();
        reset_prediction_settings();
    }
    void TearDown() override
    {
        // The board's parent is the dialog shell made along with it. Destroying the shell takes
        // the board and every widget below it too.
        if (board) XtDestroyWidget(XtParent(board));
        reset_predictions_window_state();
        reset_peaks_state();
        reset_prediction_settings();
        toolkit_session::TearDown();
    }
    void build() { board = create_predictions_window(shell); }

    // The widget of the name under the board, or null.
    Widget named(const char* name) { return XtNameToWidget(board, (std::string("*") + name).c_str()); }
    // XmTextFieldGetString hands out an allocated copy, so it is freed once the std::string holds
    // the text.
    static std::string text_of(Widget field)
    {
        char* t = XmTextFieldGetString(field);
        std::string s = t ? t : "";
        XtFree(t);
        return s;
    }
    // Runs the widget's callbacks of that kind directly, with no X event and null call data.
    // Nothing else of a real click happens: in particular a toggle keeps the state it had, and a
    // test that needs another state must set it. An unknown name fails the test but returns from
    // press() only.
    void press(const char* name, const char* callback)
    {
        Widget w = named(name);
        ASSERT_NE(w, nullptr) << name;
        XtCallCallbacks(w, callback, nullptr);
    }
};

using xtest::geometry_of;

// The label as plain text. For a compound string XtVaGetValues returns a copy that the caller
// owns, hence the XmStringFree.
std::string label_of(Widget w)
{
    XmString s = nullptr;
    XtVaGetValues(w, XmNlabelString, &s, nullptr);
    char text[256] = "";
    if (s) label_text_of_xmstring(s, text, sizeof text);
    XmStringFree(s);
    return text;
}

// The small integer kept in the widget's user data pointer; the cast goes through intptr_t, which
// has the width of a pointer. A widget with no user data gives 0 as well, so an expected 0 can't
// tell "set to 0" from "never set".
long user_data(Widget w)
{
    XtPointer p = nullptr;
    XtVaGetValues(w, XmNuserData, &p, nullptr);
    return long(reinterpret_cast<intptr_t>(p));
}

// Every widget in creation order, depth first as the builder makes them.
void walk(Widget w, std::vector<Widget>& out)
{
    out.push_back(w);
    if (!XtIsComposite(w)) return;
    // XtVaGetValues gives the address of the composite's own child array, not a copy: it must not
    // be freed.
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; i++) walk(children[i], out);
}

// Compares the built tree with a table, row by row, in the order walk() yields it: each parent
// first, then its children as created. A widget added to the window therefore needs its row at the
// same place in the table. The 46 of the name are the 45 rows and the dialog shell.
TEST_F(XPredictionsWindow, FortySixWidgetsWithTheirPlacesTextsAndStates)
{
    build();
    ASSERT_EQ(board, predWindow);
    Widget sh = XtParent(board);
    EXPECT_STREQ(XtName(sh), "qelmPred");
    EXPECT_TRUE(XtIsSubclass(sh, xmDialogShellWidgetClass));
    char* title = nullptr;
    XtVaGetValues(sh, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Qelm Predictions");
    // A dialog shell pops up when its child is managed, so an unmanaged board means that building
    // the window does not show it yet.
    EXPECT_FALSE(XtIsManaged(board));
    xtest::widget_geometry b = geometry_of(board);
    EXPECT_EQ(b.w, 969);
    EXPECT_EQ(b.h, 2028);

    // Stands for the widget class looked for in the loop below; "frame" is a bulletin board and
    // "radio" a RowColumn.
    enum { label, frame, arrow, field, toggle, radio, button };
    constexpr int N = -1;  // not checked: laid out by a radio box
    struct row {
        const char* name;
        int kind;
        const char* parent;
        const char* text;
        int x, y, w, h;
        long data;  // N: none
        int set;    // toggles: 1 on, 0 off
        // Address of the global that must point at this widget, null when there is none to check.
        Widget* stored;
    } rows[] = {
        {"predWindow", frame, "qelmPred", nullptr, N, N, 969, 2028, N, N, &predWindow},
        {"label57", label, "predWindow", "Spot Info", 387, 1380, 195, 66, N, N, nullptr},
        {"label56", label, "predWindow", "Manual Peak Picking", 273, 930, 420, 66, N, N, nullptr},
        {"label55", label, "predWindow", "Automatic Peak Search", 240, 90, 486, 66, N, N, nullptr},
        {"bulletinBoard10", frame, "predWindow", nullptr, 90, 120, 792, 780, N, N, nullptr},
        {"arrowButton11", arrow, "bulletinBoard10", nullptr, 678, 234, 66, 66, 1, N, nullptr},
        {"arrowButton10", arrow, "bulletinBoard10", nullptr, 600, 234, 66, 66, 0, N, nullptr},
        {"textField_dps_minspacing", field, "bulletinBoard10", nullptr, 420, 234, 150, 69, 1, N,
         &textField_dps_minspacing},
        {"ignoreIcetoggleButton", toggle, "bulletinBoard10", "", 420, 330, 150, 60, N, 0, &ignoreIcetoggleButton},
        {"fastpeaksearchtoggleButton", toggle, "bulletinBoard10", "", 420, 420, 150, 60, N, 1,
         &fastpeaksearchtoggleButton},
        {"label62", label, "bulletinBoard10", "Fast Peak Search:", 30, 420, 375, 66, N, N, nullptr},
        {"avoidzeropixeltoggleButton", toggle, "bulletinBoard10", "", 420, 510, 150, 60, N, 1,
         &avoidzeropixeltoggleButton},
        {"label63", label, "bulletinBoard10", "Avoid Zero Pixels:", 30, 510, 375, 66, N, N, nullptr},
        {"label61", label, "bulletinBoard10", "Ignore Ice Rings:", 30, 330, 375, 66, N, N, nullptr},
        {"label60", label, "bulletinBoard10", "Min. Spot Spacing:", 30, 240, 375, 66, N, N, nullptr},
        {"label59", label, "bulletinBoard10", "Min. I/Sigma:", 30, 150, 375, 66, N, N, nullptr},
        {"label58", label, "bulletinBoard10", "Max. # of Spots:", 30, 60, 375, 66, N, N, nullptr},
        {"pushButton34", button, "bulletinBoard10", "Find Peaks", 240, 630, 300, 102, N, N, nullptr},
        {"arrowButton7", arrow, "bulletinBoard10", nullptr, 678, 144, 66, 66, 1, N, nullptr},
        {"arrowButton6", arrow, "bulletinBoard10", nullptr, 600, 144, 66, 66, 0, N, nullptr},
        {"arrowButton9", arrow, "bulletinBoard10", nullptr, 678, 54, 66, 66, 1, N, nullptr},
        {"arrowButton8", arrow, "bulletinBoard10", nullptr, 600, 54, 66, 66, 0, N, nullptr},
        {"textField_dps_isigma", field, "bulletinBoard10", nullptr, 420, 144, 150, 69, 1, N, &textField_dps_isigma},
        {"textField_dps_nspots", field, "bulletinBoard10", nullptr, 420, 54, 150, 69, 1, N, &textField_dps_nspots},
        {"bulletinBoard9", frame, "predWindow", nullptr, 90, 960, 792, 390, N, N, nullptr},
        {"savewindow_radioBox2", radio, "bulletinBoard9", nullptr, 60, 72, 369, 246, N, N, nullptr},
        {"toggle_savemagnify1", toggle, "savewindow_radioBox2", " Add Peaks", N, N, 369, N, 1, 0, nullptr},
        {"toggle_saveimage1", toggle, "savewindow_radioBox2", " Spot Info", N, N, 369, N, 3, 1, nullptr},
        {"toggle_saveline1", toggle, "savewindow_radioBox2", " Remove Peaks", N, N, 369, N, 2, 0, nullptr},
        {"spotInfo_bulletinBoard", frame, "predWindow", nullptr, 90, 1410, 780, 390, N, N, &spotInfo_bulletinBoard},
        {"l_textField", field, "spotInfo_bulletinBoard", nullptr, 585, 51, 105, 69, 3, N, &l_textField},
        {"label54", label, "spotInfo_bulletinBoard", "L:", 495, 51, 60, 66, N, N, nullptr},
        {"k_textField", field, "spotInfo_bulletinBoard", nullptr, 369, 51, 105, 69, 2, N, &k_textField},
        {"label53", label, "spotInfo_bulletinBoard", "K:", 279, 51, 60, 66, N, N, nullptr},
        {"h_textField", field, "spotInfo_bulletinBoard", nullptr, 150, 51, 105, 69, 1, N, &h_textField},
        {"label41", label, "spotInfo_bulletinBoard", "H:", 60, 51, 60, 66, N, N, nullptr},
        {"hkl_radioBox1", radio, "spotInfo_bulletinBoard", nullptr, 450, 189, 204, 135, N, N, nullptr},
        {"toggleButton27", toggle, "hkl_radioBox1", "mm", N, N, 204, N, 0, 1, nullptr},
        {"toggleButton28", toggle, "hkl_radioBox1", "pixels", N, N, 204, N, 1, 0, nullptr},
        {"hkl_x_textField", field, "spotInfo_bulletinBoard", nullptr, 150, 180, 210, 69, N, N, &hkl_x_textField},
        {"hkl_y_textField", field, "spotInfo_bulletinBoard", nullptr, 150, 270, 210, 69, N, N, &hkl_y_textField},
        {"label51", label, "spotInfo_bulletinBoard", "Y:", 60, 270, 60, 66, N, N, nullptr},
        {"label52", label, "spotInfo_bulletinBoard", "X:", 60, 180, 60, 66, N, N, nullptr},
        {"showPredtoggleButton", toggle, "predWindow", "Show Predictions", 90, 1890, 450, 60, N, 0,
         &showPredtoggleButton},
        {"pushButton29", button, "predWindow", "Close", 690, 1860, 165, 102, N, N, nullptr},
    };
    std::vector<Widget> made;
    walk(board, made);
    // Fatal, because the loop indexes rows by the position in made: one widget too many would read
    // past the table.
    ASSERT_EQ(made.size(), std::size(rows)) << "the board and its 44 widgets";
    for (size_t i = 0; i < made.size(); i++) {
        const row& r = rows[i];
        Widget w = made[i];
        EXPECT_STREQ(XtName(w), r.name) << i;
        EXPECT_STREQ(XtName(XtParent(w)), r.parent) << r.name;
        // Row 0 is the board, which stays unmanaged until the window is shown; everything under it
        // must be managed already.
        if (i > 0) {
            EXPECT_TRUE(XtIsManaged(w)) << r.name;
        }
        // The class is compared exactly. A subclass test would be too weak, as push buttons and
        // toggles are themselves subclasses of Label.
        WidgetClass want = r.kind == label    ? xmLabelWidgetClass
                           : r.kind == frame  ? xmBulletinBoardWidgetClass
                           : r.kind == arrow  ? xmArrowButtonWidgetClass
                           : r.kind == field  ? xmTextFieldWidgetClass
                           : r.kind == toggle ? xmToggleButtonWidgetClass
                           : r.kind == radio  ? xmRowColumnWidgetClass
                                              : xmPushButtonWidgetClass;
        EXPECT_EQ(XtClass(w), want) << r.name;
        xtest::widget_geometry g = geometry_of(w);
        if (r.x != N) {
            EXPECT_EQ(g.x, r.x) << r.name;
        }
        if (r.y != N) {
            EXPECT_EQ(g.y, r.y) << r.name;
        }
        if (r.w != N) {
            EXPECT_EQ(g.w, r.w) << r.name;
        }
        if (r.h != N) {
            EXPECT_EQ(g.h, r.h) << r.name;
        }
        // A null text is not checked, while "" demands an empty label, as for the three search
        // switches whose names stand in separate labels.
        if (r.text) {
            EXPECT_EQ(label_of(w), r.text) << r.name;
        }
        if (r.kind == field) {
            EXPECT_EQ(text_of(w), "") << r.name;
        }
        if (r.data != N) {
            EXPECT_EQ(user_data(w), r.data) << r.name;
        }
        if (r.set != N) {
            EXPECT_EQ(bool(XmToggleButtonGetState(w)), r.set == 1) << r.name;
        }
        if (r.stored) {
            EXPECT_EQ(*r.stored, w) << r.name;
        }
    }
    // Geometry and user data do not show which way an arrow points, so one pair is checked: 9, on
    // the right with user data 1, points down, and 8, with 0, points up.
    unsigned char direction = 0;
    XtVaGetValues(named("arrowButton9"), XmNarrowDirection, &direction, nullptr);
    EXPECT_EQ(direction, XmARROW_DOWN);
    XtVaGetValues(named("arrowButton8"), XmNarrowDirection, &direction, nullptr);
    EXPECT_EQ(direction, XmARROW_UP);
}

// Where the shown window lies on the root: x = 3 ((screen + dx - 2358) / 3),
// y = 3 ((dy + 795) / 3), truncating toward zero, then moved on where the
// 969 x 2028 window would stick out of the screen (scrolled below the
// Control window's top when it is taller than the screen).
TEST_F(XPredictionsWindow, DefaultPlace)
{
    // Worked through: 3840 - 2358 = 1482, already a multiple of 3. With dx 10, 1492 / 3 = 497
    // gives 1491, and dy -790 gives 5 / 3 = 1, so 3. On a height of 2160 the window at 795 would
    // end at 2823, so it moves up to 2160 - 2028 = 132. A width of 1920 gives x -438, off the
    // screen, and 3 is expected instead.
    const struct {
        int screen, height, dx, dy, x, y;
    } cases[] = {{3840, 2880, 0, 0, 1482, 795}, {3840, 2880, 10, -790, 1491, 3}, {3840, 2160, 0, 0, 1482, 132},
                 {1920, 1080, 0, 0, 3, 93},     {2300, 2000, 0, -800, 3, 3}};
    const int saved_height = screen_height;
    for (const auto& c : cases) {
        // The settings go in before build(), so that both the building and shown_place() work with
        // the values of this case.
        screen_width = c.screen;
        screen_height = c.height;
        win_pos_delta_x = c.dx;
        win_pos_delta_y = c.dy;
        build();
        int x = -1, y = -1;
        ASSERT_TRUE(shown_place(board, x, y));
        EXPECT_EQ(x, c.x) << c.screen << " " << c.dx;
        EXPECT_EQ(y, c.y) << c.dy;
        // Each case gets a window of its own. The null keeps TearDown from destroying the last one
        // a second time.
        XtDestroyWidget(XtParent(board));
        board = nullptr;
    }
    screen_height = saved_height;
}

TEST_F(XPredictionsWindow, ArrowsStepFromTheRememberedValues)
{
    // The steps run on one window and depend on their order, since each press starts from what the
    // earlier ones left behind. Typing 1000 and pressing down gives 832.00 only because 833 was
    // remembered from the row before; typing 50 gives 310, ten above the remembered 300.
    build();
    struct step {
        const char* arrow;
        Widget* field;
        const char* typed;  // null: the field as the last press left it
        const char* shown;
    } steps[] = {
        {"arrowButton8", &textField_dps_nspots, "300", "330"},
        {"arrowButton9", &textField_dps_nspots, nullptr, "300"},
        {"arrowButton8", &textField_dps_nspots, "50", "310"},  // 300 remembered
        {"arrowButton9", &textField_dps_nspots, "0", "1"},
        {"arrowButton6", &textField_dps_isigma, "5.00", "6.00"},
        {"arrowButton6", &textField_dps_isigma, "834", "1000.00"},
        {"arrowButton7", &textField_dps_isigma, nullptr, "833.00"},
        {"arrowButton7", &textField_dps_isigma, "1000", "832.00"},  // one below the remembered 833
        {"arrowButton10", &textField_dps_minspacing, "6", "7"},
        {"arrowButton11", &textField_dps_minspacing, "0", "0"},
        {"arrowButton10", &textField_dps_minspacing, "-3", "0"},  // refused: the spacing in force stays
    };
    for (const step& s : steps) {
        // Changes the text of the field alone. The remembered value stays, which is what lets the
        // table tell the two apart.
        if (s.typed) set_text_string(*s.field, s.typed);
        press(s.arrow, XmNactivateCallback);
        EXPECT_EQ(text_of(*s.field), s.shown) << s.arrow << " from " << (s.typed ? s.typed : "the last");
    }
    // The settings themselves must agree with the last value shown in each field: 1, 832.00 and 0.
    EXPECT_EQ(dps_nspots, 1);
    EXPECT_DOUBLE_EQ(dps_isigma, 832.0);
    EXPECT_EQ(dps_minspacing, 0);
}

TEST_F(XPredictionsWindow, PickingRadioSetsTheModeAndSaysIt)
{
    // The arm callback takes the mode from the user data of the toggle: 1 adds, 2 removes, 3
    // prints. Remove Peaks is pressed twice in a row to show that arming the mode already in force
    // announces it again.
    build();
    const struct {
        const char* toggle;
        int action;
        const char* said;
    } cases[] = {{"toggle_savemagnify1", 1, "Add Spots...\n"},
                 {"toggle_saveline1", 2, "Remove Spots...\n"},
                 {"toggle_saveline1", 2, "Remove Spots...\n"},
                 {"toggle_saveimage1", 3, "Print Spot Info...\n"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        press(c.toggle, XmNarmCallback);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(spot_action, c.action);
    }
    // 7 is none of the three modes. The callback must complain and leave the mode alone, so 3 from
    // the last case above still stands.
    XtVaSetValues(named("toggle_saveline1"), XmNuserData, XtPointer(7), nullptr);
    testing::internal::CaptureStderr();
    press("toggle_saveline1", XmNarmCallback);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "spotaction_armCb: Bad data\n");
    EXPECT_EQ(spot_action, 3);
}

// The Spot Info fields filled by a click, then converted between the units.
TEST_F(XPredictionsWindow, SpotInfoAndItsUnits)
{
    build();
    pixelsize = 0.1;
    scan_origin_mm = fast_scan_mm = 1;
    // The list is filled by hand: capacity must name the same number of entries as the calloc, and
    // count says that only the first one is in use.
    pred_list.items = static_cast<prediction_item*>(std::calloc(1024, sizeof(prediction_item)));
    pred_list.capacity = 1024;
    pred_list.items[0] = prediction_item{100.5f, 200.25f, 1, -2, 3, 0, 0};
    pred_list.count = 1;
    preds_shown = preds_loaded = 1;
    spot_action = 3;
    spot_xy_pixels = 1;
    // The click is half a pixel off in x and 1.25 in y, yet it hits. The fields then show the
    // spot's own position, 100.50 and 200.25, and not the place clicked.
    EXPECT_EQ(find_reflection(101, 199), 0);
    // All five fields in one string, parted by single spaces. When all are empty, just the four
    // separators remain, which is the "    " expected further down.
    const auto fields = [&] {
        return text_of(h_textField) + " " + text_of(k_textField) + " " + text_of(l_textField) + " " +
               text_of(hkl_x_textField) + " " + text_of(hkl_y_textField);
    };
    EXPECT_EQ(fields(), "1 -2 3 100.50 200.25");
    // "mm" while pixels are shown: pixels to millimetres, (p + 0.5) x 0.1.
    press("toggleButton27", XmNarmCallback);
    EXPECT_EQ(spot_xy_pixels, 0);
    // (100 + 0.5) x 0.1 = 10.05 and (200 + 0.5) x 0.1 = 20.05. Had the fraction of 100.50 been
    // kept, x would read 10.10.
    EXPECT_EQ(fields(), "1 -2 3 10.05 20.05") << "the whole pixels 100 and 200 as read";
    press("toggleButton27", XmNarmCallback);
    // A second conversion would have taken the 10 of 10.05 for pixels and shown 1.05.
    EXPECT_EQ(fields(), "1 -2 3 10.05 20.05") << "mm again changes nothing";
    press("toggleButton28", XmNarmCallback);
    EXPECT_EQ(spot_xy_pixels, 1);
    // Back again: 10.05 / 0.1 - 0.5 = 100. The fraction dropped on the way to millimetres does not
    // return, so the field reads 100 and not 100.50.
    EXPECT_EQ(fields(), "1 -2 3 100 200");
    // A click in millimetres, then one far from every spot empties the fields.
    press("toggleButton27", XmNarmCallback);
    // A new click reads the spot from the list again, fraction included. The expected text is
    // therefore worked out from 100.5 and 200.25, and not from the whole pixels the fields held
    // before.
    EXPECT_EQ(find_reflection(100, 200), 0);
    double x_mm = 0, y_mm = 0;
    pixel_to_scan_mm(100.5, 200.25, &x_mm, &y_mm);
    char mm[64];
    std::snprintf(mm, sizeof mm, "%1.2f %1.2f", x_mm, y_mm);
    EXPECT_EQ(fields(), std::string("1 -2 3 ") + mm);
    // The only spot is some 223 pixels away: a miss returns -1 and clears the indices along with
    // the position.
    EXPECT_EQ(find_reflection(300, 300), -1);
    EXPECT_EQ(fields(), "    ");
    // Empty fields hold no position: they stay empty in the other unit.
    press("toggleButton28", XmNarmCallback);
    EXPECT_EQ(spot_xy_pixels, 1);
    EXPECT_EQ(fields(), "    ");
}

TEST_F(XPredictionsWindow, ShowPredictionsToggle)
{
    build();
    // With an empty list the Load window is asked for and the display switched on.
    flip_predictions_display();
    EXPECT_EQ(preds_shown, 1);
    // The loaders' setter turns the toggle on without its callback.
    set_show_predictions_toggle();
    EXPECT_TRUE(XmToggleButtonGetState(showPredtoggleButton));
    EXPECT_EQ(preds_shown, 1);
    // Pressed while on: the display goes off.
    press("showPredtoggleButton", XmNarmCallback);
    // The arm callback goes by the state the toggle has before the press: on means switch off.
    EXPECT_EQ(preds_shown, 0);
    // Pressed while off with spots: on again.
    XmToggleButtonSetState(showPredtoggleButton, False, False);
    pred_list.items = static_cast<prediction_item*>(std::calloc(1024, sizeof(prediction_item)));
    pred_list.capacity = 1024;
    // One zeroed entry is enough: the list only has to be non-empty, so that the press finds spots
    // to show.
    pred_list.count = 1;
    press("showPredtoggleButton", XmNarmCallback);
    EXPECT_EQ(preds_shown, 1);
}

TEST_F(XPredictionsWindow, SwitchesFeedTheSearch)
{
    build();
    // Building the window must leave the switches in agreement with the toggles as first drawn:
    // fast search and zero avoidance on, ice rings off.
    EXPECT_EQ(window_search_switches.fast, 1);
    EXPECT_EQ(window_search_switches.avoid_zero_pixels, 1);
    EXPECT_EQ(window_search_switches.ignore_ice_rings, 0);
    // The last True makes Motif run the value-changed callbacks, as a click would. With False only
    // the look of the toggle would change and the search switches would not follow.
    XmToggleButtonSetState(ignoreIcetoggleButton, True, True);
    XmToggleButtonSetState(fastpeaksearchtoggleButton, False, True);
    EXPECT_EQ(window_search_switches.fast, 0);
    EXPECT_EQ(window_search_switches.avoid_zero_pixels, 1);
    EXPECT_EQ(window_search_switches.ignore_ice_rings, 1);
    XmToggleButtonSetState(avoidzeropixeltoggleButton, False, True);
    EXPECT_EQ(window_search_switches.avoid_zero_pixels, 0);
}

// Find Peaks waits for an image, then takes the fields as they stand (a
// spacing beyond the int range refuses the search, the largest int is
// taken), and loads what it wrote.
TEST_F(XPredictionsWindow, FindPeaksTakesTheFields)
{
    build();
    peak_test::scratch_dir dir;
    peak_test::search_settings({1, 1, 0});
    peak_test::image picture(40, 40, 100);
    picture.spot(20.2, 19.7, 5000, 1.0);
    // alloc_idata() is given a number of pixels, while memcpy below wants bytes, hence the sizeof
    // there. The image buffer must exist before the copy.
    ASSERT_EQ(alloc_idata(int64_t(picture.v.size())), 1);
    std::memcpy(main_image.Idata, picture.v.data(), picture.v.size() * sizeof(int32_t));
    image_nx = image_ny = 40;
    set_text_string(textField_dps_nspots, "0");
    set_text_string(textField_dps_isigma, "2");
    set_text_string(textField_dps_minspacing, "1e30");

    image_loaded = 0;
    press("pushButton34", XmNactivateCallback);
    EXPECT_TRUE(peak_test::read_text("peaks.file").empty()) << "no search before an image is shown";
    // The fields were not even read: the spacing is still 6 although "1e30" stands in its field.
    EXPECT_EQ(dps_minspacing, 6);

    image_loaded = 1;
    testing::internal::CaptureStderr();
    press("pushButton34", XmNactivateCallback);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Min. Spot Spacing \"1e30\" refused: a number from 0 to 2147483647. It stays 6.\n"),
              std::string::npos) << said;
    EXPECT_TRUE(peak_test::read_text("peaks.file").empty()) << "a refused field runs no search";
    // The refused text is replaced by the value in force, so the field never goes on showing a
    // spacing that is not used.
    EXPECT_EQ(text_of(textField_dps_minspacing), "6");
    // One refused field holds back the others too: the 0 typed for the number of spots has not
    // been taken.
    EXPECT_EQ(dps_nspots, 300);

    // The largest value accepted. Only this field is typed anew; the 0 spots and the I/sigma of 2
    // still stand in theirs and are taken by the next press.
    set_text_string(textField_dps_minspacing, "2147483647");
    testing::internal::CaptureStderr();
    press("pushButton34", XmNactivateCallback);
    said = testing::internal::GetCapturedStderr();
    // Put back before the checks, because a failing ASSERT leaves the test at once and later tests
    // would then find an image loaded.
    image_loaded = 0;
    image_nx = image_ny = 0;
    // A typed 0 is taken as it is, unlike the down arrow, which turns 0 into 1. It does not mean
    // "no spots" to the search, which still finds one.
    EXPECT_EQ(dps_nspots, 0);
    EXPECT_DOUBLE_EQ(dps_isigma, 2.0);
    EXPECT_EQ(dps_minspacing, INT_MAX);
    std::vector<peak_test::row_column> lines = peak_test::dps_lines(peak_test::read_text("peaks.file"));
    ASSERT_EQ(lines.size(), 1u);
    // The place of the spot drawn above, column 20.2 and row 19.7, must come back to within 0.2
    // pixel.
    EXPECT_NEAR(lines[0].column, 20.2, 0.2);
    EXPECT_NEAR(lines[0].row, 19.7, 0.2);
    // The order matters: the new list is loaded, which says "1 spots.", before the search reports
    // its peaks.
    EXPECT_NE(said.find("1 spots.\n1 Peaks\n"), std::string::npos) << said;
    // The press has also loaded the result and switched the display on, with the toggle following,
    // so no separate load is needed.
    EXPECT_EQ(pred_list.count, 1);
    EXPECT_EQ(preds_shown, 1);
    EXPECT_EQ(preds_loaded, 1);
    EXPECT_TRUE(XmToggleButtonGetState(showPredtoggleButton));
}

}  // namespace
