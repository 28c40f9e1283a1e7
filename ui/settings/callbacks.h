// The Settings window's callbacks, the switches' apply routines that the
// socket also uses, and the reading of typed geometry values.
#pragma once
#include <X11/Intrinsic.h>

#include "core/user_values.h"
#include "ui/settings/rules.h"

// Two-theta group: Enter in the angle, its Fix toggle, the axis radio box.
void theta_activateCb(Widget w, XtPointer client, XtPointer call);
void fixtwotheta_armCb(Widget w, XtPointer client, XtPointer call);
void twotheta_armCb(Widget w, XtPointer client, XtPointer call);

// Fix toggles of distance, pixel size and wavelength, the display switches, Close.
void fixdistance_armCb(Widget w, XtPointer client, XtPointer call);
void fixpixelsize_armCb(Widget w, XtPointer client, XtPointer call);
void fixwavelength_armCb(Widget w, XtPointer client, XtPointer call);
// With null call data (the socket) the toggle holds the state being left.
void smallspots_armCb(Widget w, XtPointer client, XtPointer call);
void weakdata_armCb(Widget w, XtPointer client, XtPointer call);
void settings_close_activateCb(Widget w, XtPointer client, XtPointer call);

// Sets the switch, shows it on its toggle without notification and redraws
// the image once one is shown (Fix Contrast redraws nothing).
void apply_small_spots(int on);
void apply_weak_data(int on);
void apply_fix_contrast(int on);

// Enter in the distance, pixel-size and wavelength fields.
void distance_activateCb(Widget w, XtPointer client, XtPointer call);
void pixelsize_activateCb(Widget w, XtPointer client, XtPointer call);
void wavelength_activateCb(Widget w, XtPointer client, XtPointer call);

// Beam-centre group.
void beam_x_activateCb(Widget w, XtPointer client, XtPointer call);
void beam_y_activateCb(Widget w, XtPointer client, XtPointer call);
void beamunits_armCb(Widget w, XtPointer client, XtPointer call);
void fixbeam_armCb(Widget w, XtPointer client, XtPointer call);
void beam_x_arrow_armCb(Widget w, XtPointer client, XtPointer call);
void beam_y_arrow_armCb(Widget w, XtPointer client, XtPointer call);
void beam_x_repeat_timeout(XtPointer client, XtIntervalId* id);
void beam_y_repeat_timeout(XtPointer client, XtIntervalId* id);
// One image pixel along x (y) from the centre the fields show; no redraw.
// false when a field holds a value that is refused.
bool step_beam_x(int step);
bool step_beam_y(int step);

// Remembers what the program writes into a geometry field (a change that no
// event caused), so that a leave takes only what the user typed.
void field_written_cb(Widget w, XtPointer client, XtPointer call);
// 1 when the user changed the field since the program last wrote it.
int field_typed(Widget field);
// Reads the field as q into *value; a refused text gives the message, the
// field's last written text comes back and false is returned.
bool take_field(Widget field, geometry_quantity q, double old, double* value);
// The header value a geometry field sets.
header_value header_value_of(geometry_quantity q);
// Reads both beam fields in the current unit and takes the centre as the
// user's; false (nothing changed) when one is refused.
bool take_beam_fields();
// The same without a word or a change to the fields: false, nothing taken,
// without the fields or while one holds a text that Enter would refuse.
bool take_beam_fields_quietly();
// Redisplays with rings on an image, else moves the beam-centre cross.
void redraw_beam_change();
