// The Info window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Info window under parent, keeps its top widget in infoWindow and returns it.
Widget create_info_window(Widget parent);

// View menu's "Image Header...": shows the Info window with the current header.
void show_image_header(Widget widget, XtPointer client, XtPointer call);
