// The Background window: its builder, the arm callbacks that keep its
// sections' sensitivity in step with the chosen mode and source, Close, and
// Apply ("Original" and "Displayed").
#pragma once
#include <X11/Intrinsic.h>

// Builds the Background window under parent, keeps its top widget in backgroundWindow and returns it.
Widget create_background_window(Widget parent);


void showbg_armCb(Widget w, XtPointer client, XtPointer call);
void subtract_armCb(Widget w, XtPointer client, XtPointer call);
void divide_armCb(Widget w, XtPointer client, XtPointer call);
void bgcalculate_armCb(Widget w, XtPointer client, XtPointer call);
void bgfile_armCb(Widget w, XtPointer client, XtPointer call);
void background_close_activateCb(Widget w, XtPointer client, XtPointer call);

// Apply: corrects main_image's data by the window's settings and refreshes
// everything derived from them. userData 1 ("Displayed") works on the shown
// data, any other value on the data as loaded.
void bgapply_activateCb(Widget w, XtPointer client, XtPointer call);
