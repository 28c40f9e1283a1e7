// The Save window's Apply: writes the chosen window's data or picture in the
// chosen format to Directory/File, replacing the file only once the new one
// is complete.
#pragma once
#include <X11/Intrinsic.h>

// Activate callback of Apply.
void saveapply_activateCb(Widget, XtPointer, XtPointer);
