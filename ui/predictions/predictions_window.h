// The Predictions window: its builder, its callbacks and the Find Peaks run.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Predictions window under parent, keeps its top widget in predWindow and returns it.
Widget create_predictions_window(Widget parent);

// Find Peaks: searches the displayed image with the three fields' settings
// and the three switches, then loads the peak file it wrote as the
// prediction list and says "%d Peaks". Does nothing before an image is shown.
void run_peak_search();

// Sets the Show Predictions toggle on without notification.
void set_show_predictions_toggle();

// Hides the predictions when the Show Predictions toggle is on, shows them
// when it is off (as its arm does, before the toggle changes), and redraws;
// off with an empty list, the Load window is shown to load some.
void flip_predictions_display();

// Arm callback of the "Show Predictions" toggle: flips the display as above.
void showpred_armCb(Widget w, XtPointer client, XtPointer call);

// Callbacks. Arrows and toggles tell which button pressed them by their userData.
void predictions_close_activateCb(Widget w, XtPointer client, XtPointer call);
void findpeaks_activateCb(Widget w, XtPointer client, XtPointer call);
void nspots_arrow_activateCb(Widget w, XtPointer client, XtPointer call);
void isigma_arrow_activateCb(Widget w, XtPointer client, XtPointer call);
void minspacing_arrow_activateCb(Widget w, XtPointer client, XtPointer call);
void spotaction_armCb(Widget w, XtPointer client, XtPointer call);
void hklunits_armCb(Widget w, XtPointer client, XtPointer call);
// The fields' activate callbacks: typing takes effect at the next press.
void hkl_activateCb(Widget w, XtPointer client, XtPointer call);
void hkl_x_activateCb(Widget w, XtPointer client, XtPointer call);
void hkl_y_activateCb(Widget w, XtPointer client, XtPointer call);
