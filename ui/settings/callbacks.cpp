/*
 * Takes the Settings window's input into the shared display and geometry variables. A typed number
 * goes through take_field, which accepts it or puts a kept text back; the beam-centre paths then
 * derive pixels from the two fields and redraw. The written_fields records tell the program's own
 * writes from the user's typing. Toggles go through final_state, radio buttons through became_set,
 * and the arrow buttons share one timer, beam_repeat_timer, for their repeats.
 */
#include "ui/settings/callbacks.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/messages.h"
#include "core/scan_coords.h"
#include "core/user_values.h"
#include "core/window_start.h"
#include "display/display.h"
#include "ui/control/control_window.h"
#include "ui/image/beam_center.h"
#include "ui/settings/geometry.h"
#include "ui/settings/state.h"
#include "ui/support/state.h"
#include "ui/support/text_fields.h"
#include "ui/support/widget_args.h"

namespace {

// The toggle's state after a change: from the call data, or the opposite of
// the state being left when called directly.
int final_state(Widget toggle, XtPointer call)
{
    if (call) return static_cast<XmToggleButtonCallbackStruct*>(call)->set ? 1 : 0;
    // A direct call with the toggle on returns 0. A toggle not yet built counts as off, so the
    // result is 1.
    return toggle && XmToggleButtonGetState(toggle) ? 0 : 1;
}

bool rings_shown() { return image_loaded && ring_mode; }

void redisplay_if_rings()
{
    if (rings_shown()) redisplay_main_image();
}

// Compares through the address of the widget variable, so an entry matches once its field has been
// built. A field outside the table gives null, which callers must handle.
written_field* record_of(Widget field)
{
    for (written_field& r : written_fields)
        if (*r.field == field) return &r;
    return nullptr;
}

// The target's present value is the fallback for take_field, and it is overwritten only after the
// text is taken. A refused entry also skips user_sets and the redraw.
void take_geometry(Widget field, geometry_quantity q, double* target, bool redraw)
{
    double v = 0;
    if (!take_field(field, q, *target, &v)) return;
    *target = v;
    user_sets(header_value_of(q));
    if (redraw) redisplay_if_rings();
}

// A radio button that became set; the other one's unset report is ignored.
bool became_set(XtPointer call) { return call && static_cast<XmToggleButtonCallbackStruct*>(call)->set; }

// Pressing steps at once and starts a 250 ms wait; repeat then steps about every 50 ms until the
// release removes the timer. Held for 400 ms, a button makes about five steps: at 0, 250, 300, 350
// and 400 ms.
void arrow(Widget w, XtPointer call, bool along_x)
{
    if (!call) return;
    const long data = user_data_of(w);
    // Button data 0 and 1 mean +1 and -1 along x, but -1 and +1 along y; other data gives step 0.
    const int step = along_x ? (data == 0 ? 1 : data == 1 ? -1 : 0) : (data == 0 ? -1 : data == 1 ? 1 : 0);
    const int reason = static_cast<XmAnyCallbackStruct*>(call)->reason;
    if (reason == XmCR_ARM) {
        // One timer serves both axes, so a pending one is removed first; otherwise its id would be
        // lost and the release could not stop it.
        if (beam_repeat_timer) XtRemoveTimeOut(beam_repeat_timer);
        beam_repeat_timer = 0;
        // A refused field ends the press here, with no timer left to repeat the message.
        if (!(along_x ? step_beam_x(step) : step_beam_y(step))) return;
        redraw_beam_change();
        // The step travels as the timer's client data, so the repeats keep their direction without
        // asking the button again.
        beam_repeat_timer = XtAppAddTimeOut(XtWidgetToApplicationContext(w), 250,
                                            along_x ? beam_x_repeat_timeout : beam_y_repeat_timeout,
                                            reinterpret_cast<XtPointer>(intptr_t(step)));
    } else if (reason == XmCR_DISARM) {
        if (beam_repeat_timer) XtRemoveTimeOut(beam_repeat_timer);
        beam_repeat_timer = 0;
    }
}

void repeat(XtPointer client, bool along_x)
{
    beam_repeat_timer = 0;  // this timer has fired
    const int step = int(reinterpret_cast<intptr_t>(client));
    if (!(along_x ? step_beam_x(step) : step_beam_y(step))) return;
    redraw_beam_change();
    // An Xt timeout fires once, so each repeat must add the next one; the return above therefore
    // ends the repeating.
    beam_repeat_timer = XtAppAddTimeOut(XtWidgetToApplicationContext(settingWindow), 50,
                                        along_x ? beam_x_repeat_timeout : beam_y_repeat_timeout, client);
}

// Steps from the numbers in the fields, not from the stored centre, so a typed value without Enter
// counts. Both fields must be taken before the centre changes. Axis 0 is x and 1 is y.
bool step_beam_along(int axis, int step)
{
    const bool px = beam_in_pixels != 0;
    const geometry_quantity qx = geometry_quantity::beam_x, qy = geometry_quantity::beam_y;
    double x = 0, y = 0;
    if (!take_field(beam_x_textField, qx, 0, &x) || !take_field(beam_y_textField, qy, 0, &y)) return false;
    if (px) x = std::trunc(x), y = std::trunc(y);  // whole user pixels, as the integer reader gives them
    const beam_position b = step_beam(x, y, px, axis, step);
    beam_x_px = b.x_px, beam_y_px = b.y_px;
    // In pixel mode the stored millimetre pair is left alone, since the fields then show the pixel
    // pair.
    if (!px) beam_x_mm = b.field_x, beam_y_mm = b.field_y;
    // Must follow the assignments, because it displays the stored values; the next step reads
    // these texts back.
    show_beam_center_fields();
    user_sets(header_value::beam_center);
    return true;
}

}  // namespace

header_value header_value_of(geometry_quantity q)
{
    switch (q) {
    case geometry_quantity::distance: return header_value::distance;
    case geometry_quantity::wavelength: return header_value::wavelength;
    case geometry_quantity::pixel_size: return header_value::pixel_size;
    case geometry_quantity::twotheta: return header_value::twotheta;
    // Both coordinates map to one header value, because the centre is handled as a pair.
    case geometry_quantity::beam_x:
    case geometry_quantity::beam_y: return header_value::beam_center;
    }
    return header_value::beam_center;
}

void field_written_cb(Widget w, XtPointer, XtPointer)
{
    // Only the program's own writes: a paste comes without an event too.
    if (!writing_field_text) return;
    // Stores the text as read back from the field, so field_typed later compares like with like.
    if (written_field* r = record_of(w)) r->text = get_text_string(w);
}

// Compares texts, not numbers: 1.50 typed over 1.5 counts as a change, while the written text
// typed again does not. A null field or one without a record gives 0.
int field_typed(Widget field)
{
    const written_field* r = record_of(field);
    return r && field && get_text_string(field) != r->text;
}

// On refusal *value keeps what the caller put there, so callers must test the result before using
// it.
bool take_field(Widget field, geometry_quantity q, double old, double* value)
{
    const std::string text = get_text_string(field);
    written_field* r = record_of(field);
    const number_rule rule = geometry_rule(q);
    double v = 0;
    if (check_number(rule, text.c_str(), &v) == number_verdict::taken) {
        *value = v;
        if (r) r->text = text;  // taken: no longer a change for the leave handler
        return true;
    }
    // What stays is what the field last showed of the program's; without a
    // record the value in force, as "%g" gives it.
    char kept[32];
    // %g gives at most six significant digits and drops trailing zeros: 1.54180 becomes 1.5418,
    // and 0.00001 becomes 1e-05.
    std::snprintf(kept, sizeof kept, "%g", old);
    refuse_number_field(field, rule, text, r ? r->text : std::string(kept));
    return false;
}

namespace {

// Takes the centre the beam fields gave (x, y in the current unit).
void set_beam_from_fields(double x, double y)
{
    // Pixel entries lose their fraction before conversion: 512.9 counts as 512. The millimetre
    // pair is not updated here; beamunits_armCb computes it when the unit changes.
    if (beam_in_pixels) {
        const beam_position b = beam_from_fields(std::trunc(x), std::trunc(y), true);
        beam_x_px = b.x_px, beam_y_px = b.y_px;
    } else {
        // The millimetres are kept as typed and the pixel centre is derived from them.
        beam_x_mm = x, beam_y_mm = y;
        const beam_position b = beam_from_fields(x, y, false);
        beam_x_px = b.x_px, beam_y_px = b.y_px;
    }
}

}  // namespace

// Reads both fields before storing either, so the centre never mixes a new x with a refused y. A
// refused x ends the reading, which gives one message rather than two.
bool take_beam_fields()
{
    double x = 0, y = 0;
    if (!take_field(beam_x_textField, geometry_quantity::beam_x, 0, &x) ||
        !take_field(beam_y_textField, geometry_quantity::beam_y, 0, &y))
        return false;
    set_beam_from_fields(x, y);
    user_sets(header_value::beam_center);
    return true;
}

// Calls check_number itself instead of take_field, so the records stay as they are and field_typed
// still reports the typed text. user_sets is not called either.
bool take_beam_fields_quietly()
{
    // Standalone mode takes nothing, even when the fields exist.
    if (!beam_x_textField || !beam_y_textField || standalone_mode) return false;
    double x = 0, y = 0;
    const std::string x_text = get_text_string(beam_x_textField), y_text = get_text_string(beam_y_textField);
    if (check_number(geometry_rule(geometry_quantity::beam_x), x_text.c_str(), &x) != number_verdict::taken ||
        check_number(geometry_rule(geometry_quantity::beam_y), y_text.c_str(), &y) != number_verdict::taken)
        return false;
    set_beam_from_fields(x, y);
    return true;
}

void redraw_beam_change()
{
    if (rings_shown())
        redisplay_main_image();
    else
        draw_beam_center(1);
}

void theta_activateCb(Widget, XtPointer, XtPointer)
{
    take_geometry(theta_textField, geometry_quantity::twotheta, &detector_twotheta, true);
}

void fixtwotheta_armCb(Widget w, XtPointer, XtPointer call) { fix_twotheta = final_state(w, call); }

void twotheta_armCb(Widget w, XtPointer, XtPointer call)
{
    // A radio change can report both buttons; without this test the one going out would also set
    // the axis.
    if (!became_set(call)) return;
    const long data = user_data_of(w);
    // Other data leaves the axis as it is, though shown rings are still redisplayed.
    if (data == 0 || data == 1) twotheta_axis = int(data);
    redisplay_if_rings();
}

void fixdistance_armCb(Widget w, XtPointer, XtPointer call) { fix_distance = final_state(w, call); }
void fixpixelsize_armCb(Widget w, XtPointer, XtPointer call) { fix_pixelsize = final_state(w, call); }
void fixwavelength_armCb(Widget w, XtPointer, XtPointer call) { fix_wavelength = final_state(w, call); }

void apply_small_spots(int on)
{
    // small_spots_mode must see smoothing_set as it was before this switch, so the flag is raised
    // after the call.
    smooth_mode = small_spots_mode(saved_smooth_mode, smooth_mode, smoothing_set, on != 0);
    smoothing_set = 1;
    // Set without notification, so the toggle does not call smallspots_armCb and come back here.
    set_toggle_quiet(smallspotstoggleButton, on);
    if (image_loaded) redraw_image();
}

void apply_weak_data(int on)
{
    // Weak Data counts as a smoothing choice too: a later apply_small_spots passes the raised flag
    // to small_spots_mode.
    smoothing_set = 1;
    weak_data = on ? 1 : 0;
    set_toggle_quiet(weakdatatoggleButton, on);
    if (image_loaded) redraw_image();
}

void apply_fix_contrast(int on)
{
    // The quiet set runs no toggle callback, so the follow-up is called directly, once the toggle
    // holds the new state.
    set_toggle_quiet(fixsettingstoggleButton, on);
    follow_fix_contrast_toggle();
}

// Passes the window's own toggle rather than the widget argument, so a call without call data
// still reads the right state: a toggle that is off gives 1, which apply_small_spots then shows.
void smallspots_armCb(Widget, XtPointer, XtPointer call) { apply_small_spots(final_state(smallspotstoggleButton, call)); }
void weakdata_armCb(Widget, XtPointer, XtPointer call) { apply_weak_data(final_state(weakdatatoggleButton, call)); }

void settings_close_activateCb(Widget, XtPointer, XtPointer)
{
    // Unmanaging hides the window but keeps its widgets, so it can be shown again without being
    // rebuilt.
    if (settingWindow) XtUnmanageChild(settingWindow);
}

void distance_activateCb(Widget, XtPointer, XtPointer)
{
    take_geometry(distance_textField, geometry_quantity::distance, &detector_distance, true);
}

void pixelsize_activateCb(Widget, XtPointer, XtPointer)
{
    take_geometry(pixelsize_textField, geometry_quantity::pixel_size, &pixelsize, false);
}

void wavelength_activateCb(Widget, XtPointer, XtPointer)
{
    take_geometry(wavelength_textField, geometry_quantity::wavelength, &xray_wavelength, true);
}

// Enter in either beam field takes both, so a number typed in the other one is taken with it.
void beam_x_activateCb(Widget, XtPointer, XtPointer)
{
    if (take_beam_fields()) redraw_beam_change();
}

void beam_y_activateCb(Widget w, XtPointer c, XtPointer d) { beam_x_activateCb(w, c, d); }

// Converts the shown centre: data 0 asks for millimetres, 1 for pixels. The fields are read while
// beam_in_pixels still names the old unit, the one their numbers are in.
void beamunits_armCb(Widget w, XtPointer, XtPointer call)
{
    if (!became_set(call)) return;
    const long data = user_data_of(w);
    const bool to_mm = data == 0 && beam_in_pixels != 0, to_px = data == 1 && beam_in_pixels != 1;
    // Pressing the unit already in force ends here, so its numbers are not converted again.
    if (!to_mm && !to_px) return;
    double x = 0, y = 0;
    if (!take_field(beam_x_textField, geometry_quantity::beam_x, 0, &x) ||
        !take_field(beam_y_textField, geometry_quantity::beam_y, 0, &y)) {
        // The unit stays: the radio box shows it again.
        set_toggle_quiet(toggle_beam_center_mm, !beam_in_pixels);
        set_toggle_quiet(toggle_beam_center_pixels, beam_in_pixels != 0);
        return;
    }
    // Leaving pixels, 300.8 counts as 300, the same cut as in set_beam_from_fields.
    if (to_mm) x = std::trunc(x), y = std::trunc(y);
    const beam_position b = switch_beam_units(x, y, to_mm);
    beam_x_px = b.x_px, beam_y_px = b.y_px;
    if (to_mm) {
        beam_x_mm = b.field_x, beam_y_mm = b.field_y;
    } else {
        // Going to pixels, the millimetres just read are kept, so the stored pair matches what the
        // user saw.
        beam_x_mm = x, beam_y_mm = y;
    }
    // Must change before the fields are shown, because show_beam_center_fields chooses the pair
    // and its number format by it.
    beam_in_pixels = to_mm ? 0 : 1;
    show_beam_center_fields();
}

void fixbeam_armCb(Widget w, XtPointer, XtPointer call) { fix_beam_center = final_state(w, call); }

void beam_x_arrow_armCb(Widget w, XtPointer, XtPointer call) { arrow(w, call, true); }
void beam_y_arrow_armCb(Widget w, XtPointer, XtPointer call) { arrow(w, call, false); }
void beam_x_repeat_timeout(XtPointer client, XtIntervalId*) { repeat(client, true); }
void beam_y_repeat_timeout(XtPointer client, XtIntervalId*) { repeat(client, false); }

bool step_beam_x(int step) { return step_beam_along(0, step); }
bool step_beam_y(int step) { return step_beam_along(1, step); }
