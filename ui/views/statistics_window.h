// The Statistics window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Statistics window under parent, keeps its top widget in statWindow and returns it.
Widget create_statistics_window(Widget parent);
