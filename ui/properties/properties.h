// The Properties window's callbacks and the entries other windows call.
#pragma once
#include <X11/Intrinsic.h>

// After a new image, the outline of the profile the Line window shows is
// drawn again (image window for plot_source 2, Magnify window for 3) and the
// profile re-plotted.
void redraw_rubberband();

// The program's own writes into the threshold fields: shown, and counted as applied.
void show_overload_field(int value);
void show_underload_field(int value);

// The overload, underload and line thickness fields applied, as their Return does.
void apply_overload_field();
void apply_underload_field();
void apply_thickness_field();

// LeaveWindow handler of propertyWindow: applies the overload, underload and
// thickness fields, in that order.
void p_leave_win_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);

void properties_close_activateCb(Widget w, XtPointer client, XtPointer call);

// The toggles' callbacks. They act on a completed click only (the builder
// runs them from the toggles' disarm, when the button went up over the
// toggle), so a row never shows another choice than the one in force.
void interp_armCb(Widget w, XtPointer client, XtPointer call);
void plotmode_armCb(Widget w, XtPointer client, XtPointer call);
void linemode_armCb(Widget w, XtPointer client, XtPointer call);
void sampling_armCb(Widget w, XtPointer client, XtPointer call);
void showovf_armCb(Widget w, XtPointer client, XtPointer call);
void showunf_armCb(Widget w, XtPointer client, XtPointer call);
void ncolors_armCb(Widget w, XtPointer client, XtPointer call);
void rings_armCb(Widget w, XtPointer client, XtPointer call);
void slabcombine_armCb(Widget w, XtPointer client, XtPointer call);

// The arrows and the three fields' Return.
void lw_arrow_activateCb(Widget w, XtPointer client, XtPointer call);
void lw_activateCb(Widget w, XtPointer client, XtPointer call);
void ovf_activateCb(Widget w, XtPointer client, XtPointer call);
void unf_activateCb(Widget w, XtPointer client, XtPointer call);

// Runs the callback proc when the toggle's button went up over it (or the
// keyboard chose it); a press released elsewhere runs nothing.
void on_completed_click(Widget toggle, XtCallbackProc proc);
