#include "ui/properties/properties.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "display/colors.h"
#include "display/colors_x.h"
#include "display/display.h"
#include "display/display_x.h"
#include "display/ramps.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/image/overlays.h"
#include "ui/image/rings.h"
#include "ui/load/callbacks.h"
#include "ui/properties/rules.h"
#include "ui/properties/state.h"
#include "ui/support/text_fields.h"
#include "ui/support/widget_args.h"
#include "ui/views/histogram_plot.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

namespace {

bool circle_tool() { return rb_mode == 0 || rb_mode == 1 || rb_mode == 3; }

// The displayed picture's buffer and size, as the image window's outlines restore from.
const uint8_t* shown_picture() { return scale_factor == 1.0f ? main_image.pixel_image : main_image.zoom_image; }
int shown_width() { return round_even_to_int(float(image_nx) * scale_factor); }
int shown_height() { return round_even_to_int(float(image_ny) * scale_factor); }

// The current tool's outline, width image pixels, where the Line window's profile was drawn.
void tool_outline(int width, int draw)
{
    if (plot_source == 2) {
        const int w = image_outline_width(width, scale_factor);
        if (circle_tool())
            draw_circle_overlay(image_win, image_gc, 0, 0, 0, draw ? w : 1, 4, draw, shown_picture(), shown_width(),
                                shown_height());
        else if (rb_mode == 4)
            draw_line_overlay(image_win, image_gc, 0, 0, 0, 0, w, draw, shown_picture(), shown_width(),
                              shown_height(), 4);
        else if (!draw)
            report_warning("Error: rb_mode=%d\n", rb_mode);
    } else if (plot_source == 3) {
        if (circle_tool())
            draw_circle_tool(magnify_win, magnify_gc, 0, 0, 0, width, 4, draw);
        else if (rb_mode == 4)
            draw_line_tool(magnify_win, magnify_gc, 0, 0, 0, 0, magnify_line_width(width, magnification), draw, 4);
        else
            report_warning("Error: rb_mode = %d\n", rb_mode);
    }
    std::fflush(stderr);
}

void erase_line_tool()
{
    draw_line_overlay(image_win, image_gc, 0, 0, 0, 0, image_outline_width(linewidth, scale_factor), 0,
                      shown_picture(), shown_width(), shown_height(), 4);
    draw_line_tool(magnify_win, magnify_gc, 0, 0, 0, 0, magnify_line_width(linewidth, magnification), 0, 4);
}

void erase_circle_tool()
{
    draw_circle_overlay(image_win, image_gc, 0, 0, 0, 1, 4, 0, shown_picture(), shown_width(), shown_height());
    draw_circle_overlay(0, nullptr, 0, 0, 0, 0, 3, 0, nullptr, 0, 0);
    draw_circle_tool(magnify_win, magnify_gc, 0, 0, 0, linewidth, 4, 0);
}

void line_again() { draw_line_profile(linewidth, line_sample, plotmode, -1000, -1000, -1000, -1000); }
void circle_again() { draw_circle_profile(line_sample, plotmode, -1000, -1000, -1000); }
void radial_again() { draw_radial_profile(line_sample, plotmode, -1000, -1000, -1000); }
void histogram_again() { draw_histogram(display, line_win, line_gc, line_font, current_histogram, -1, -1, -1, -1000); }

// "On" from "Off": the rings go over the picture; in the background pixmap
// they show once the window is cleared.
void rings_over_picture()
{
    draw_rings();
    if (image_in_pixmap && display && image_win) XClearWindow(display, image_win);
}

void reload_file() { load_from_fields(); }

const property_calls window_calls = {redraw_image,   line_again,       circle_again,      radial_again,
                                     histogram_again, tool_outline,    erase_line_tool,   erase_circle_tool,
                                     redisplay_main_image, rings_over_picture, reload_file};

// A threshold field's number into *v; false after a refusal, when the field
// shows the threshold in force again, which then counts as applied.
bool overload_typed(int* v)
{
    if (take_int_field(ovf_textField, overload_rule(), ovf_value, v)) return true;
    if (ovf_textField) overload_field_written(ovf_value);
    return false;
}

bool underload_typed(int* v)
{
    if (take_int_field(unf_textField, underload_rule(), unf_value, v)) return true;
    if (unf_textField) underload_field_written(unf_value);
    return false;
}

bool toggle_set(Widget toggle) { return toggle && XmToggleButtonGetState(toggle); }

// A press that ended with the button up outside the toggle did not choose
// it; the keyboard's choice comes without a button release.
bool completed_click(Widget w, XtPointer call)
{
    auto* cb = static_cast<XmToggleButtonCallbackStruct*>(call);
    if (!cb || !cb->event || cb->event->type != ButtonRelease) return true;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    const XButtonEvent& b = cb->event->xbutton;
    return b.x >= 0 && b.y >= 0 && b.x < int(width) && b.y < int(height);
}

void completed_click_cb(Widget w, XtPointer proc, XtPointer call)
{
    if (completed_click(w, call)) reinterpret_cast<XtCallbackProc>(proc)(w, nullptr, call);
}

}  // namespace

void on_completed_click(Widget toggle, XtCallbackProc proc)
{
    XtAddCallback(toggle, XmNdisarmCallback, completed_click_cb, reinterpret_cast<XtPointer>(proc));
}

void redraw_rubberband()
{
    tool_outline(linewidth, 1);
    replot_profile(window_calls);
}

void show_overload_field(int value)
{
    set_text_int(ovf_textField, value);
    overload_field_written(value);
}

void show_underload_field(int value)
{
    set_text_int(unf_textField, value);
    underload_field_written(value);
}

void p_leave_win_func(Widget, XtPointer, XEvent*, Boolean*)
{
    if (debug) {
        trace("Called p_leave_win_func.\n");
    }
    apply_overload_field();
    apply_underload_field();
    apply_thickness_field();
}

void properties_close_activateCb(Widget, XtPointer, XtPointer) { XtUnmanageChild(propertyWindow); }

void interp_armCb(Widget w, XtPointer, XtPointer) { choose_interpolation(user_data_of(w), window_calls); }
void plotmode_armCb(Widget w, XtPointer, XtPointer) { choose_plot_mode(user_data_of(w), window_calls); }
void linemode_armCb(Widget w, XtPointer, XtPointer) { choose_line_mode(user_data_of(w), window_calls); }
void sampling_armCb(Widget w, XtPointer, XtPointer) { choose_sampling(user_data_of(w), window_calls); }
void rings_armCb(Widget w, XtPointer, XtPointer) { choose_rings(user_data_of(w), window_calls); }
void slabcombine_armCb(Widget w, XtPointer, XtPointer) { choose_slab_combine(user_data_of(w), window_calls); }

// Run after the click, so the toggle already shows the state to take; a
// refused field leaves the threshold in force.
void showovf_armCb(Widget, XtPointer, XtPointer)
{
    int v = ovf_value;
    overload_typed(&v);
    show_overloads(toggle_set(showovftoggleButton), v, window_calls);
}

void showunf_armCb(Widget, XtPointer, XtPointer)
{
    int v = unf_value;
    underload_typed(&v);
    show_underloads(toggle_set(showunftoggleButton), v, window_calls);
}

void apply_overload_field()
{
    int v = 0;
    if (overload_typed(&v)) apply_overload(v, toggle_set(showovftoggleButton), window_calls);
}

void apply_underload_field()
{
    int v = 0;
    if (underload_typed(&v)) apply_underload(v, toggle_set(showunftoggleButton), window_calls);
}

void apply_thickness_field()
{
    int v = 0;
    if (take_int_field(lw_textField, thickness_rule(), linewidth, &v)) apply_thickness(v, window_calls);
}

void ovf_activateCb(Widget, XtPointer, XtPointer) { apply_overload_field(); }
void unf_activateCb(Widget, XtPointer, XtPointer) { apply_underload_field(); }
void lw_activateCb(Widget, XtPointer, XtPointer) { apply_thickness_field(); }

// A step starts from the field's number, applied or not; a refused one steps nothing.
void lw_arrow_activateCb(Widget w, XtPointer, XtPointer)
{
    int typed = 0;
    if (!take_int_field(lw_textField, thickness_rule(), linewidth, &typed)) return;
    set_text_int(lw_textField, step_thickness(typed, user_data_of(w) == 0, window_calls));
}

// Frees the cells in use, takes the new count and rebuilds the table. With
// no colour to be had (0) the table is left alone: the picture maps to black
// and the colour bar is cleared, until the next choice tries again.
void ncolors_armCb(Widget w, XtPointer, XtPointer)
{
    const int request = int(user_data_of(w));
    if (request == ncolors && request != 0) return;  // "Max" always tries again
    if (!readonly_colormap && ncolors > 0) XFreeColors(display, colormap, color_pixels, ncolors, 0);
    ncolors = init_colormap(colormap, request, color_pixels);
    if (ncolors > 0) {
        for (int i = 0; i < ncolors && i < max_colors; i++) colorstretch[i] = i;
        init_colors(color_table, ncolors, color_pixels, colorflag, float(contrast_alpha), float(colormap_power));
        if (!readonly_colormap) {
            if (debug) {
                trace("XStoreColors6\n");
            }
            store_color_table();
        }
    } else if (display && color_window) {
        XClearWindow(display, color_window);
    }
    if (image_loaded == 1) redraw_image();
}
