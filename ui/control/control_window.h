// The Control window's builder and the callbacks start-up installs.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Control window under parent, keeps its top widget in controlWindow and returns it.
Widget create_control_window(Widget parent);

// File menu's Exit, also the window manager's close of the image window: ends the process with status 1.
void exit_activateCb(Widget widget, XtPointer client, XtPointer call);

// Applies the contrast slider (0 to 100) to the colour ramp's alpha; callers may pass nulls.
void contrast_dragCb(Widget widget, XtPointer client, XtPointer call);

// Sets the contrast slider without running its callbacks; nothing while the slider does not exist.
void set_contrast_slider(int value);
