// The stand-in of a dialog window whose contents are not built yet: an empty
// form dialog under its own dialog shell, so that start-up order, the window's
// top widget and every call that shows, hides or recolours it hold.
#pragma once
#include <X11/Intrinsic.h>

// An unmanaged, empty form dialog named name under parent, titled title.
Widget make_empty_dialog(Widget parent, const char* name, const char* title);
