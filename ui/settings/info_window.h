// The Info window's builder.
#pragma once
#include <Xm/Xm.h>

// Builds the Info window under parent, keeps its top widget in infoWindow and returns it.
Widget create_info_window(Widget parent);

// View menu's "Image Header...": shows the Info window with the current header.
void show_image_header(Widget widget, XtPointer client, XtPointer call);

// Close: hides the Info window.
void info_close_activateCb(Widget widget, XtPointer client, XtPointer call);
// Double-click on a list item: that object becomes the dataset to show and the file is reloaded.
void infolist_defaultActionCb(Widget widget, XtPointer client, XtPointer call);
// The text of a compound string's first line (malloc'ed, freed by the caller), or null without text.
char* xmstring_to_text(XmString string);
