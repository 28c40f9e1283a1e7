// The Control window's builder and the callbacks other code installs or calls.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Control window under parent, keeps its top widget in controlWindow and returns it.
Widget create_control_window(Widget parent);

// File menu's Exit, also the window manager's close of the image window: ends the process with status 1.
void exit_activateCb(Widget widget, XtPointer client, XtPointer call);

// Colour scheme code (0 Heat, 1 Gray, 2 Rainbow): the highlight and underload
// colours, the stretch reset and the new table shown.
void choose_colour_scheme(long code);
// The colour scheme from the toggle's userData.
void colormap_armCb(Widget widget, XtPointer client, XtPointer call);
// Inverts the ramp to the opposite of toggle_invert's present state (the arm
// comes before the toggle changes).
void flip_colour_inversion();
void invert_armCb(Widget widget, XtPointer client, XtPointer call);
void invert_disarmCb(Widget widget, XtPointer client, XtPointer call);

// Applies the contrast slider (0 to 100) to the colour ramp's alpha. On a
// read-only visual the picture is redrawn too when redraw is set, as the
// slider's own moves do; callers that redraw afterwards pass false.
void apply_contrast_slider(bool redraw);
void contrast_dragCb(Widget widget, XtPointer client, XtPointer call);
// A slider change that is not a drag (trough click, keys, end of a drag) applies it too.
void contrast_valueChangedCb(Widget widget, XtPointer client, XtPointer call);
// Enter in the contrast fields: both limits from both fields, then redrawn.
void cmin_activateCb(Widget widget, XtPointer client, XtPointer call);
void cmax_activateCb(Widget widget, XtPointer client, XtPointer call);
// Fixed or automatic contrast as the Settings window's Fix Contrast toggle
// shows (automatic while there is no toggle).
void follow_fix_contrast_toggle();
// Fixed (userData 1) or automatic (2) contrast; otherwise as the Settings
// window's Fix Contrast toggle ends up.
void fixcontrast_activateCb(Widget widget, XtPointer client, XtPointer call);
void color_dA_exposeCallback(Widget widget, XtPointer client, XtPointer call);

// The selectors: magnification, Magnify view and display scale by userData.
void magnification_armCb(Widget widget, XtPointer client, XtPointer call);
void magnifymode_armCb(Widget widget, XtPointer client, XtPointer call);
void scale_armCb(Widget widget, XtPointer client, XtPointer call);

// Help menu: shows the help page of the entry's userData in the Help window.
void help_activateCb(Widget widget, XtPointer client, XtPointer call);

// Sets the contrast slider without running its callbacks; nothing while the slider does not exist.
void set_contrast_slider(int value);

// Gives the highlight entry, the overload and the underload pixels the
// colours of the colour scheme colorflag (also at start-up).
void apply_scheme_highlight();
