// The Help window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Help window under parent, keeps its top widget in qelm_helpDialog and returns it.
Widget create_help_window(Widget parent);
