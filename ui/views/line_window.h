// The Line window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Line window under parent, keeps its top widget in lineWindow and returns it.
Widget create_line_window(Widget parent);
