// The contrast controls: the two limit fields, the colour bar with its
// popup menu, and the slider that shapes the ramp.
#include <Xm/DrawingA.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Scale.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/colors.h"
#include "display/colors_x.h"
#include "display/display.h"
#include "display/ramps.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/control/build.h"
#include "ui/control/control_window.h"
#include "ui/control/rules.h"
#include "ui/control/state.h"
#include "ui/settings/state.h"
#include "ui/support/number_text.h"
#include "ui/support/popup_menu.h"
#include "ui/support/text_fields.h"
#include "ui/views/histogram_plot.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

namespace {

// A limit field's number, or the limit in force when the text is refused (no
// number, or none an image value can be): the field then shows that limit
// again, in the form the automatic contrast gives both fields.
int read_limit(Widget field, int in_force, bool maximum)
{
    // The fallback text is prepared before the field is read. Its form follows the size of
    // contrast_max for either field: with a maximum of 250000 a minimum of 12 is written by
    // format_exp too, while a maximum of exactly 100000 still gives plain digits. Widening to long
    // long comes before the absolute value, since the most negative int has no positive
    // counterpart.
    char shown[32];
    if (std::llabs(static_cast<long long>(contrast_max)) > 100000)
        format_exp(shown, sizeof shown, in_force);
    else
        format_int(shown, sizeof shown, in_force);
    // Starting from the limit in force means an untouched value returns unchanged. The final
    // conversion to int cuts a fraction toward zero, so 12.7 would give 12 and -12.7 would give
    // -12.
    double limit = in_force;
    take_number_field(field, contrast_limit_rule(maximum), shown, &limit);
    return int(limit);
}

// While both fields are read, contrast_max still holds the old maximum, because it is assigned
// last. Both fallback texts therefore take the form of the old limits, not of a maximum just
// typed.
void read_limits()
{
    contrast_min = read_limit(cmin_textField, contrast_min, false);
    contrast_max = read_limit(cmax_textField, contrast_max, true);
}

void redraw_with_limits()
{
    // Before an image is loaded the new limits are only stored; there is no picture or histogram
    // to bring up to date.
    if (!image_loaded) return;
    redraw_image();
    // The View menu sets plot_source to 0 for the image's histogram and 1 for the magnified
    // region's, and current_histogram is the one last plotted. With another value in plot_source
    // the line window is left as it is.
    if (plot_source == 0 || plot_source == 1)
        draw_histogram(display, line_win, line_gc, line_font, current_histogram, -1, -1, -1, -1000);
}

// Either field may still be null, since the two are built separately; a missing one is skipped.
void set_field_fonts(int entry)
{
    for (Widget field : {cmin_textField, cmax_textField})
        if (field) XtVaSetValues(field, XmNfontList, font_lists[entry], nullptr);
}

// Flag and font change together, so the font of the limit fields tells the mode: entry 0 while
// fixed, entry 2, the one the fields are built with, while automatic. The Settings toggle is not
// touched here, so callers keep it in step.
void set_fixed(bool fixed)
{
    fix_contrast = fixed ? 1 : 0;
    set_field_fonts(fixed ? 0 : 2);
}

}  // namespace

// A new alpha rebuilds the table.
void apply_contrast_slider(bool redraw)
{
    int value = 0;
    if (contrast_slider) XmScaleGetValue(contrast_slider, &value);
    float a = alpha_for_slider(value);
    contrast_alpha = a;
    // An exact comparison is enough, because the same slider position gives the same alpha. When a
    // drag ends at 40, the drag callback has already applied 40 and the value-changed callback
    // that follows stops here. The early return also skips the redraw, whatever redraw says.
    if (a == prev_alpha) {
        if (debug) trace("alpha == prev_alpha, return\n");
        return;
    }
    prev_alpha = a;
    init_colors(color_table, ncolors, color_pixels, colorflag, a, float(colormap_power));
    // Storing new colours in a writable colormap changes the pixels already on the screen. A
    // read-only one cannot do that, so the picture has to be drawn again with other pixel values.
    if (!readonly_colormap) {
        if (debug) trace("XStoreColors1\n");
        store_color_table();
    } else if (redraw) {
        if (debug) trace("RD1 Calling redraw_image\n");
        redraw_image();
    }
}

void contrast_dragCb(Widget, XtPointer, XtPointer) { apply_contrast_slider(true); }

void contrast_valueChangedCb(Widget, XtPointer, XtPointer) { apply_contrast_slider(true); }

// Moving the slider this way leaves the ramp as it was until apply_contrast_slider is called.
void set_contrast_slider(int value)
{
    if (contrast_slider) XmScaleSetValue(contrast_slider, value);
}

void cmin_activateCb(Widget, XtPointer, XtPointer)
{
    read_limits();
    // A typed minimum ends "-contrast_min": the next images get their own again.
    if (contrast_min_given == 1) contrast_min_given = 0;
    redraw_with_limits();
}

void cmax_activateCb(Widget, XtPointer, XtPointer)
{
    read_limits();
    redraw_with_limits();
}

// The popup menu's two entries arrive with codes 1 and 2 and bring the Settings toggle into line
// with the choice. For another code the toggle is the source and is only read.
void fixcontrast_activateCb(Widget w, XtPointer, XtPointer)
{
    switch (user_data_of(w)) {
    case 1:
        set_fixed(true);
        set_toggle_quiet(fixsettingstoggleButton, 1);
        break;
    case 2:
        set_fixed(false);
        set_toggle_quiet(fixsettingstoggleButton, 0);
        break;
    default:
        // The Settings toggle reports the state it ended in.
        follow_fix_contrast_toggle();
        break;
    }
}

void follow_fix_contrast_toggle()
{
    set_fixed(fixsettingstoggleButton && XmToggleButtonGetState(fixsettingstoggleButton));
}

// X does not promise to keep a window's contents, so the bar is drawn again on each expose event.
void color_dA_exposeCallback(Widget, XtPointer, XtPointer) { draw_colorscale(); }

// The two fields frame the slider: the maximum ends at row 258 + 69 = 327, the slider runs from
// 345 to 738, and the minimum starts at 759. Moving one means checking the others in
// build_colour_bar_and_slider.
void build_contrast_field(Widget form, bool maximum)
{
    widget_args a;
    begin_args(a, form);
    put(a, XmNx, 600), put(a, XmNy, maximum ? 258 : 759), put(a, XmNwidth, 228), put(a, XmNheight, 69);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNbottomShadowColor, "Black");
    put_font(a, 2);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginHeight, 12), put(a, XmNmarginWidth, 6);
    put(a, XmNshadowThickness, 3);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNforeground, "Black");
    // A text field asks for its columns' width in each new font; the form
    // refuses, so a Fix or Auto switch leaves the field and the layout round
    // it as built.
    put(a, XmNresizable, False);
    Widget field = make_widget(XmCreateTextField, form, maximum ? "cmax_textField" : "cmin_textField", a);
    (maximum ? cmax_textField : cmin_textField) = field;
    // The activate callback comes with Enter. Text typed and left without it waits until Enter is
    // pressed in either field, as both callbacks read both.
    XtAddCallback(field, XmNactivateCallback, maximum ? cmax_activateCb : cmin_activateCb, nullptr);
}

namespace {

void build_popup_menu(Widget bar)
{
    widget_args a;
    begin_args(a, bar);
    put(a, XmNx, 0), put(a, XmNy, 0), put(a, XmNwidth, 435), put(a, XmNheight, 150);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    Widget menu = make_widget(XmCreatePopupMenu, bar, "popupMenu", a, false);
    // The codes must match the cases in fixcontrast_activateCb, which reads them back from the
    // button's userData.
    const struct {
        const char* name;
        const char* label;
        long code;
    } items[] = {{"pushButton10", "Fix Contrast ", 1}, {"pushButton11", "Auto ", 2}};
    for (const auto& item : items) {
        begin_args(a, menu);
        put(a, XmNuserData, item.code);
        put_label(a, item.label);
        put_colour(a, XmNbackground, "Peach Puff");
        put_colour(a, XmNbottomShadowColor, "Gray40");
        put_label_resource(a);
        put(a, XmNmarginHeight, 6);
        put_colour(a, XmNtopShadowColor, "White");
        put_colour(a, XmNforeground, "Black");
        Widget button = make_widget(XmCreatePushButton, menu, item.name, a);
        XtAddCallback(button, XmNactivateCallback, fixcontrast_activateCb, nullptr);
    }
    // The menu travels as the handler's client data, so a button press in the bar reaches the menu
    // that belongs to it.
    XtAddEventHandler(bar, ButtonPressMask, False, popup_menu_handler, menu);
}

}  // namespace

void build_colour_bar_and_slider(Widget form)
{
    widget_args a;
    begin_args(a, form);
    put(a, XmNborderWidth, 3);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNborderColor, "Black");
    put(a, XmNmarginWidth, 0), put(a, XmNmarginHeight, 0);
    put(a, XmNresizePolicy, XmRESIZE_NONE);
    put(a, XmNx, 330), put(a, XmNy, 258), put(a, XmNwidth, 240), put(a, XmNheight, 561);
    color_drawingArea = make_widget(XmCreateDrawingArea, form, "color_drawingArea", a);
    XtAddCallback(color_drawingArea, XmNexposeCallback, color_dA_exposeCallback, nullptr);
    build_popup_menu(color_drawingArea);

    // No minimum or maximum is set, so the scale keeps Motif's default range of 0 to 100, with 100
    // at the top.
    begin_args(a, form);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNborderColor, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put(a, XmNorientation, XmVERTICAL);
    put(a, XmNprocessingDirection, XmMAX_ON_TOP);
    put(a, XmNshowValue, False);
    put(a, XmNx, 645), put(a, XmNy, 345), put(a, XmNwidth, 45), put(a, XmNheight, 393);
    put(a, XmNshadowThickness, 6);
    put(a, XmNborderWidth, 0);
    put(a, XmNscaleWidth, 57);
    contrast_slider = make_widget(XmCreateScale, form, "contrast_slider", a);
    // Both callbacks are needed: without the drag one the ramp would change only on release, and
    // without this one trough clicks and keys would do nothing.
    XtAddCallback(contrast_slider, XmNvalueChangedCallback, contrast_valueChangedCb, nullptr);
    XtAddCallback(contrast_slider, XmNdragCallback, contrast_dragCb, nullptr);
}
