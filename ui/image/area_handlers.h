// Handlers of the colour bar: the stretch of the colour ramp.
#pragma once
#include <X11/Intrinsic.h>

void c_buttonpress_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void c_buttonrelease_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void c_button1_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void c_button2_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void c_button3_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);

// Stretches the colour ramp so that the colour at the press row moves to row
// y of the colour bar (shown at once, committed by the release).
void stretch_colour_bar(int y);
