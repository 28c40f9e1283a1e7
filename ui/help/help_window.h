// The Help window's builder and its Close button.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Help window under parent (first of all windows, so it also makes
// the label pictures), keeps its top widget in qelm_helpDialog and returns it
// unmanaged. Every page's text is inserted here, once.
Widget create_help_window(Widget parent);

// The Close button: unmanages qelm_helpDialog, which pops its shell down.
void help_close_activateCb(Widget widget, XtPointer client, XtPointer call);
