/*
 * Builds the Save window and keeps its choices in save_source and save_format, which Apply reads
 * together with the two text fields. Small make_ helpers create the styled widgets, and
 * create_save_window puts them together. Each radio toggle carries its choice as a number in its
 * user data, so one arm callback serves a whole box. The callbacks also keep the two boxes
 * consistent: Binary can be chosen for the image only, and the File name follows the format's
 * extension.
 */
#include "ui/save/save_window.h"

#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>

#include "core/messages.h"
#include "display/state.h"
#include "output/save_rules.h"
#include "output/state.h"
#include "ui/save/save_apply.h"
#include "ui/save/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/field_callbacks.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/widget_args.h"

namespace {

// The caller picks the alignment: the two headings are centred over their frames, while the field
// captions end at x 246 (30 + 216), just before the fields that start at 264.
Widget make_label(Widget parent, const char* name, const char* text, int x, int y, int w, int h,
                  unsigned char alignment)
{
    widget_args a;
    begin_args(a, parent);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNrecomputeSize, True);
    put(a, XmNmarginHeight, 12);
    put_label_resource(a);
    put_label(a, text);
    put_geometry(a, x, y, w, h);
    put(a, XmNalignment, alignment);
    return make_widget(XmCreateLabel, parent, name, a);
}

// The y position and size are fixed, so the buttons share one row at 903, below the frames, which
// end at 849 (414 + 435).
Widget make_button(Widget parent, const char* name, const char* text, int x, XtCallbackProc activate)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNtraversalOn, False);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    put_label(a, text);
    put_geometry(a, x, 903, 165, 102);
    Widget b = make_widget(XmCreatePushButton, parent, name, a);
    XtAddCallback(b, XmNactivateCallback, activate, nullptr);
    return b;
}

Widget make_frame(Widget parent, const char* name, int x, int w)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNborderWidth, 0);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNborderColor, "Black");
    put(a, XmNshadowThickness, 6);
    put(a, XmNshadowType, XmSHADOW_ETCHED_IN);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray65");
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    put_geometry(a, x, 414, w, 435);
    return make_widget(XmCreateBulletinBoard, parent, name, a);
}

// The height is fixed because XmNresizeHeight is off, so the caller must allow for every toggle:
// at 63 a row with a spacing of 9, three take 207 of 213 and five take 351 of 363. Another toggle
// needs a taller box, and the frame around it must still hold that box from y 51 down.
Widget make_radio_box(Widget parent, const char* name, int w, int h)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNisHomogeneous, False);
    put(a, XmNborderWidth, 0);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNborderColor, "Black");
    put(a, XmNtraversalOn, False);
    put(a, XmNresizeWidth, True);
    put(a, XmNresizeHeight, False);
    put(a, XmNmarginWidth, 0);
    put(a, XmNmarginHeight, 0);
    put(a, XmNradioBehavior, True);
    put(a, XmNspacing, 9);
    put_geometry(a, 30, 51, w, h);
    return make_widget(XmCreateRadioBox, parent, name, a);
}

// One radio toggle; the first of each box also gives its height and recomputeSize.
struct toggle_item {
    const char* name;
    const char* text;
    // The number the arm callback stores: a save_source value in the window box, a save_format
    // value in the format box.
    long user_data;
    // At most one item of a box may start set, since these are radio choices.
    bool set;
    bool first;
    bool dimmed;  // carries the insensitive-picture placeholder
};

Widget make_toggle(Widget parent, const toggle_item& s, int width, XtCallbackProc arm)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNtraversalOn, False);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginHeight, 6);
    // Motif draws the indicator inside the left margin: 42 fits into 51 with 9 to spare, so the
    // two values belong together.
    put(a, XmNmarginLeft, 51);
    put(a, XmNindicatorSize, 42);
    put_colour(a, XmNselectColor, "#729fff");
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a, s.dimmed);
    put_label(a, s.text);
    put(a, XmNwidth, XtArgVal(width));
    if (s.first) {
        put(a, XmNheight, 63);
        put(a, XmNrecomputeSize, True);
    }
    put(a, XmNuserData, XtArgVal(s.user_data));
    put(a, XmNset, s.set ? True : False);
    Widget t = make_widget(XmCreateToggleButton, parent, s.name, a);
    // Arm callbacks run when the button is pressed, before the toggle's own state changes, so the
    // handlers take the choice from the user data and not from the state.
    XtAddCallback(t, XmNarmCallback, arm, nullptr);
    return t;
}

// Enter in the field calls next_tab_activateCb, not Apply. The caller must keep the returned
// widget, because the file name and directory are later read from it.
Widget make_field(Widget parent, const char* name, int y)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNshadowThickness, 3);
    put(a, XmNvalue, reinterpret_cast<XtArgVal>(""));
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNbottomShadowColor, "Black");
    put_font(a, 2);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginHeight, 12);
    put(a, XmNmarginWidth, 6);
    put_geometry(a, 264, y, 810, 69);
    Widget field = make_widget(XmCreateTextField, parent, name, a);
    XtAddCallback(field, XmNactivateCallback, next_tab_activateCb, nullptr);
    return field;
}

// The top form; *work receives the controls.
Widget create_form(Widget shell, Widget* work)
{
    widget_args a;
    begin_args(a, shell);
    put_dialog_top(a, 2418, 1080, 1107, 1050);
    return make_dialog_top(XmCreateForm, shell, "saveWindow", a, 1107, 1050, work);
}

// The numbers 0, 1 and 2 are the cases of save_by_choice. Image starts set, but nothing here
// writes save_source, so its start value has to be 0 to agree with the picture.
void build_sources(Widget form)
{
    Widget board = make_frame(form, "bulletinBoard4", 156, 345);
    Widget box = make_radio_box(board, "savewindow_radioBox", 243, 213);
    make_toggle(box, {"toggle_saveimage", " Image", 0, true, true, false}, 243, savewindow_armCb);
    make_toggle(box, {"toggle_savemagnify", " Magnify", 1, false, false, false}, 243, savewindow_armCb);
    make_toggle(box, {"toggle_saveline", " Line", 2, false, false, false}, 243, savewindow_armCb);
}

// These toggles are kept in globals because savewindow_armCb and set_format_sensitivity change
// them later. The numbers are the cases of the save routines, and Postscript starts set, so
// save_format has to start as 2.
void build_formats(Widget form)
{
    Widget board = make_frame(form, "bulletinBoard5", 606, 348);
    Widget box = make_radio_box(board, "saveformat_radioBox", 282, 363);
    toggle_saveascii = make_toggle(box, {"toggle_saveascii", " Ascii", 0, false, true, false}, 282, saveformat_armCb);
    // Binary is the one format that is ever made insensitive, hence the only toggle with dimmed
    // set.
    toggle_savebinary =
        make_toggle(box, {"toggle_savebinary", " Binary", 1, false, false, true}, 282, saveformat_armCb);
    toggle_saveps = make_toggle(box, {"toggle_saveps", " Postscript", 2, true, false, false}, 282, saveformat_armCb);
    toggle_savetiff = make_toggle(box, {"toggle_savetiff", " Tiff", 3, false, false, false}, 282, saveformat_armCb);
    toggle_savejpeg = make_toggle(box, {"toggle_savejpeg", " Jpeg", 4, false, false, false}, 282, saveformat_armCb);
}

// The fields stretch with the window: both sides attached to the Form.
void attach_field(Widget field, int top)
{
    XtVaSetValues(field, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNleftOffset, 264,
                  XmNrightOffset, 30, XmNtopOffset, top, nullptr);
}

// Only Binary depends on the argument. The toggles must exist already, so build_formats has to run
// before any call.
void set_format_sensitivity(bool binary)
{
    XtSetSensitive(toggle_saveascii, True);
    XtSetSensitive(toggle_savebinary, binary ? True : False);
    XtSetSensitive(toggle_saveps, True);
    XtSetSensitive(toggle_savetiff, True);
    XtSetSensitive(toggle_savejpeg, True);
}

}  // namespace

// Returns the top form, also kept in saveWindow; the controls themselves are children of work,
// which create_form fills in.
Widget create_save_window(Widget parent)
{
    register_converters(XtWidgetToApplicationContext(parent));
    Widget shell = create_dialog_shell(parent, "qelmSave", "Qelm Save", 336, 435, 1107, 990);
    Widget work = nullptr;
    saveWindow = create_form(shell, &work);
    register_busy_dialog(&saveWindow);
    make_button(work, "pushButton21", "Close", 690, save_close_activateCb);
    make_label(work, "label27", "Window", 243, 381, 168, 66, XmALIGNMENT_CENTER);
    make_label(work, "label29", "Format", 702, 381, 147, 66, XmALIGNMENT_CENTER);
    build_sources(work);
    build_formats(work);
    make_label(work, "label26", "File:", 30, 240, 216, 66, XmALIGNMENT_END);
    make_label(work, "label25", "Directory:", 30, 120, 216, 66, XmALIGNMENT_END);
    savedir_textField = make_field(work, "savedir_textField", 120);
    make_button(work, "pushButton18", "Apply", 240, saveapply_activateCb);
    savefile_textField = make_field(work, "savefile_textField", 240);
    // The top offsets repeat the y values given to make_field and to the captions, so a moved row
    // must be changed in all three places.
    attach_field(savedir_textField, 120);
    attach_field(savefile_textField, 240);
    return saveWindow;
}

// Unmanaging hides the form without destroying it, so the typed names and chosen toggles are still
// there when it is managed again.
void save_close_activateCb(Widget, XtPointer, XtPointer) { XtUnmanageChild(saveWindow); }

// Image allows every format and leaves the current one alone. For Magnify and Line, Apply writes
// nothing in Binary, so that choice is taken away: with Binary set, pressing Magnify turns
// save_format from 1 to 0 and gives the File name the Ascii extension. Going back to Image enables
// Binary again but does not select it.
void savewindow_armCb(Widget w, XtPointer, XtPointer)
{
    const long source = user_data_of(w);
    if (source == 0) {
        save_source = 0;
        set_format_sensitivity(true);
        return;
    }
    if (source != 1 && source != 2) {
        report_warning("savewindow_armCb: Bad data\n");
        return;
    }
    save_source = int(source);
    // Must be tested before Binary is cleared below, or the change to Ascii would never happen.
    if (XmToggleButtonGetState(toggle_savebinary)) {
        XmToggleButtonSetState(toggle_saveascii, True, False);
        // Setting a toggle from code does not run its arm callback, so the format is stored by
        // hand, and before set_save_extension, which reads it.
        save_format = 0;
        set_save_extension();
    }
    set_format_sensitivity(false);
    // With a False notify argument, Motif does not unset the other toggles of a radio box, so
    // Binary has to be cleared explicitly or two formats would look chosen.
    XmToggleButtonSetState(toggle_savebinary, False, False);
}

void saveformat_armCb(Widget w, XtPointer, XtPointer)
{
    const long format = user_data_of(w);
    // save_extension doubles as the range check: a number it has no extension for leaves
    // save_format as it was.
    if (save_extension(int(format))) {
        save_format = int(format);
    } else {
        report_warning("saveformat_armCb: Bad data\n");
    }
    set_save_extension();
}

// Rewrites the File field from its present text and save_format, so callers must store the new
// format first.
void set_save_extension()
{
    const std::string text = get_text_string(savefile_textField);
    if (!save_extension(save_format)) {
        report_warning("saveformat_armCb: Bad data\n");
    }
    set_text_string(savefile_textField, with_save_extension(text, save_format).c_str());
}
