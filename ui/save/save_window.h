// The Save window: what to save (Image, Magnify, Line), the format, the
// Directory and File fields, Apply and Close.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Save window under parent, keeps its top widget in saveWindow and returns it.
Widget create_save_window(Widget parent);


// Close hides the window.
void save_close_activateCb(Widget, XtPointer, XtPointer);
// A Window toggle was pressed: Magnify and Line withdraw Binary (Ascii in its place).
void savewindow_armCb(Widget w, XtPointer, XtPointer);
// A Format toggle was pressed: its format becomes save_format and names the file's extension.
void saveformat_armCb(Widget w, XtPointer, XtPointer);
// Puts save_format's extension in place of the File text's last one.
void set_save_extension();
