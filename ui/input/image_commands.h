// The image window's pointer and key commands: the event handlers start-up
// installs on image_drawingArea (the key handler also on magnify_drawingArea).
// Xt event-handler signature: widget, client data, event, continue flag.
#pragma once
#include <X11/Intrinsic.h>

// Button 1: profile tool, with Shift a measuring point, in ring mode 2 the
// ring's point; Button 2: pan, with Shift the beam centre; Button 3: magnify
// box, with Shift a statistics point; wheel: magnification.
void i_buttonpress_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// Ends the gesture: a profile tool's release plots its profile.
void i_buttonrelease_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// Drags: Button 1 the profile tool (with Button 3 a pan), Button 2 the pan,
// Button 3 the magnify box.
void i_button1_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void i_button2_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void i_button3_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// Pointer motion draws the readout (with Control also moves the magnify box).
void i_motion_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// Leaving the area forgets the typed position and clears the readout.
void i_leave_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
// Keys of the image and Magnify areas.
void i_keypress_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);

// The beam centre moves to image pixel (px, py); the Settings fields follow in their unit.
void set_beam_center(double px, double py);
// The readout's resolution at pixel (px, py): 0 at the beam centre or without a usable geometry.
double readout_resolution(int px, int py);
