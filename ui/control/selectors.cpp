// The magnification, Magnify view and display scale selectors.
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstdio>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "display/display.h"
#include "display/display_x.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/control/build.h"
#include "ui/control/control_window.h"
#include "ui/control/rules.h"
#include "ui/control/state.h"
#include "ui/support/busy_x.h"
#include "ui/views/state.h"
#include "ui/views/views.h"

namespace {

// The text is passed as an argument, not as the format, so a percent sign in it would print
// unchanged.
void bad_user_data(const char* text)
{
    report_warning("%s", text);
}

// Both magnify callbacks end here, also after a bad code, so that the view and its histogram are
// redrawn together.
void redraw_magnify_view()
{
    draw_magnify(-1000, -1000, 0, 0, 1);
    refresh_magnify_histogram();
}

// Changes the line style of the shared magnify_gc, so it must run before the redraw that is to
// show it. Without a display or a GC it does nothing.
void set_magnify_lines(int style)
{
    if (display && magnify_gc) XSetLineAttributes(display, magnify_gc, 1, style, CapProjecting, JoinMiter);
}

// The frame shared by the three radio boxes. With both resize resources off, a box keeps the width
// and height its builder gives it instead of shrinking or growing around its toggles.
void put_radio_frame(widget_args& a)
{
    put(a, XmNborderWidth, 3);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNborderColor, "Black");
    put(a, XmNresizeHeight, False);
    put(a, XmNresizeWidth, False);
}

// fixed_size turns off XmNrecomputeSize, so the label keeps w and h even if its text is changed
// later. Without it the label may resize itself to a new text.
Widget make_caption(Widget form, const char* name, const char* text, int x, int y, int w, int h, bool fixed_size)
{
    widget_args a;
    begin_args(a, form);
    put_caption(a, text);
    if (fixed_size) put(a, XmNrecomputeSize, False);
    put(a, XmNx, x), put(a, XmNy, y), put(a, XmNwidth, w), put(a, XmNheight, h);
    put_label_resource(a);
    put(a, XmNmarginHeight, 12);
    put_colour(a, XmNforeground, "Black");
    return make_widget(XmCreateLabel, form, name, a);
}

}  // namespace

void magnification_armCb(Widget w, XtPointer, XtPointer)
{
    // The cast makes a negative code a huge unsigned number, which the code <= 7 test rejects as
    // well. A rejected code leaves magnification as it was.
    int factor = magnification_for_code(static_cast<unsigned long>(user_data_of(w)));
    if (factor < 0)
        bad_user_data("Got Bad user data...\n");
    else
        magnification = factor;
    redraw_magnify_view();
}

// Maps the toggle codes 0, 1 and 2 to the modes 2, 3 and 4. A bad code returns early, leaving the
// mode, the line style and the magnification box's sensitivity untouched.
void magnifymode_armCb(Widget w, XtPointer, XtPointer)
{
    switch (user_data_of(w)) {
    case 1: magnify_mode = 3; break;
    case 2: magnify_mode = 4; break;
    case 0: magnify_mode = 2; break;
    default: bad_user_data("Bad user data.\n"); redraw_magnify_view(); return;
    }
    set_magnify_lines(magnify_mode == 4 ? LineSolid : LineDoubleDash);
    // Mode 2, the "Values" toggle, greys out the whole magnification box; the other two modes
    // enable it again. The box pointer is null until build_magnification has made it.
    if (magnification_radioBox) XtSetSensitive(magnification_radioBox, magnify_mode != 2);
    redraw_magnify_view();
}

// Sets the scale first and draws afterwards, between switching the busy field on and off. No path
// returns early, so the field is switched off again even when no image is loaded.
void scale_armCb(Widget w, XtPointer, XtPointer)
{
    long code = user_data_of(w);
    set_busy(qelmworking_text, 1);
    if (code == 3) {
        auto_scale = 1;
        // An image of 3000 x 2000 in a 900 x 900 window gives ratios 0.3 and 0.45, so 0.3 is taken
        // and the whole image fits. With a zero size the present scale stays.
        scale_factor = auto_fit_ratio(image_window_width, image_window_height, image_nx, image_ny, scale_factor);
    } else if (double s = fixed_scale_for_code(code)) {
        auto_scale = 0;
        scale_factor = s;
    } else {
        report_warning("Bad user data...\n");
        scale_factor = 1.0;
        std::fflush(stderr);
    }
    if (image_loaded) {
        // Must come before display_main_image and after scale_factor is final. Enlarged images,
        // with a factor above 1.0, skip this step.
        if (readonly_colormap && scale_factor <= 1.0) scale_image_truecolor();
        display_main_image();
    }
    set_busy(qelmworking_text, 0);
}

// One call makes either the caption or the radio box, so both need a call each. The caption covers
// rows 852 to 912 and the box starts at 885, so the text lies across the box's top edge.
void build_magnification(Widget form, bool caption)
{
    if (caption) {
        make_caption(form, "magnification_label", "Magnification", 306, 852, 285, 60, false);
        return;
    }
    widget_args a;
    begin_args(a, form);
    put_radio_frame(a);
    put(a, XmNmarginWidth, 6), put(a, XmNmarginHeight, 0);
    put(a, XmNorientation, XmHORIZONTAL);
    put(a, XmNadjustMargin, False);
    put(a, XmNisHomogeneous, True);
    put(a, XmNspacing, 0);
    put(a, XmNx, 33), put(a, XmNy, 885), put(a, XmNwidth, 792), put(a, XmNheight, 90);
    magnification_radioBox = make_widget(XmCreateRadioBox, form, "magnification_radioBox", a);
    // Rows stand in display order, while code is the index into the factors table of
    // magnification_for_code: 16 has code 2 and factors[2] is 16. Change both tables together, or
    // a toggle will set another factor than its label shows.
    const struct {
        int factor;
        const char* label;
        long code;
        int margin_left;
        Widget* kept;
    } toggles[] = {
        {1, "1 ", 5, 39, &toggleButton_Magnification_1},     {2, "2 ", 6, 39, &toggleButton_Magnification_2},
        {4, "4 ", 0, 39, &toggleButton_Magnification_4},     {8, "8 ", 1, 42, &toggleButton_Magnification_8},
        {16, "16", 2, 42, &toggleButton_Magnification_16},   {32, "32", 3, 42, &toggleButton_Magnification_32},
        {64, "64", 4, 42, &toggleButton_Magnification_64},   {128, " ", 7, 39, &toggleButton_Magnification_128},
    };
    for (const auto& t : toggles) {
        begin_args(a, magnification_radioBox);
        if (t.factor <= 4 || t.factor == 128) put(a, XmNborderWidth, 0);
        put(a, XmNhighlightThickness, 0);
        // The callback learns which toggle was pressed only from this value, read back with
        // user_data_of.
        put(a, XmNuserData, t.code);
        put(a, XmNalignment, XmALIGNMENT_BEGINNING);
        put(a, XmNmarginWidth, t.factor == 32 ? 3 : 0);
        put(a, XmNmarginHeight, 0);
        put(a, XmNmarginLeft, t.margin_left);
        if (t.factor != 32) put(a, XmNspacing, 0);
        put_label(a, t.label);
        // Marks the toggle at creation without running the callback, so magnification itself is
        // not assigned here.
        if (t.factor == 8) put(a, XmNset, True);
        // Eight toggles of 96 pixels take 768; with the 6-pixel margin on both sides that is 780
        // of the box's 792.
        put(a, XmNwidth, 96), put(a, XmNheight, 57);
        put_colour(a, XmNbackground, "Papaya Whip");
        put_colour(a, XmNbottomShadowColor, "Gray40");
        put_label_resource(a, t.factor != 128);
        put(a, XmNindicatorSize, 42);
        put_colour(a, XmNselectColor, "#729fff");
        put_colour(a, XmNtopShadowColor, "White");
        put_colour(a, XmNforeground, "Black");
        char name[40];
        std::snprintf(name, sizeof name, "toggleButton_Magnification_%d", t.factor);
        *t.kept = make_widget(XmCreateToggleButton, magnification_radioBox, name, a);
        // The arm callback runs when the mouse button goes down on the toggle, before the release
        // that changes its state. The handler therefore relies on the user data and not on XmNset.
        XtAddCallback(*t.kept, XmNarmCallback, magnification_armCb, nullptr);
    }
}

void build_magnify_mode(Widget form)
{
    make_caption(form, "label", "Magnify", 63, 597, 171, 60, false);
    widget_args a;
    begin_args(a, form);
    put(a, XmNisHomogeneous, False);
    put_radio_frame(a);
    put(a, XmNmarginWidth, 0), put(a, XmNmarginHeight, 30);
    // Radio behaviour clears the other toggles when one is set, and always-one stops a click on
    // the set toggle from leaving none chosen.
    put(a, XmNradioBehavior, True), put(a, XmNradioAlwaysOne, True);
    put(a, XmNx, 33), put(a, XmNy, 630), put(a, XmNwidth, 255), put(a, XmNheight, 234);
    put(a, XmNspacing, 9);
    Widget box = make_widget(XmCreateRadioBox, form, "magnify_radioBox", a);
    // The codes are those magnifymode_armCb switches on, and they run against the display order:
    // 2, 1, 0. "Pixels", code 1, is the one shown as set at the start.
    const struct {
        const char* name;
        const char* label;
        long code;
    } toggles[] = {{"toggle_pixels1", "3-D", 2}, {"toggle_pixels", "Pixels", 1}, {"toggle_values", "Values", 0}};
    for (const auto& t : toggles) {
        begin_args(a, box);
        put(a, XmNhighlightThickness, 0);
        put(a, XmNuserData, t.code);
        put(a, XmNmarginHeight, 3);
        put_label(a, t.label);
        put(a, XmNindicatorType, XmONE_OF_MANY);
        put(a, XmNset, t.code == 1 ? True : False);
        put(a, XmNwidth, 216);
        put_toggle_look(a);
        Widget toggle = make_widget(XmCreateToggleButton, box, t.name, a);
        XtAddCallback(toggle, XmNarmCallback, magnifymode_armCb, nullptr);
    }
}

void build_scale(Widget form)
{
    make_caption(form, "scale_label", "Scale", 384, 84, 117, 60, true);
    widget_args a;
    begin_args(a, form);
    put(a, XmNisHomogeneous, True);
    put_radio_frame(a);
    put(a, XmNmarginWidth, 30), put(a, XmNmarginHeight, 15);
    put(a, XmNorientation, XmHORIZONTAL);
    put(a, XmNx, 33), put(a, XmNy, 117), put(a, XmNwidth, 795), put(a, XmNheight, 93);
    put(a, XmNspacing, 15);
    Widget box = make_widget(XmCreateRadioBox, form, "scale_radioBox", a);
    // Codes 0 to 2 are looked up in fixed_scale_for_code; 3 is handled by scale_armCb itself as
    // the automatic fit. A new fixed scale needs a code in that function too.
    const struct {
        const char* name;
        const char* label;
        long code;
    } toggles[] = {{"pushButton0", "25%", 2}, {"pushButton1", "50%", 1}, {"pushButton", "100%", 0},
                   {"pushButton3", "Auto", 3}};
    for (const auto& t : toggles) {
        begin_args(a, box);
        put(a, XmNhighlightThickness, 0);
        put(a, XmNuserData, t.code);
        put(a, XmNalignment, XmALIGNMENT_BEGINNING);
        put(a, XmNmarginHeight, 6);
        put_label(a, t.label);
        if (t.code == 3) put(a, XmNset, True);
        put(a, XmNwidth, 243);
        // The height of 63 and the two 15-pixel margins add up to the box's 93.
        if (t.code == 3) put(a, XmNheight, 63);
        put_toggle_look(a);
        Widget toggle = make_widget(XmCreateToggleButton, box, t.name, a);
        XtAddCallback(toggle, XmNarmCallback, scale_armCb, nullptr);
    }
}
