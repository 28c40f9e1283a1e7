// The Save window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Save window under parent, keeps its top widget in saveWindow and returns it.
Widget create_save_window(Widget parent);
