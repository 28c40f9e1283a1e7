// Pointer, key and resize handlers of the Line window: the histogram cursor,
// contrast picks, the vertical stretch, and readouts on profile plots.
#pragma once
#include <X11/Intrinsic.h>

void l_buttonpress_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void l_buttonrelease_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void l_button1_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void l_button2_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void l_button3_motion_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void l_motion_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void l_keypress_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void lineWindow_resizeCallback(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
