// The Settings window's builder: the two-theta group, the Fix column and the
// switches, the distance, pixel-size and wavelength rows around the
// beam-centre group, in that order of creation (overlaps stack by it).
#include "ui/settings/settings_window.h"

#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include "display/state.h"
#include "ui/control/control_window.h"
#include "ui/settings/build_args.h"
#include "ui/settings/callbacks.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/field_callbacks.h"
#include "ui/support/widget_args.h"

namespace {

using args = widget_args;

void put_papaya(args& a)
{
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
}

// Makes a label in a fixed box: the caller gives the geometry and alignment places the text inside
// it, END putting a caption close to the field on its right.
Widget label(Widget parent, const char* name, const char* text, int x, int y, int width, int height,
             unsigned char alignment)
{
    args a;
    begin_args(a, parent);
    put_label(a, text);
    put(a, XmNalignment, alignment);
    // With True, a Motif label may resize itself to fit its text and lose the laid-out box.
    put(a, XmNrecomputeSize, False);
    put_geometry(a, x, y, width, height);
    put(a, XmNmarginHeight, 12);
    put_papaya(a);
    put_label_resource(a);
    return make_widget(XmCreateLabel, parent, name, a);
}

Widget board(Widget parent, const char* name, int x, int y, int width, int height)
{
    args a;
    begin_args(a, parent);
    put_geometry(a, x, y, width, height);
    put(a, XmNshadowType, XmSHADOW_ETCHED_IN);
    put(a, XmNshadowThickness, 6);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray65");
    // Lets the board grow around its children but not shrink below its size.
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    put_colour(a, XmNbackground, "Papaya Whip");
    return make_widget(XmCreateBulletinBoard, parent, name, a);
}

// The toggles' common colours and label; the callback runs on the state the toggle ends in.
Widget finish_toggle(Widget parent, const char* name, args& a, XtCallbackProc cb)
{
    // These entries join the caller's own list, so check and radio set their size, margins and
    // indicator first and end by calling this.
    put_papaya(a);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    Widget w = make_widget(XmCreateToggleButton, parent, name, a);
    XtAddCallback(w, XmNvalueChangedCallback, cb, nullptr);
    return w;
}

// A check-box toggle; a Fix toggle when text is empty.
Widget check(Widget parent, const char* name, const char* text, int x, int y, int width, XtCallbackProc cb)
{
    const bool fix = !*text;
    args a;
    begin_args(a, parent);
    put_label(a, text);
    put_geometry(a, x, y, width, 72);
    put(a, XmNindicatorType, XmN_OF_MANY);
    put(a, XmNindicatorOn, True);
    put(a, XmNindicatorSize, 48);
    put(a, XmNfillOnSelect, True);
    put_colour(a, XmNselectColor, "#729fff");
    put(a, XmNset, False);
    put(a, XmNspacing, 0);
    put(a, XmNalignment, XmALIGNMENT_BEGINNING);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginWidth, 0);
    put(a, XmNmarginHeight, 6);
    put(a, XmNmarginLeft, 72);
    // An empty label gets 57 pixels of top and bottom margin together, against 21 for one with
    // text, within the same height of 72.
    put(a, XmNmarginTop, fix ? 27 : 9);
    put(a, XmNmarginBottom, fix ? 30 : 12);
    return finish_toggle(parent, name, a, cb);
}

// Makes a one-line field of 204 x 69 that reports Enter to activate and passes each edit through
// numeric_modifyVerifyCb before it takes effect and field_written_cb after.
Widget text_field(Widget parent, const char* name, int x, int y, XtCallbackProc activate)
{
    args a;
    begin_args(a, parent);
    put_geometry(a, x, y, 204, 69);
    put_font(a, 2);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginHeight, 12);
    put(a, XmNmarginWidth, 6);
    put(a, XmNshadowThickness, 3);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNbottomShadowColor, "Black");
    Widget w = make_widget(XmCreateTextField, parent, name, a);
    // Set before the callbacks are added, because XmTextFieldSetString would run the verify and
    // value-changed callbacks.
    XmTextFieldSetString(w, const_cast<char*>(""));
    XtAddCallback(w, XmNactivateCallback, activate, nullptr);
    XtAddCallback(w, XmNmodifyVerifyCallback, numeric_modifyVerifyCb, nullptr);
    // Motif runs this for text set by the program as well as for typing.
    XtAddCallback(w, XmNvalueChangedCallback, field_written_cb, nullptr);
    return w;
}

// Makes the container that keeps one of its toggles on at a time; it holds its 204 x 135 size
// because both resize switches are off.
Widget radio_box(Widget parent, const char* name, int x, int y)
{
    args a;
    begin_args(a, parent);
    put_geometry(a, x, y, 204, 135);
    put(a, XmNspacing, 9);
    put(a, XmNmarginWidth, 0);
    put(a, XmNmarginHeight, 0);
    put(a, XmNisHomogeneous, False);
    put(a, XmNresizeWidth, False);
    put(a, XmNresizeHeight, False);
    put(a, XmNborderWidth, 0);
    put_colour(a, XmNborderColor, "Black");
    put_colour(a, XmNbackground, "Papaya Whip");
    return make_widget(XmCreateRadioBox, parent, name, a);
}

Widget radio(Widget box, const char* name, const char* text, int data, bool set, XtCallbackProc cb)
{
    args a;
    begin_args(a, box);
    put_label(a, text);
    // The number travels on the widget, since the callback is added with null client data.
    put(a, XmNuserData, data);
    put(a, XmNset, set ? True : False);
    put(a, XmNwidth, 204);
    put(a, XmNindicatorSize, 42);
    put_colour(a, XmNselectColor, "#729fff");
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginHeight, 6);
    return finish_toggle(box, name, a, cb);
}

// Makes one arrow whose data gives the sense of the step, not the axis: 0 for up and right, 1 for
// down and left. The axis lies in the callback chosen.
void beam_arrow(Widget parent, const char* name, int x, int y, int direction, int data, XtCallbackProc cb)
{
    args a;
    begin_args(a, parent);
    put_geometry(a, x, y, 66, 66);
    put_papaya(a);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNbottomShadowColor, "Black");
    put(a, XmNhighlightThickness, 0);
    put(a, XmNuserData, data);
    if (direction != XmARROW_UP) put(a, XmNarrowDirection, direction);
    Widget w = make_widget(XmCreateArrowButton, parent, name, a);
    // Press and release reach the same callback, so it is told both when a held arrow starts and
    // when it ends.
    XtAddCallback(w, XmNarmCallback, cb, nullptr);
    XtAddCallback(w, XmNdisarmCallback, cb, nullptr);
}

// The top board; *work receives the controls.
Widget create_board(Widget parent, Widget* work)
{
    Widget shell = create_dialog_shell(parent, "qelmSetting", "Qelm Settings", 486, 462, 1083, 1266);
    args a;
    begin_args(a, shell);
    put_papaya(a);
    // Otherwise a Motif bulletin board takes itself down when a button in it is activated.
    put(a, XmNautoUnmanage, False);
    // Keeps Motif from centring the dialog over its parent in place of the position given below.
    put(a, XmNdefaultPosition, False);
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    put(a, XmNnoResize, False);
    put_default_place(a, 2220, 780, 1083, 1266);
    put(a, XmNwidth, 1083);
    put(a, XmNheight, 1266);
    // Returns the top widget and puts the board for the controls in *work, which the build
    // functions use as their parent.
    return make_dialog_top(XmCreateBulletinBoard, shell, "settingWindow", a, 1083, 1266, work);
}

void build_twotheta_group(Widget window)
{
    // The title lies across the board's top edge, 411 to 477 against an edge at 441, so its place
    // before the board in creation order decides how the two stack.
    label(window, "label65", "2-Theta", 450, 411, 180, 66, XmALIGNMENT_END);
    Widget group = board(window, "bulletinBoard6", 60, 441, 960, 228);
    fixsettingstoggleButton5 = check(group, "fixsettingstoggleButton5", "", 840, 75, 60, fixtwotheta_armCb);
    label(group, "label62", "( deg )", 339, 81, 147, 60, XmALIGNMENT_BEGINNING);
    theta_textField = text_field(group, "theta_textField", 105, 81, theta_activateCb);
    Widget box = radio_box(group, "twotheta_radioBox", 582, 45);
    twotheta_horiz_toggleButton = radio(box, "twotheta_horiz_toggleButton", "Horiz.", 0, true, twotheta_armCb);
    twotheta_vert_toggleButton = radio(box, "twotheta_vert_toggleButton", "Vert.", 1, false, twotheta_armCb);
}

// Hands its arguments unchanged to fixcontrast_activateCb, in the form that check takes as a
// callback.
void fix_contrast_cb(Widget w, XtPointer c, XtPointer d) { fixcontrast_activateCb(w, c, d); }

// The Fix boxes at y 120, 210 and 300 share their heights with the distance, pixel-size and
// wavelength fields of build_geometry_rows, so moving a row means changing both functions.
void build_fix_column_and_switches(Widget window)
{
    label(window, "label63", "Fix", 867, 48, 90, 66, XmALIGNMENT_END);
    fixsettingstoggleButton3 = check(window, "fixsettingstoggleButton3", "", 900, 300, 60, fixwavelength_armCb);
    fixsettingstoggleButton2 = check(window, "fixsettingstoggleButton2", "", 900, 210, 60, fixpixelsize_armCb);
    fixsettingstoggleButton1 = check(window, "fixsettingstoggleButton1", "", 900, 120, 60, fixdistance_armCb);
    smallspotstoggleButton = check(window, "smallspotstoggleButton", "Small Spots", 117, 1080, 360, smallspots_armCb);
    weakdatatoggleButton = check(window, "weakdatatoggleButton", "Weak Data", 477, 1080, 360, weakdata_armCb);
    fixsettingstoggleButton = check(window, "fixsettingstoggleButton", "Fix Contrast", 117, 1155, 360, fix_contrast_cb);
    make_close_button(window, "pushButton19", 855, 1128, false, settings_close_activateCb);
}

// Puts the unit choice, the two fields and their arrows on one board; the positions count from
// that board, not from the window.
void build_beam_group(Widget window)
{
    Widget group = board(window, "bulletinBoard", 60, 744, 960, 300);
    fixsettingstoggleButton4 = check(group, "fixsettingstoggleButton4", "", 840, 120, 60, fixbeam_armCb);
    Widget box = radio_box(group, "magnify_radioBox2", 582, 90);
    toggle_beam_center_mm = radio(box, "toggle_beam_center_mm", "mm", 0, false, beamunits_armCb);
    toggle_beam_center_pixels = radio(box, "toggle_beam_center_pixels", "pixels", 1, true, beamunits_armCb);
    beam_x_textField = text_field(group, "beam_x_textField", 105, 75, beam_x_activateCb);
    beam_y_textField = text_field(group, "beam_y_textField", 105, 171, beam_y_activateCb);
    // The arrows form a cross around 405, 123, each 63 pixels out but 66 wide, so neighbouring
    // corners overlap by 3 pixels and the creation order decides which one shows.
    beam_arrow(group, "arrowButton4", 405, 186, XmARROW_DOWN, 1, beam_y_arrow_armCb);
    beam_arrow(group, "arrowButton3", 468, 123, XmARROW_RIGHT, 0, beam_x_arrow_armCb);
    beam_arrow(group, "arrowButton5", 405, 60, XmARROW_UP, 0, beam_y_arrow_armCb);
    beam_arrow(group, "arrowButton2", 342, 123, XmARROW_LEFT, 1, beam_x_arrow_armCb);
    label(group, "label12", "Y:", 30, 171, 60, 66, XmALIGNMENT_END);
    label(group, "label10", "X:", 30, 75, 60, 66, XmALIGNMENT_END);
}

void build_geometry_rows(Widget window)
{
    // This dot sits over the A of label16 to make the Angstrom sign. It spans y 285 to 315 and
    // that label starts at 300, so they overlap and their order of creation matters.
    label(window, "label17", ".", 705, 285, 24, 30, XmALIGNMENT_BEGINNING);
    label(window, "label14", "( mm )", 669, 120, 147, 60, XmALIGNMENT_BEGINNING);
    label(window, "label15", "( mm )", 669, 210, 147, 60, XmALIGNMENT_BEGINNING);
    label(window, "label16", "( A )", 669, 300, 147, 60, XmALIGNMENT_BEGINNING);
    pixelsize_textField = text_field(window, "pixelsize_textField", 450, 210, pixelsize_activateCb);
    label(window, "label8", "Pixel Size:", 30, 210, 390, 66, XmALIGNMENT_END);
    label(window, "label13", "Beam Center", 405, 714, 270, 66, XmALIGNMENT_CENTER);
    // Called between the rows because the "Beam Center" title, 714 to 780, crosses this board's
    // top edge at 744 and is created just before it.
    build_beam_group(window);
    wavelength_textField = text_field(window, "wavelength_textField", 450, 300, wavelength_activateCb);
    label(window, "label9", "Wavelength:", 30, 300, 390, 66, XmALIGNMENT_END);
    distance_textField = text_field(window, "distance_textField", 450, 120, distance_activateCb);
    label(window, "label11", "Distance:", 30, 120, 390, 66, XmALIGNMENT_END);
}

}  // namespace

Widget create_settings_window(Widget parent)
{
    register_converters(XtWidgetToApplicationContext(parent));
    Widget work = nullptr;
    settingWindow = create_board(parent, &work);
    // Takes the address of the global handle, which outlives this call, so a kept pointer stays
    // valid.
    register_busy_dialog(&settingWindow);
    build_twotheta_group(work);
    build_fix_column_and_switches(work);
    build_geometry_rows(work);
    return settingWindow;
}
