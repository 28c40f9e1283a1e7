// The Background window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Background window under parent, keeps its top widget in backgroundWindow and returns it.
Widget create_background_window(Widget parent);
