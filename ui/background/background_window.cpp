/*
 * Builds the Background dialog and keeps its sections usable or dimmed to match the chosen mode
 * and source. create_background_window makes the shell and the form, then passes the form's work
 * area to two build functions, which describe most controls as small item records and hand them to
 * shared make_ helpers. Widgets needed later are kept in the globals of ui/background/state.h,
 * where the arm callbacks and Apply find them, so the builder has to finish before any of those
 * run. The callbacks defined here only change what the window shows; the correction itself happens
 * in Apply.
 */
#include "ui/background/background_window.h"

#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include "display/state.h"
#include "display/xstate.h"
#include "ui/background/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/field_callbacks.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/widget_args.h"

namespace {

// Geometry is given in nominal units and stored at three times its size.
void put_n(widget_args& a, const char* name, int nominal) { put(a, name, XtArgVal(3 * nominal)); }

// Scales position and size together: 10, 180, 395, 89 is stored as 30, 540, 1185, 267. Callers
// must pass nominal numbers, or the factor is applied twice.
void put_box(widget_args& a, int x, int y, int w, int h) { put_geometry(a, 3 * x, 3 * y, 3 * w, 3 * h); }

// One static text. Its position counts from the parent's corner, so "File:" at 10, 50 is measured
// inside its frame, not on the form.
struct label_item {
    const char* name;
    const char* text;
    int x, y, w, h;
    unsigned char alignment;
    int recompute;  // 1 True, 0 False, -1 not given
    bool dimmed;    // also carries the insensitive-picture placeholder
};

Widget make_label(Widget parent, const label_item& s)
{
    widget_args a;
    begin_args(a, parent);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put_label_resource(a, s.dimmed);
    put_n(a, XmNmarginHeight, 4);
    put_label(a, s.text);
    put_box(a, s.x, s.y, s.w, s.h);
    put(a, XmNalignment, s.alignment);
    // At -1 the resource is left out of the list, which keeps the toolkit's own default in force.
    if (s.recompute >= 0) put(a, XmNrecomputeSize, s.recompute ? True : False);
    return make_widget(XmCreateLabel, parent, s.name, a);
}

// The visible edge is the etched shadow, 2 nominal units or 6 as stored. The border width is zero,
// so the border colour shows only if that width is raised.
void put_frame_look(widget_args& a)
{
    put_n(a, XmNborderWidth, 0);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNborderColor, "Black");
    put_n(a, XmNshadowThickness, 2);
    put(a, XmNshadowType, XmSHADOW_ETCHED_IN);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray65");
}

// A bulletin board places children by their own x and y, so controls inside a frame need explicit
// positions. The resize argument decides whether the frame may grow around its children
// (XmRESIZE_GROW) or keeps the given size (XmRESIZE_NONE).
Widget make_frame(Widget parent, const char* name, int x, int y, int w, int h, bool traversal, unsigned char resize,
                  bool no_margins)
{
    widget_args a;
    begin_args(a, parent);
    put_frame_look(a);
    put_box(a, x, y, w, h);
    put(a, XmNtraversalOn, traversal ? True : False);
    put(a, XmNresizePolicy, resize);
    // A bulletin board keeps its children at least a margin away from its edges. Without this flag
    // Motif's default margins apply.
    if (no_margins) {
        put_n(a, XmNmarginWidth, 0);
        put_n(a, XmNmarginHeight, 0);
    }
    return make_widget(XmCreateBulletinBoard, parent, name, a);
}

Widget make_text_field(Widget parent, const char* name, int x, int y, int w, int h, bool black_bottom)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNvalue, reinterpret_cast<XtArgVal>(""));
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put_font(a, 2);
    put_n(a, XmNshadowThickness, 1);
    put_n(a, XmNhighlightThickness, 0);
    put_n(a, XmNmarginHeight, 4);
    put_n(a, XmNmarginWidth, 2);
    put_colour(a, XmNtopShadowColor, "Gray65");
    // Left out, the bottom shadow keeps the colour it gets by default; only the percentage field
    // asks for black.
    if (black_bottom) put_colour(a, XmNbottomShadowColor, "Black");
    put_box(a, x, y, w, h);
    Widget field = make_widget(XmCreateTextField, parent, name, a);
    XtAddCallback(field, XmNactivateCallback, next_tab_activateCb, nullptr);
    return field;
}

// Radio behaviour keeps one toggle set when the user clicks. Both resize flags are normally off so
// that the box holds its given size; only the source box may change its width.
Widget make_radio_box(Widget parent, const char* name, int x, int y, int w, int h, bool resize_width)
{
    widget_args a;
    begin_args(a, parent);
    put_n(a, XmNborderWidth, 0);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNborderColor, "Black");
    put(a, XmNtraversalOn, False);
    put(a, XmNresizeWidth, resize_width ? True : False);
    put(a, XmNresizeHeight, False);
    put_n(a, XmNmarginWidth, 0);
    put_n(a, XmNmarginHeight, 0);
    put_n(a, XmNspacing, 5);
    put(a, XmNradioBehavior, True);
    put(a, XmNisHomogeneous, False);
    put_box(a, x, y, w, h);
    return make_widget(XmCreateRadioBox, parent, name, a);
}

// There is no position here because the radio box stacks its toggles itself. "None" has to be -1
// for user_data, since 0 is a value in use.
struct toggle_item {
    const char* name;
    const char* text;
    int w, h;        // 0: not given
    int recompute;   // 1 True, 0 False, -1 not given
    bool set;
    bool dimmed;
    long user_data;  // -1: none
};

Widget make_toggle(Widget parent, const toggle_item& s, XtCallbackProc arm)
{
    widget_args a;
    begin_args(a, parent);
    put_n(a, XmNhighlightThickness, 0);
    put_n(a, XmNmarginHeight, 4);
    put_n(a, XmNmarginLeft, 17);
    if (s.recompute >= 0) put(a, XmNrecomputeSize, s.recompute ? True : False);
    if (s.w) put_n(a, XmNwidth, s.w);
    if (s.h) put_n(a, XmNheight, s.h);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_colour(a, XmNselectColor, "#729fff");
    put_n(a, XmNindicatorSize, 14);
    put_label_resource(a, s.dimmed);
    put_label(a, s.text);
    put(a, XmNset, s.set ? True : False);
    if (s.user_data >= 0) put(a, XmNuserData, s.user_data);
    Widget t = make_widget(XmCreateToggleButton, parent, s.name, a);
    // Arm fires on the press, before the toggle changes state. A callback attached here therefore
    // must not read the pressed toggle to learn the new choice. Toggles whose state is simply read
    // at Apply pass a null arm.
    if (arm) XtAddCallback(t, XmNarmCallback, arm, nullptr);
    return t;
}

struct button_item {
    const char* name;
    const char* text;
    int x, y, w, h;
    long user_data;  // -1: none
    bool traversal;
};

// Unlike a toggle's arm, activate is added without a null test, so each button needs a callback.
// Apply's two buttons share one and are told apart by their userData.
Widget make_button(Widget parent, const button_item& s, XtCallbackProc activate)
{
    widget_args a;
    begin_args(a, parent);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    put_label(a, s.text);
    put_box(a, s.x, s.y, s.w, s.h);
    if (s.user_data >= 0) put(a, XmNuserData, s.user_data);
    if (!s.traversal) put(a, XmNtraversalOn, False);
    Widget b = make_widget(XmCreatePushButton, parent, s.name, a);
    XtAddCallback(b, XmNactivateCallback, activate, nullptr);
    return b;
}

Widget create_shell(Widget parent)
{
    // The last two numbers, 416 and 527, are also the form's size in create_form; change them
    // together.
    return create_dialog_shell(parent, "qelmBackground", "Qelm Background", 3 * 750, 3 * 427, 3 * 416, 3 * 527);
}

// The top form; *work receives the controls.
Widget create_form(Widget shell, Widget* work)
{
    widget_args a;
    begin_args(a, shell);
    put_dialog_top(a, 2100, 1020, 3 * 416, 3 * 527);
    return make_dialog_top(XmCreateForm, shell, "backgroundWindow", a, 3 * 416, 3 * 527, work);
}

// Background File and Background Calculation, with the section titles.
void build_file_and_method(Widget form)
{
    // Titles are created before the frames whose edges they cross: this one spans 169 to 191 and
    // its frame starts at 180. Xt realizes siblings from last to first, which leaves the earlier
    // one on top, so creating the frame first would let it cover the title.
    bgfile_label = make_label(form, {"bgfile_label", "Background File", 152, 169, 110, 22, XmALIGNMENT_CENTER, 0, true});
    bgfile_bulletinBoard = make_frame(form, "bgfile_bulletinBoard", 10, 180, 395, 89, true, XmRESIZE_GROW, false);
    XtSetSensitive(bgfile_bulletinBoard, True);
    bgfile_textField = make_text_field(bgfile_bulletinBoard, "bgfile_textField", 91, 50, 290, 23, false);
    make_label(bgfile_bulletinBoard, {"label32", "File:", 10, 50, 72, 20, XmALIGNMENT_END, 1, true});
    bgdir_textField = make_text_field(bgfile_bulletinBoard, "bgdir_textField", 91, 15, 290, 23, false);
    make_label(bgfile_bulletinBoard, {"label31", "Directory:", 10, 15, 72, 22, XmALIGNMENT_END, 1, true});
    bgmode_label =
        make_label(form, {"bgmode_label", "Background Calculation", 125, 284, 165, 22, XmALIGNMENT_CENTER, 1, true});
    bgmode_bulletinBoard = make_frame(form, "bgmode_bulletinBoard", 10, 295, 395, 89, false, XmRESIZE_NONE, false);
    make_label(bgmode_bulletinBoard,
               {"label37", "(Symmetry about Beam Center)", 84, 53, 254, 22, XmALIGNMENT_BEGINNING, 0, true});
    make_label(bgmode_bulletinBoard, {"label36", "(Moving Average)", 84, 23, 212, 22, XmALIGNMENT_BEGINNING, 0, true});
    // The rows match the two explanatory labels: a toggle of 25 plus the spacing of 5 gives a step
    // of 30, the same as between the labels at 23 and 53. Changing the toggle height or the
    // spacing means moving the labels too.
    Widget box = make_radio_box(bgmode_bulletinBoard, "background_radioBox2", 10, 21, 64, 56, false);
    // Neither method toggle has an arm callback, because the choice dims nothing; Apply reads
    // toggle_bg_Local when it runs.
    toggle_bg_Local = make_toggle(box, {"toggle_bg_Local", "Local", 64, 25, 0, true, true, -1}, nullptr);
    toggle_bg_Global = make_toggle(box, {"toggle_bg_Global", "Radial", 64, 25, 0, false, true, -1}, nullptr);
    make_label(form, {"label22", "Background", 58, 25, 86, 20, XmALIGNMENT_CENTER, 0, false});
    // Kept in a global, unlike the "Background" title before it, because set_section dims it
    // together with the source frame.
    sub_label = make_label(form, {"sub_label", "Source", 298, 25, 55, 20, XmALIGNMENT_CENTER, 0, true});
}

// The mode, source, Close and Apply controls.
void build_controls(Widget form)
{
    Widget board = make_frame(form, "bulletinBoard7", 10, 35, 190, 119, true, XmRESIZE_GROW, true);
    make_label(board, {"label35", "%", 164, 81, 17, 22, XmALIGNMENT_BEGINNING, 1, false});
    Widget modes = make_radio_box(board, "background_radioBox1", 8, 19, 80, 86, false);
    // Apply turns these three into bg_mode: 9 for Subtract, 10 for Divide and 0 when neither is
    // set, which is Display. Subtract is the mode set at the start.
    toggle_show_bg = make_toggle(modes, {"toggle_show_bg", "Display", 80, 0, 0, false, false, 1}, showbg_armCb);
    toggle_div_spots = make_toggle(modes, {"toggle_div_spots", "Divide", 80, 25, -1, false, false, 0}, divide_armCb);
    toggle_show_spots =
        make_toggle(modes, {"toggle_show_spots", "Subtract", 80, 25, -1, true, false, 0}, subtract_armCb);
    bgfract_textField = make_text_field(board, "bgfract_textField", 91, 80, 70, 23, true);
    XtAddCallback(bgfract_textField, XmNmodifyVerifyCallback, numeric_modifyVerifyCb, nullptr);

    sub_bulletinBoard = make_frame(form, "sub_bulletinBoard", 243, 35, 162, 89, false, XmRESIZE_GROW, true);
    Widget sources = make_radio_box(sub_bulletinBoard, "background_radioBox", 10, 19, 120, 56, true);
    toggle_bg_File = make_toggle(sources, {"toggle_bg_File", " File", 120, 25, -1, false, true, 1}, bgfile_armCb);
    // Apply asks only this toggle which source to use: set, it calculates; unset, it reads the
    // file. It has to agree with toggle_bg_File.
    toggle_bg_Auto =
        make_toggle(sources, {"toggle_bg_Auto", " Calculate", 120, 25, 1, true, true, 0}, bgcalculate_armCb);

    make_button(form, {"pushButton20", "Close", 40, 457, 55, 34, -1, false}, background_close_activateCb);
    make_label(form, {"label24", "Image", 346, 489, 45, 26, XmALIGNMENT_CENTER, 0, false});
    make_label(form, {"label28", "Apply to", 256, 398, 60, 23, XmALIGNMENT_CENTER, 0, false});
    Widget apply = make_frame(form, "bulletinBoard3", 243, 410, 162, 94, false, XmRESIZE_GROW, false);
    make_button(apply, {"pushButton17", "Displayed", 33, 51, 85, 27, 1, true}, bgapply_activateCb);
    make_button(apply, {"pushButton16", "Original", 32, 16, 85, 27, 0, true}, bgapply_activateCb);
}

// The title is a sibling of the board, not its child, so it needs its own call. The controls
// inside the board follow it, since Xt treats children of an insensitive parent as insensitive.
void set_section(Widget board, Widget label, bool on)
{
    XtSetSensitive(board, on ? True : False);
    XtSetSensitive(label, on ? True : False);
}

}  // namespace

Widget create_background_window(Widget parent)
{
    // The converters are registered before the first widget is built, so that they are in place
    // for every resource set below.
    register_converters(XtWidgetToApplicationContext(parent));
    Widget shell = create_shell(parent);
    Widget work = nullptr;
    // create_form also fills work, the parent of all the controls, so it has to come before both
    // build calls.
    backgroundWindow = create_form(shell, &work);
    register_busy_dialog(&backgroundWindow);
    build_file_and_method(work);
    build_controls(work);
    return backgroundWindow;
}

// Display always works on a calculated background, so it takes the source
// section away.
void showbg_armCb(Widget, XtPointer, XtPointer)
{
    // With notify False, Motif does not clear the other toggles of the radio box, so File is
    // cleared explicitly below. Otherwise both sources would show as set.
    XmToggleButtonSetState(toggle_bg_Auto, True, False);
    XmToggleButtonSetState(toggle_bg_File, False, False);
    set_section(bgfile_bulletinBoard, bgfile_label, false);
    set_section(bgmode_bulletinBoard, bgmode_label, true);
    set_section(sub_bulletinBoard, sub_label, false);
}

void subtract_armCb(Widget, XtPointer, XtPointer)
{
    set_section(bgmode_bulletinBoard, bgmode_label, true);
    // File belongs to another radio box, so its state is settled even though this runs on an arm.
    // After Display the source is Calculate, the test fails and the file section stays dimmed.
    if (XmToggleButtonGetState(toggle_bg_File)) set_section(bgfile_bulletinBoard, bgfile_label, true);
    set_section(sub_bulletinBoard, sub_label, true);
}

// Divide needs the same sections as Subtract; the two differ only in the bg_mode that Apply
// derives from the toggles.
void divide_armCb(Widget w, XtPointer client, XtPointer call) { subtract_armCb(w, client, call); }

// Sets both sections outright instead of reading the source toggles, which still hold the old
// choice during an arm.
void bgcalculate_armCb(Widget, XtPointer, XtPointer)
{
    set_section(bgfile_bulletinBoard, bgfile_label, false);
    set_section(bgmode_bulletinBoard, bgmode_label, true);
}

// With a file as the source, Apply never looks at Local or Radial, so the method section is
// dimmed.
void bgfile_armCb(Widget, XtPointer, XtPointer)
{
    set_section(bgfile_bulletinBoard, bgfile_label, true);
    set_section(bgmode_bulletinBoard, bgmode_label, false);
}

// Unmanaging hides the window without destroying it: the widget pointers stay valid, and the
// fields and toggles keep their contents for the next time it is shown.
void background_close_activateCb(Widget, XtPointer, XtPointer) { XtUnmanageChild(backgroundWindow); }
