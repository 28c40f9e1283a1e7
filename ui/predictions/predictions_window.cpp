// The Predictions window: the peak search's settings and switches, the
// picking mode of clicks on the picture, the Spot Info fields and the Show
// Predictions toggle, on a bulletin board under its own dialog shell.
#include "ui/predictions/predictions_window.h"

#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/names.h"  // trim_blanks
#include "core/output_settings.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "display/display.h"
#include "display/state.h"
#include "display/xstate.h"
#include "peaks/arrow_steps.h"
#include "peaks/peak_search.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/load/state.h"
#include "ui/predictions/overlay_x.h"
#include "ui/predictions/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/field_callbacks.h"
#include "ui/support/number_text.h"
#include "ui/support/text_fields.h"
#include "ui/support/widget_args.h"
#include "ui/views/views.h"

namespace {

// The kind decides three things for a row: its resources and creation call in put_look, and which
// callback list its procedure joins in add_callbacks. A new kind needs a case in put_look, and a
// place in is_toggle if it carries an on/off state.
enum class kind {
    title,           // centred label over a frame's edge
    row_label,       // label against its right edge
    small_label,     // centred label of the Spot Info fields
    frame,           // etched bulletin board
    plain_frame,     // etched bulletin board without border resources
    up_arrow,
    down_arrow,
    number_field,
    position_field,
    check,           // a toggle with its box
    picking_box,     // radio box of the picking modes
    units_box,       // radio box of the Spot Info units
    picking_toggle,
    units_toggle,
    button,
};

// Minus one rather than zero, because 0 is a real value here: the up arrows and the "mm" toggle
// carry user data 0.
constexpr int not_given = -1;

// One row of the table the window is built from. make_row turns a row into a widget without
// knowing anything about its neighbours, so the links between rows are the parent number and the
// order in the table.
struct pred_widget {
    int row;              // creation order, the shell 1 and the board 2
    const char* name;
    kind k;
    // Must name a row made earlier, since the builder looks the parent up in the array of widgets
    // made so far: row 27 sits in frame 26, and its toggles 28 to 30 follow it.
    int parent;           // row of the parent
    const char* text;     // label text; null for none
    int x, y, w, h;       // pixels; not_given leaves the resource out
    // Read back by the callbacks through user_data_of: 0 or 1 for an arrow's direction or a unit,
    // 1 to 3 for a picking mode.
    long user_data;       // not_given: none
    bool set;             // toggles: initial state
    // May be null for toggles and passive widgets, but not for text fields, where add_callbacks
    // registers it untested.
    XtCallbackProc call;  // activate (buttons, arrows) or arm (toggles) callback
    Widget* store;        // module variable of the widget, or null
};

// Every search reads the switches as they stand.
void search_switch_changedCb(Widget, XtPointer, XtPointer)
{
    // All three toggles share this callback, so it reads every state again instead of working out
    // which one changed. It runs on valueChanged, when the toggle already holds its new state.
    window_search_switches.fast = XmToggleButtonGetState(fastpeaksearchtoggleButton) ? 1 : 0;
    window_search_switches.avoid_zero_pixels = XmToggleButtonGetState(avoidzeropixeltoggleButton) ? 1 : 0;
    window_search_switches.ignore_ice_rings = XmToggleButtonGetState(ignoreIcetoggleButton) ? 1 : 0;
}

constexpr kind T = kind::title, RL = kind::row_label, SL = kind::small_label;
constexpr int N = not_given;

// Rows are created from top to bottom, so a parent must stand above its children. Inside the two
// radio boxes the order also shows on screen, because a RowColumn lays out its children in
// creation order: Add Peaks, Spot Info, Remove Peaks.
const pred_widget pred_widgets[] = {
    {3, "label57", T, 2, "Spot Info", 387, 1380, 195, 66, N, false, nullptr, nullptr},
    {4, "label56", T, 2, "Manual Peak Picking", 273, 930, 420, 66, N, false, nullptr, nullptr},
    {5, "label55", T, 2, "Automatic Peak Search", 240, 90, 486, 66, N, false, nullptr, nullptr},
    {6, "bulletinBoard10", kind::frame, 2, nullptr, 90, 120, 792, 780, N, false, nullptr, nullptr},
    {7, "arrowButton11", kind::down_arrow, 6, nullptr, 678, 234, 66, 66, 1, false, minspacing_arrow_activateCb, nullptr},
    {8, "arrowButton10", kind::up_arrow, 6, nullptr, 600, 234, 66, 66, 0, false, minspacing_arrow_activateCb, nullptr},
    {9, "textField_dps_minspacing", kind::number_field, 6, nullptr, 420, 234, 150, 69, 1, false, hkl_activateCb,
     &textField_dps_minspacing},
    {10, "ignoreIcetoggleButton", kind::check, 6, "", 420, 330, 150, 60, N, false, nullptr, &ignoreIcetoggleButton},
    {11, "fastpeaksearchtoggleButton", kind::check, 6, "", 420, 420, 150, 60, N, true, nullptr,
     &fastpeaksearchtoggleButton},
    {12, "label62", RL, 6, "Fast Peak Search:", 30, 420, 375, 66, N, false, nullptr, nullptr},
    {13, "avoidzeropixeltoggleButton", kind::check, 6, "", 420, 510, 150, 60, N, true, nullptr,
     &avoidzeropixeltoggleButton},
    {14, "label63", RL, 6, "Avoid Zero Pixels:", 30, 510, 375, 66, N, false, nullptr, nullptr},
    {15, "label61", RL, 6, "Ignore Ice Rings:", 30, 330, 375, 66, N, false, nullptr, nullptr},
    {16, "label60", RL, 6, "Min. Spot Spacing:", 30, 240, 375, 66, N, false, nullptr, nullptr},
    {17, "label59", RL, 6, "Min. I/Sigma:", 30, 150, 375, 66, N, false, nullptr, nullptr},
    {18, "label58", RL, 6, "Max. # of Spots:", 30, 60, 375, 66, N, false, nullptr, nullptr},
    {19, "pushButton34", kind::button, 6, "Find Peaks", 240, 630, 300, 102, N, false, findpeaks_activateCb, nullptr},
    {20, "arrowButton7", kind::down_arrow, 6, nullptr, 678, 144, 66, 66, 1, false, isigma_arrow_activateCb, nullptr},
    {21, "arrowButton6", kind::up_arrow, 6, nullptr, 600, 144, 66, 66, 0, false, isigma_arrow_activateCb, nullptr},
    {22, "arrowButton9", kind::down_arrow, 6, nullptr, 678, 54, 66, 66, 1, false, nspots_arrow_activateCb, nullptr},
    {23, "arrowButton8", kind::up_arrow, 6, nullptr, 600, 54, 66, 66, 0, false, nspots_arrow_activateCb, nullptr},
    {24, "textField_dps_isigma", kind::number_field, 6, nullptr, 420, 144, 150, 69, 1, false, hkl_activateCb,
     &textField_dps_isigma},
    {25, "textField_dps_nspots", kind::number_field, 6, nullptr, 420, 54, 150, 69, 1, false, hkl_activateCb,
     &textField_dps_nspots},
    {26, "bulletinBoard9", kind::frame, 2, nullptr, 90, 960, 792, 390, N, false, nullptr, nullptr},
    {27, "savewindow_radioBox2", kind::picking_box, 26, nullptr, 60, 72, 369, 246, N, false, nullptr, nullptr},
    {28, "toggle_savemagnify1", kind::picking_toggle, 27, " Add Peaks", N, N, 369, N, 1, false, spotaction_armCb,
     nullptr},
    {29, "toggle_saveimage1", kind::picking_toggle, 27, " Spot Info", N, N, 369, 63, 3, true, spotaction_armCb,
     nullptr},
    {30, "toggle_saveline1", kind::picking_toggle, 27, " Remove Peaks", N, N, 369, N, 2, false, spotaction_armCb,
     nullptr},
    {31, "spotInfo_bulletinBoard", kind::plain_frame, 2, nullptr, 90, 1410, 780, 390, N, false, nullptr,
     &spotInfo_bulletinBoard},
    {32, "l_textField", kind::number_field, 31, nullptr, 585, 51, 105, 69, 3, false, hkl_activateCb, &l_textField},
    {33, "label54", SL, 31, "L:", 495, 51, 60, 66, N, false, nullptr, nullptr},
    {34, "k_textField", kind::number_field, 31, nullptr, 369, 51, 105, 69, 2, false, hkl_activateCb, &k_textField},
    {35, "label53", SL, 31, "K:", 279, 51, 60, 66, N, false, nullptr, nullptr},
    {36, "h_textField", kind::number_field, 31, nullptr, 150, 51, 105, 69, 1, false, hkl_activateCb, &h_textField},
    {37, "label41", SL, 31, "H:", 60, 51, 60, 66, N, false, nullptr, nullptr},
    {38, "hkl_radioBox1", kind::units_box, 31, nullptr, 450, 189, 204, 135, N, false, nullptr, nullptr},
    {39, "toggleButton27", kind::units_toggle, 38, "mm", N, N, 204, N, 0, true, hklunits_armCb, nullptr},
    {40, "toggleButton28", kind::units_toggle, 38, "pixels", N, N, 204, N, 1, false, hklunits_armCb, nullptr},
    {41, "hkl_x_textField", kind::position_field, 31, nullptr, 150, 180, 210, 69, N, false, hkl_x_activateCb,
     &hkl_x_textField},
    {42, "hkl_y_textField", kind::position_field, 31, nullptr, 150, 270, 210, 69, N, false, hkl_y_activateCb,
     &hkl_y_textField},
    {43, "label51", SL, 31, "Y:", 60, 270, 60, 66, N, false, nullptr, nullptr},
    {44, "label52", SL, 31, "X:", 60, 180, 60, 66, N, false, nullptr, nullptr},
    {45, "showPredtoggleButton", kind::check, 2, "Show Predictions", 90, 1890, 450, 60, N, false, showpred_armCb,
     &showPredtoggleButton},
    {46, "pushButton29", kind::button, 2, "Close", 690, 1860, 165, 102, N, false, predictions_close_activateCb,
     nullptr},
};

// One more than the highest row number, so that a row number indexes the array directly and
// element 0 stays unused. A row 47 in the table would need 48 here, or its widget would be stored
// past the end.
constexpr int widget_rows = 47;  // rows 1 to 46

// The toggles inside radio boxes give no x or y, because the box positions them. Leaving a
// resource out keeps the toolkit's own value, whereas passing -1 would set it.
void put_place(widget_args& a, const pred_widget& s)
{
    if (s.x != not_given) put(a, XmNx, s.x);
    if (s.y != not_given) put(a, XmNy, s.y);
    if (s.w != not_given) put(a, XmNwidth, s.w);
    if (s.h != not_given) put(a, XmNheight, s.h);
}

void put_plain_colours(widget_args& a)
{
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
}

// With recomputeSize off, a label keeps the width from the table whatever its text needs. The row
// labels depend on this: all are 375 wide from x = 30, so their right-aligned texts end on one
// line at 405, just before the fields at 420.
void put_label_look(widget_args& a, unsigned char alignment)
{
    put_plain_colours(a);
    put(a, XmNalignment, alignment);
    put(a, XmNrecomputeSize, False);
    put_font(a, 0);
    put(a, XmNmarginHeight, 12);
}

// Without border, the two border resources are left at the toolkit's defaults and the rest of the
// look is the same. The grow policy lets a frame widen for its children but not shrink around
// them.
void put_frame_look(widget_args& a, bool border)
{
    if (border) put(a, XmNborderWidth, 0);
    put_colour(a, XmNbackground, "Papaya Whip");
    if (border) put_colour(a, XmNborderColor, "Black");
    put(a, XmNshadowThickness, 6);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray65");
    put(a, XmNshadowType, XmSHADOW_ETCHED_IN);
    put(a, XmNresizePolicy, XmRESIZE_GROW);
}

// Both radio boxes keep the height from the table, and only the picking box may ask for a new
// width to suit its toggles.
void put_box_look(widget_args& a, bool picking)
{
    put(a, XmNisHomogeneous, False);
    put(a, XmNborderWidth, 0);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNborderColor, "Black");
    if (picking) put(a, XmNtraversalOn, False);
    put(a, XmNresizeWidth, picking ? True : False);
    put(a, XmNresizeHeight, False);
    put(a, XmNmarginWidth, 0);
    put(a, XmNmarginHeight, 0);
    put(a, XmNspacing, picking ? 24 : 9);
    // The units box can do without this, as XmCreateRadioBox already makes its toggles exclude one
    // another.
    if (picking) put(a, XmNradioBehavior, True);
}

void put_toggle_colours(widget_args& a)
{
    put_plain_colours(a);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_colour(a, XmNselectColor, "#729fff");
    put_font(a, 0);
}

// The left margin of 72 has to hold the 48 pixel indicator, which leaves 24 pixels before the
// label. Change the two together, or the box runs into the text.
void put_check_look(widget_args& a)
{
    put(a, XmNhighlightThickness, 0);
    put(a, XmNalignment, XmALIGNMENT_BEGINNING);
    put(a, XmNmarginWidth, 0);
    put(a, XmNmarginHeight, 6);
    put(a, XmNmarginLeft, 72);
    put(a, XmNmarginTop, 9);
    put(a, XmNmarginBottom, 12);
    put(a, XmNindicatorSize, 48);
    put(a, XmNspacing, 0);
    put_toggle_colours(a);
}

// The picking toggles stay out of keyboard traversal like their box, and get a 51 pixel left
// margin for the 42 pixel indicator. The units toggles keep the toolkit's values for both.
void put_radio_toggle_look(widget_args& a, bool picking)
{
    if (picking) put(a, XmNtraversalOn, False);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginHeight, 6);
    if (picking) put(a, XmNmarginLeft, 51);
    put(a, XmNindicatorSize, 42);
    put_toggle_colours(a);
}

void put_button_look(widget_args& a)
{
    put(a, XmNtraversalOn, False);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_font(a, 0);
}

// Up is the arrow button's default direction, so only the down arrows have to set one.
void put_arrow_look(widget_args& a, bool down)
{
    put_plain_colours(a);
    put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNbottomShadowColor, "Black");
    if (down) put(a, XmNarrowDirection, XmARROW_DOWN);
}

// The resources of the row's kind and the toolkit call that makes it.
creator put_look(widget_args& a, const pred_widget& s)
{
    // Each case both fills the argument list and returns the matching creation call, so the look
    // and the widget class cannot drift apart. Kinds that differ in a few resources share a case
    // and pass the difference on as a flag.
    switch (s.k) {
    case kind::title:
    case kind::small_label:
        put_label_look(a, XmALIGNMENT_CENTER);
        return XmCreateLabel;
    case kind::row_label:
        put_label_look(a, XmALIGNMENT_END);
        return XmCreateLabel;
    case kind::frame:
    case kind::plain_frame:
        put_frame_look(a, s.k == kind::frame);
        return XmCreateBulletinBoard;
    case kind::up_arrow:
    case kind::down_arrow:
        put_arrow_look(a, s.k == kind::down_arrow);
        return XmCreateArrowButton;
    case kind::number_field:
    case kind::position_field:
        put_text_field_look(a);
        put(a, XmNvalue, reinterpret_cast<XtArgVal>(""));
        return XmCreateTextField;
    case kind::check:
        put_check_look(a);
        return XmCreateToggleButton;
    case kind::picking_box:
    case kind::units_box:
        put_box_look(a, s.k == kind::picking_box);
        return XmCreateRadioBox;
    case kind::picking_toggle:
    case kind::units_toggle:
        put_radio_toggle_look(a, s.k == kind::picking_toggle);
        // The Spot Info choice, the one given a height, keeps fitting its picture.
        if (s.h != not_given) put(a, XmNrecomputeSize, True);
        return XmCreateToggleButton;
    case kind::button:
        put_button_look(a);
        return XmCreatePushButton;
    }
    // Reached only by a value outside the enum, since every kind above returns.
    return XmCreateLabel;
}

// These kinds get XmNset from the row and have their own procedure called on arm instead of
// activate.
bool is_toggle(kind k) { return k == kind::check || k == kind::picking_toggle || k == kind::units_toggle; }

void add_callbacks(Widget w, const pred_widget& s)
{
    // Both kinds of field get the numeric check on each edit besides their activate procedure.
    // That check looks at the text while it is being typed; range checks come later, when a button
    // or toggle reads the field.
    if (s.k == kind::number_field || s.k == kind::position_field) {
        XtAddCallback(w, XmNactivateCallback, s.call, nullptr);
        XtAddCallback(w, XmNmodifyVerifyCallback, numeric_modifyVerifyCb, nullptr);
    } else if (is_toggle(s.k) && s.call) {
        // Arm fires when the button goes down, before the toggle changes state.
        // flip_predictions_display relies on that, and it also means a radio toggle that is
        // already set calls its procedure again.
        XtAddCallback(w, XmNarmCallback, s.call, nullptr);
    } else if (s.call) {
        XtAddCallback(w, XmNactivateCallback, s.call, nullptr);
    }
    // A check without a procedure of its own is a search switch: rows 10, 11 and 13 get the shared
    // callback, while row 45, Show Predictions, has showpred_armCb and is passed over.
    if (s.k == kind::check && !s.call) XtAddCallback(w, XmNvalueChangedCallback, search_switch_changedCb, nullptr);
}

Widget make_row(Widget parent, const pred_widget& s)
{
    // The argument list is completed before the widget is created, so size, state and label hold
    // from the start. Callbacks are added afterwards, and setting XmNset at creation triggers none
    // of them.
    widget_args a;
    begin_args(a, parent);
    creator create = put_look(a, s);
    put_place(a, s);
    if (s.user_data != not_given) put(a, XmNuserData, s.user_data);
    if (is_toggle(s.k)) put(a, XmNset, s.set ? True : False);
    if (s.text) put_label(a, s.text);
    Widget w = make_widget(create, parent, s.name, a);
    add_callbacks(w, s);
    if (s.store) *s.store = w;
    return w;
}

// The top board; *work receives the controls.
Widget make_board(Widget shell, Widget* work)
{
    // Two widgets come out of this: the returned top, kept in predWindow for showing and closing,
    // and the work widget, which becomes row 2 and the parent of the frames.
    widget_args a;
    begin_args(a, shell);
    put_dialog_top(a, 2358, 795, 969, 2028);
    return make_dialog_top(XmCreateBulletinBoard, shell, "predWindow", a, 969, 2028, work);
}

// What the search fields take: any number of spots (0 or less asks for
// all), an I/sigma the search's single precision holds, a spacing of 0 or more.
const number_rule nspots_rule = truncated_int_rule("Max. # of Spots");
const number_rule isigma_rule = {"Min. I/Sigma", number_form::real, -FLT_MAX, FLT_MAX};
const number_rule minspacing_rule = truncated_int_rule("Min. Spot Spacing", 0);
// A Spot Info position, mm or pixels: within the range a beam centre may take.
const number_rule spot_x_rule = {"X", number_form::real, -1e6, 1e6};
const number_rule spot_y_rule = {"Y", number_form::real, -1e6, 1e6};

// take_number_field is handed the remembered value as text, where take_int_field is handed the
// number itself.
std::string shown_isigma(double v)
{
    char text[64];
    format_number(text, sizeof text, v);
    return text;
}

// The three search settings from their fields, all or none: false after the
// refusal of one. A missing field (no window) gives the remembered value.
bool take_search_fields()
{
    // The fields are read into copies that start from the remembered settings, so a field that
    // does not exist simply leaves its copy alone.
    int nspots = dps_nspots, spacing = dps_minspacing;
    double isigma = dps_isigma;
    bool taken = true;
    // The &= evaluates its right side even after a refusal, so each existing field is read and
    // checked. A && here would stop at the first bad one.
    if (textField_dps_nspots) taken &= take_int_field(textField_dps_nspots, nspots_rule, dps_nspots, &nspots);
    if (textField_dps_isigma)
        taken &= take_number_field(textField_dps_isigma, isigma_rule, shown_isigma(dps_isigma), &isigma);
    if (textField_dps_minspacing)
        taken &= take_int_field(textField_dps_minspacing, minspacing_rule, dps_minspacing, &spacing);
    if (!taken) return false;
    // Reached only when no field was refused. With 300 spots remembered, a valid 200 beside a
    // refused spacing leaves dps_nspots at 300.
    dps_nspots = nspots, dps_isigma = isigma, dps_minspacing = spacing;
    return true;
}

// The Spot Info position the X and Y fields show; false when they hold none:
// a field left empty (no spot looked up) or a refused text. No position
// stays then, and both fields are emptied, the refused one with its message.
bool spot_position(double* x, double* y)
{
    // Blank fields are sorted out first, so that having no spot looked up does not count as a
    // refused number. If X is refused, Y is not read, and a single message results.
    const bool empty = trim_blanks(get_text_string(hkl_x_textField)).empty() ||
                       trim_blanks(get_text_string(hkl_y_textField)).empty();
    if (!empty && take_number_field(hkl_x_textField, spot_x_rule, "", x) &&
        take_number_field(hkl_y_textField, spot_y_rule, "", y))
        return true;
    set_text_string(hkl_x_textField, "");
    set_text_string(hkl_y_textField, "");
    return false;
}

// Converts the texts in place and must run while they still hold the other unit, before
// spot_xy_pixels changes. Without a usable position it leaves the fields empty and converts
// nothing.
void field_to_pixels_or_mm(bool to_pixels)
{
    double x = 0, y = 0;
    if (!spot_position(&x, &y)) return;
    if (to_pixels) {
        // Pixel positions are shown as whole numbers, so going from mm to pixels and back may
        // return a slightly different mm value.
        scan_mm_to_pixel(x, y, &x, &y);
        set_text_int(hkl_x_textField, round_even_to_int(x));
        set_text_int(hkl_y_textField, round_even_to_int(y));
    } else {
        // Pixel fields hold whole pixels, as the integer reader takes them.
        pixel_to_scan_mm(std::trunc(x), std::trunc(y), &x, &y);
        set_text_float2(hkl_x_textField, x);
        set_text_float2(hkl_y_textField, y);
    }
}

}  // namespace

// Rows 1 and 2 are made by hand because they need special calls; the loop makes all the others.
Widget create_predictions_window(Widget parent)
{
    register_converters(XtWidgetToApplicationContext(parent));
    Widget made[widget_rows] = {};
    made[1] = create_dialog_shell(parent, "qelmPred", "Qelm Predictions", 219, 192, 969, 1938);
    predWindow = make_board(made[1], &made[2]);
    register_busy_dialog(&predWindow);
    for (const pred_widget& s : pred_widgets) made[s.row] = make_row(made[s.parent], s);
    // Two switches on and one off, as in the table's initial states. They are set here because
    // creating the toggles does not call search_switch_changedCb.
    window_search_switches = {1, 1, 0};
    return predWindow;
}

void set_show_predictions_toggle()
{
    // May be called before the window exists, and then does nothing.
    if (showPredtoggleButton) XmToggleButtonSetState(showPredtoggleButton, True, False);
}

void showpred_armCb(Widget, XtPointer, XtPointer) { flip_predictions_display(); }

void flip_predictions_display()
{
    // This is the state before the press: on means the user is switching the predictions off.
    // Without a window it counts as off.
    const bool on = showPredtoggleButton && XmToggleButtonGetState(showPredtoggleButton);
    if (on) {
        preds_shown = 0;
        redisplay_main_image();
    } else if (pred_list.count < 1) {
        // The flag goes up although there is nothing to draw yet; find_reflection still returns -1
        // while the list is empty.
        show_window(fc_dialog);
        preds_shown = 1;
        return;
    } else if (preds_shown) {
        // The flag was already up, so the whole picture is drawn anew instead of putting the
        // overlay on top of it.
        redisplay_main_image();
        preds_shown = 1;
    } else {
        preds_shown = 1;
        draw_predictions(-1);
    }
    draw_magnify(-1000, -1000, 0, 0, 1);
}

// Unmanaging only takes the window off the screen. The widgets, their texts and the switches stay
// for the next time it is shown.
void predictions_close_activateCb(Widget, XtPointer, XtPointer) { XtUnmanageChild(predWindow); }

void findpeaks_activateCb(Widget, XtPointer, XtPointer) { run_peak_search(); }

void run_peak_search()
{
    // Before the first image there is no data to search.
    if (!image_loaded || !main_image.Idata) return;
    // Commits the typed settings to the dps_ variables that the search call below reads; one
    // refused field cancels the whole run, before the busy sign is put up.
    if (!take_search_fields()) return;
    set_busy(qelmworking_text, 1);
    const int found = dps_peaksearch(main_image.Idata, image_nx, image_ny, dps_nspots, dps_minspacing, dps_isigma);
    // Only files this search wrote are reloaded: after a failed write the
    // old list and its overlay stay as they were.
    if (found >= 0 && peak_list) {
        const char* name = peaks_qel ? "peaks.qel" : "peaks.file";
        // "peaks.qel" holds image pixels, whatever the pixel convention.
        const int read = peaks_qel ? load_spot_file(name, pred_list, spot_kind_qel, true)
                                   : load_spot_file(name, pred_list, spot_kind_dps);
        if (read == -1) {
            report_warning("Problems with peak search file: %s\n", name);
            set_busy(qelmworking_text, 0);
        }
        // An empty list leaves the toggle and preds_shown as they were.
        if (pred_list.count >= 1) {
            report_message("%d Peaks", pred_list.count);
            // Setting the toggle this way calls no callback, so preds_shown has to be raised by
            // hand to agree with it.
            set_show_predictions_toggle();
            preds_shown = 1;
        }
    }
    set_busy(qelmworking_text, 0);
}

// An arrow steps from the field's number; a refused one steps nothing.
void nspots_arrow_activateCb(Widget w, XtPointer, XtPointer)
{
    // No test for a missing field is needed: the arrows are created in the same window, so a press
    // implies that the field exists.
    int typed = 0;
    if (!take_int_field(textField_dps_nspots, nspots_rule, dps_nspots, &typed)) return;
    dps_nspots = nspots_step(dps_nspots, typed, user_data_of(w));
    set_text_int(textField_dps_nspots, dps_nspots);
}

void isigma_arrow_activateCb(Widget w, XtPointer, XtPointer)
{
    double typed = 0;
    if (!take_number_field(textField_dps_isigma, isigma_rule, shown_isigma(dps_isigma), &typed)) return;
    dps_isigma = isigma_step(dps_isigma, typed, user_data_of(w));
    set_text_number(textField_dps_isigma, dps_isigma);
}

void minspacing_arrow_activateCb(Widget w, XtPointer, XtPointer)
{
    int typed = 0;
    if (!take_int_field(textField_dps_minspacing, minspacing_rule, dps_minspacing, &typed)) return;
    // Unlike the other two steps, this one works from the typed number and the direction alone,
    // without the remembered value.
    dps_minspacing = minspacing_step(typed, user_data_of(w));
    set_text_int(textField_dps_minspacing, dps_minspacing);
}

void spotaction_armCb(Widget w, XtPointer, XtPointer)
{
    // Indexed by the toggle's user data. Entry 0 is only a filler, and the range test below keeps
    // it from being printed.
    static const char* const said[] = {nullptr, "Add Spots...\n", "Remove Spots...\n", "Print Spot Info...\n"};
    const long action = user_data_of(w);
    if (action >= 1 && action <= 3) {
        report_warning("%s", said[action]);
        // find_reflection switches on this number at the next click: 1 adds, 2 removes, 3 shows.
        // Bad data leaves the previous mode in force.
        spot_action = int(action);
    } else {
        report_warning("spotaction_armCb: Bad data\n");
    }
    std::fflush(stderr);
}

void hklunits_armCb(Widget w, XtPointer, XtPointer)
{
    const long unit = user_data_of(w);
    // Pressing the unit already chosen arms its toggle again, and without this test a pixel value
    // of 512 would be converted as if it were 512 mm. The unit changes even when the fields held
    // no position, so the next spot is shown in it.
    if (unit == 1 && spot_xy_pixels != 1) {
        field_to_pixels_or_mm(true);
        spot_xy_pixels = 1;
    } else if (unit == 0 && spot_xy_pixels != 0) {
        field_to_pixels_or_mm(false);
        spot_xy_pixels = 0;
    }
}

// Return in a field does nothing by itself, but the procedures must exist because add_callbacks
// registers one for every field.
void hkl_activateCb(Widget, XtPointer, XtPointer) {}
void hkl_x_activateCb(Widget, XtPointer, XtPointer) {}
void hkl_y_activateCb(Widget, XtPointer, XtPointer) {}
