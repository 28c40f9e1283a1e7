// The image window: a bulletin board in the image shell holding the drawing
// area the picture is drawn into, its callbacks and event handlers.
#pragma once
#include <X11/Intrinsic.h>

// Most arguments one widget of the image window is created with.
constexpr int image_window_arg_capacity = 24;

// Builds imageWindow (unmanaged) and image_drawingArea (managed) inside the
// image shell, with their callbacks; returns imageWindow.
Widget create_image_window(Widget shell);

// The argument lists of the two widgets, as create_image_window passes them
// (at most image_window_arg_capacity each); return the argument count.
// parent is the widget the new one is created in.
int image_window_args(Widget parent, Arg* args);
int image_drawing_area_args(Widget parent, Arg* args);

// Drawing-area callbacks: destroying the area ends the process with status 0;
// a resize only leaves a trace with "-debug"; exposure is handled by i_expose_func.
void image_dA_destroyCallback(Widget w, XtPointer client, XtPointer call);
void image_dA_resizeCallback(Widget w, XtPointer client, XtPointer call);
void image_dA_exposeCallback(Widget w, XtPointer client, XtPointer call);

// Event handlers, installed by start-up: structure notify of imageWindow
// (takes the new size, resizes buffers and pixmap, redraws on ConfigureNotify),
// structure notify of image_shell (iconified or not), exposure of
// image_drawingArea (redraws after the last expose of a series when nothing
// else repaints the window).
void imageWindow_resizeCallback(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void imageShell_mapCallback(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
void i_expose_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
