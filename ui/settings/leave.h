// The Settings window's leave handler: what the user typed there is taken
// when the pointer leaves the window or passes onto one of its widgets.
#pragma once
#include <X11/Intrinsic.h>

void s_leave_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);

// What the user typed in the Settings window without Enter, taken as the
// user's values without a redraw: a load starts from it.
void take_typed_settings();
